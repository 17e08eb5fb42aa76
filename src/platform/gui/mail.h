// Handing a file to the user's mail program, and private temporary folders.
#pragma once

#include "base/outcome.h"

#include <string>

namespace corvane::platform {

enum class MailStatus {
    Ok,
    NotStarted, // no mail program could be started
    NoTempFolder, // the private folder for the attachment could not be made
};
using MailResult = Outcome<MailStatus>;

// Opens the mail program's compose window with `path` (native bytes)
// attached and no recipient. On failure the message gives the reason
// (Windows-1251).
MailResult SendMailWithAttachment(const std::string& path);

// A new folder below the system's temporary folder that only this user can
// open (mode 0700), named prefix-XXXXXX. On failure the message gives the
// reason (Windows-1251).
struct TempFolderResult : Outcome<MailStatus> {
    using Outcome::Outcome;
    std::string path;
};
TempFolderResult MakePrivateTempFolder(const std::string& prefix);

// A temporary folder (with what it holds) to remove when the program ends:
// by then the mail program has long read the attachment in it.
void RemoveAtExit(const std::string& folder);
// Removes every folder marked so far; the program's exit calls it.
void RemoveFoldersMarkedForExit();

} // namespace corvane::platform
