// Which book the program shows first, what a later start's command line
// asks for, and the recent books, without a window.
#include "appcore/startrules.h"
#include "base/text.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace corvane {
namespace {

using app::StartAction;

TEST(StartRules, DecideStart)
{
    // Only last.cvb exists; the missing.cvb row shows that a given path is opened without checking
    // that it exists.
    const auto exists = [](const std::string& path) { return path == "/books/last.cvb"; };
    // Each row holds the command-line book, the open-recent setting, the stored last book, and the
    // expected action and path.
    struct Case {
        std::string given;
        bool openRecent;
        std::string lastDoc;
        StartAction action;
        std::string path;
    } cases[] = {
        {"/books/given.cvb", true, "/books/last.cvb", StartAction::OpenGiven, "/books/given.cvb"},
        {"/books/missing.cvb", false, "", StartAction::OpenGiven, "/books/missing.cvb"},
        {"", true, "/books/last.cvb", StartAction::OpenLast, "/books/last.cvb"},
        {"", false, "/books/last.cvb", StartAction::ShowOpenDialog, ""},
        {"", true, "", StartAction::ShowOpenDialog, ""},
        {"", true, "/books/deleted.cvb", StartAction::ShowOpenDialog, ""},
    };
    // A given path always wins; otherwise the last book opens only if openRecent is on and the
    // path is non-empty and exists, else the open dialog is chosen with an empty path.
    for (const Case& c : cases) {
        app::StartOptions options;
        options.bookPath = c.given;
        const app::StartDecision d = app::DecideStart(options, c.openRecent, c.lastDoc, exists);
        EXPECT_EQ(d.action, c.action) << c.given << " | " << c.lastDoc;
        EXPECT_EQ(d.path, c.path) << c.given << " | " << c.lastDoc;
    }
}

TEST(StartRules, ParseStartArguments)
{
    // The flag is recognised, the first other argument becomes the book with its blank kept, and
    // later arguments are ignored.
    auto o = app::ParseStartArguments({"--quit-when-shown", "/a b/book.cvb", "/other.cvb"});
    EXPECT_TRUE(o.quitWhenShown);
    EXPECT_EQ(o.bookPath, "/a b/book.cvb");
    // After "--", an argument starting with dashes is taken as the book's name, and the flag stays
    // unset.
    o = app::ParseStartArguments({"--", "--odd-name.cvb"});
    EXPECT_FALSE(o.quitWhenShown);
    EXPECT_EQ(o.bookPath, "--odd-name.cvb");
    EXPECT_EQ(app::ParseStartArguments({}).bookPath, "");
}

TEST(StartRules, BookFromCommandLine)
{
    // The program may be quoted or bare; what follows the first blank is the book, with quotes
    // removed, inner ones too; a quoted program alone, an unclosed quote or no blank gives an
    // empty book.
    const std::pair<std::string, std::string> cases[] = {
        {"\"/usr/bin/corvane\" \"/home/u/my books/a.cvb\"", "/home/u/my books/a.cvb"},
        {"\"/usr/bin/corvane\" /home/u/a.cvb", "/home/u/a.cvb"},
        {"corvane /home/u/a.cvb", "/home/u/a.cvb"},
        {"corvane \"/home/u/with \"quotes\".cvb\"", "/home/u/with quotes.cvb"},
        {"\"/usr/bin/corvane\"", ""}, // nothing after the program
        {"\"/usr/bin/corvane", ""}, // no closing quote
        {"corvane", ""}, // no blank
        {"", ""},
    };
    for (const auto& [line, book] : cases)
        EXPECT_EQ(app::BookFromCommandLine(line), book) << line;
}

TEST(StartRules, RecentFileList)
{
    app::CRecentFileList list;
    // Ten distinct files go into a list that holds eight, so the two oldest, 1 and 2, are dropped,
    // leaving 10 first and 3 last.
    for (int i = 1; i <= 10; ++i)
        list.Add("/b/" + std::to_string(i) + ".cvb");
    ASSERT_EQ(list.Files().size(), 8u);
    EXPECT_EQ(list.Files().front(), "/b/10.cvb");
    EXPECT_EQ(list.Files().back(), "/b/3.cvb");
    list.Add("/b/5.cvb"); // opened again: moves to the front, no repeat
    EXPECT_EQ(list.Files().front(), "/b/5.cvb");
    // Re-adding the file removes its old entry, so it appears once and the size stays eight.
    EXPECT_EQ(std::count(list.Files().begin(), list.Files().end(), "/b/5.cvb"), 1);
    EXPECT_EQ(list.Files().size(), 8u);
    // Set replaces the whole list, dropping empty entries and later repeats while keeping
    // first-seen order.
    list.Set({"/x.cvb", "", "/y.cvb", "/x.cvb"});
    EXPECT_EQ(list.Files(), (std::vector<std::string> {"/x.cvb", "/y.cvb"}));
}

TEST(StartRules, PasswordTitleNamesTheFileWithoutItsFolder)
{
    // Only the part after the last folder separator is kept, even when the folder names are
    // Cyrillic.
    EXPECT_EQ(app::FileTitleOf("/home/u/мои книги/книга.cvb"), Cp("книга.cvb"));
    // The protection title puts the bare file name in double quotes after a fixed phrase.
    EXPECT_EQ(app::ProtectTitle(app::FileTitleOf("/b/книга.cvb")), Cp("Защита документа \"книга.cvb\""));
}

} // namespace
} // namespace corvane
