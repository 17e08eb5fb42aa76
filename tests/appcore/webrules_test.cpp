// Where links open by the settings, and how the update answer is read.
#include "appcore/webrules.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

using app::LinkTarget;
using app::UpdateOutcome;

TEST(WebRules, LinkTargetFollowsTheSettingAndTheKindOfLink)
{
    const auto local = [](const std::string& path) { return path == "/home/u/notes.txt" || path == "/home/u"; };
    struct Case {
        std::string address;
        bool useBrowser;
        LinkTarget target;
    } cases[] = {
        {"", true, LinkTarget::None},
        {"  \r\n", false, LinkTarget::None},
        {"http://example.com/", true, LinkTarget::Browser},
        {"HTTPS://example.com/a?b=c", true, LinkTarget::Browser},
        {"ftp://files.example.com/", true, LinkTarget::Browser},
        {"www.example.com", true, LinkTarget::Browser},
        {"localhost:8080/page", true, LinkTarget::Browser},
        {" http://example.com/ ", true, LinkTarget::Browser},
        {"http://example.com/", false, LinkTarget::Desktop},
        {"www.example.com", false, LinkTarget::Desktop},
        // Local files and folders, and links only other programs know.
        {"/home/u/notes.txt", true, LinkTarget::Desktop},
        {"/home/u", true, LinkTarget::Desktop},
        {"file:///home/u/notes.txt", true, LinkTarget::Desktop},
        {"mailto:ivan@example.com", true, LinkTarget::Desktop},
        {"tel:+74951234567", true, LinkTarget::Desktop},
        {"C:\\docs\\a.txt", true, LinkTarget::Browser}, // a drive, not a scheme; no such file here
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::ChooseLinkTarget(c.address, c.useBrowser, local), c.target)
            << '"' << c.address << "\" useBrowser " << c.useBrowser;
}

TEST(WebRules, UpdateAnswer)
{
    struct Case {
        std::string answer;
        UpdateOutcome outcome;
        std::string latest;
    } cases[] = {
        {"tessaly2sign_2.5.3", UpdateOutcome::Current, "2.5.3"},
        {"tessaly2sign_2.6.0", UpdateOutcome::Newer, "2.6.0"},
        // Line ends and blanks around the version are no part of it.
        {"tessaly2sign_2.5.3\r\n", UpdateOutcome::Current, "2.5.3"},
        {"  2.5.3 tessaly2sign_\n", UpdateOutcome::Current, "2.5.3"},
        // Every marker goes, wherever it stands.
        {"tessaly2sign_2.6tessaly2sign_.1", UpdateOutcome::Newer, "2.6.1"},
        {"tessaly2sign_2.5.3-beta", UpdateOutcome::Newer, "2.5.3-beta"},
        {"", UpdateOutcome::Unknown, ""},
        {"<html>Not found</html>", UpdateOutcome::Unknown, ""},
        {"TESSALY2SIGN_2.5.3", UpdateOutcome::Unknown, ""},
        {"tessaly2sign_", UpdateOutcome::Unknown, ""},
        {"tessaly2sign_ \r\n", UpdateOutcome::Unknown, ""},
        // Text after a zero byte, or beyond the first 1024 bytes, is not read.
        {std::string("2.5.3\0tessaly2sign_", 19), UpdateOutcome::Unknown, ""},
        {std::string(1020, ' ') + "tessaly2sign_2.6", UpdateOutcome::Unknown, ""},
        {std::string(1000, ' ') + "tessaly2sign_2.6", UpdateOutcome::Newer, "2.6"},
    };
    for (const Case& c : cases) {
        const app::UpdateVerdict v = app::ReadUpdateAnswer(c.answer, "2.5.3");
        EXPECT_EQ(v.outcome, c.outcome) << c.answer;
        EXPECT_EQ(v.latest, c.latest) << c.answer;
    }
}

} // namespace
} // namespace corvane
