// Where a link goes and what the update check's answer means, apart from
// any window or network.
#pragma once

#include <functional>
#include <string>

namespace corvane::app {

enum class LinkTarget {
    None, // nothing to open
    Browser, // the program's own browser window
    Desktop, // the desktop's program for it
};

// Where an address (UTF-8) opens. Nothing for an empty one. With
// "UseBrowser" off, always the desktop. With it on, web addresses (http,
// https, ftp, or none given: "www.example.com") open in the browser; local
// files and folders (`isLocalPath`, or a "file:" address) and every other
// kind of link (mail, telephone...) go to the desktop, whose programs know
// them.
LinkTarget ChooseLinkTarget(const std::string& address, bool useBrowser,
                            const std::function<bool(const std::string&)>& isLocalPath);

// The text that marks the answer of the update address.
constexpr const char* kUpdateMarker = "tessaly2sign_";
// The path of the update address on the program's site.
constexpr const char* kUpdatePath = "/archive/tessaly2_currentversion.txt";
// At most this much of the answer is read.
constexpr std::size_t kUpdateAnswerLimit = 1024;

enum class UpdateOutcome {
    Unknown, // no answer, or no marker in it
    Current, // the running version is the latest
    Newer, // the site offers another version
};
struct UpdateVerdict {
    UpdateOutcome outcome = UpdateOutcome::Unknown;
    std::string latest; // the site's version (Newer, Current)
};
// Reads the update answer: its first kUpdateAnswerLimit bytes up to the
// first zero byte; without the marker: Unknown. Otherwise every marker is
// removed and the rest, without blanks and line ends around it, is the
// latest version, compared byte for byte with `running`. A marker with no
// version after it is Unknown too.
UpdateVerdict ReadUpdateAnswer(const std::string& answer, const std::string& running);

} // namespace corvane::app
