// corvane-book export-group, run as a user would.
#include "book/bookfile.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvane;

namespace {

int RunTool(const std::string& args, std::string& out)
{
    // Error text is merged into out so that refusal messages can be searched.
    return test::RunCommand(std::string(CORVANE_BOOK_TOOL) + " " + args + " 2>&1", out);
}

// The sample book saved as dir/Книга.cvb; returns its path.
std::string SaveSample(const test::TempDir& dir, const std::string& password = {})
{
    // Diagnostics stay silent for the whole function, including the save.
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.password = password;
    const std::string path = dir.file("Книга.cvb");
    EXPECT_TRUE(SaveBook(doc, path));
    return path;
}

} // namespace

TEST(ExportGroupTool, WritesTheGroupAsANewBookAndLeavesTheBookAlone)
{
    test::TempDir dir;
    const std::string book = SaveSample(dir);
    const std::string before = test::ReadFile(book);
    CCorvaneDoc original;
    // The original document and header are read before the export, so ids, times and the selected
    // group can be compared.
    ASSERT_TRUE(LoadBook(book, original));
    BookHeader originalHeader;
    ASSERT_TRUE(ReadBookHeader(book, originalHeader));

    // A relative book path still names the book by its full path; an output
    // name without extension gets ".cvb".
    std::string out;
    // Runs inside the folder with a relative book name. The path 'друзья/Школа', with a lowercase
    // first letter, still finds the group, and the output name школа becomes школа.cvb.
    ASSERT_EQ(test::RunCommand("cd '" + dir.path().string() + "' && " + CORVANE_BOOK_TOOL
                                   + " export-group Книга.cvb 'друзья/Школа' школа 2>&1",
                               out),
              0)
        << out;
    const std::string exported = dir.file("школа.cvb");
    ASSERT_TRUE(std::filesystem::exists(exported)) << out;
    // The export leaves the source book's bytes unchanged.
    EXPECT_EQ(test::ReadFile(book), before);

    BookHeader h;
    ASSERT_TRUE(ReadBookHeader(exported, h));
    EXPECT_EQ(h.version, 1);
    EXPECT_EQ(h.author, original.author);
    EXPECT_EQ(h.company, original.company);
    // The book's comment is kept, and a line is appended naming the group and the book by its full
    // path, although a relative name was given.
    EXPECT_EQ(Cp1251ToUtf8(h.comment),
              "Рабочая книга\r\nвторая строка\r\nГруппа \"Школа\" книги \"" + dir.file("Книга.cvb") + "\"");
    // The id counter and both times are copied from the source header, and the exported group
    // becomes the selected one.
    EXPECT_EQ(h.nextId, originalHeader.nextId);
    EXPECT_EQ(h.created, originalHeader.created);
    EXPECT_EQ(h.modified, originalHeader.modified);
    const BookGroup* school = original.Root()->children[0]->children[0].get();
    EXPECT_EQ(h.selectedGroupId, school->id);

    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(exported, loaded));
    // Only Школа and its two records are present; shortcuts and the calendar are not carried over.
    EXPECT_EQ(test::RenderTree(loaded), "Школа[2](Заметка,Сайт)");
    EXPECT_EQ(loaded.CurrentGroup()->name, Cp("Школа"));
    // The 301-byte info must survive unchanged.
    EXPECT_EQ(loaded.Root()->children[0]->records[0].info, school->records[0].info);
    EXPECT_TRUE(loaded.shortcuts.empty());
    EXPECT_FALSE(loaded.hasCalendar);
}

TEST(ExportGroupTool, AProtectedBookExportsWithItsPassword)
{
    test::TempDir dir;
    const std::string book = SaveSample(dir, Cp("секрет"));
    std::string out;
    // A wrong password fails, and no output file is left behind.
    EXPECT_NE(RunTool("export-group '" + book + "' Друзья '" + dir.file("x.cvb") + "' --password неверно", out), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.cvb")));
    ASSERT_EQ(RunTool("export-group '" + book + "' Друзья '" + dir.file("x.cvb") + "' --password секрет", out), 0)
        << out;
    BookHeader h;
    ASSERT_TRUE(ReadBookHeader(dir.file("x.cvb"), h));
    // The exported book is protected by the source book's password.
    EXPECT_TRUE(h.PasswordMatches(Cp("секрет")));
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(dir.file("x.cvb"), loaded));
    // Texts deciphered with the same password read back as they were.
    EXPECT_EQ(test::RenderTree(loaded), "Друзья[2](Иванова,ООО Вектор){Школа[2](Заметка,Сайт)}");
    EXPECT_EQ(Cp1251ToUtf8(loaded.Root()->children[0]->records[0].name), "Анна");
}

TEST(ExportGroupTool, RefusesTheRootAMissingGroupAndTheBooksOwnFile)
{
    test::TempDir dir;
    const std::string book = SaveSample(dir);
    const std::string before = test::ReadFile(book);
    struct Case {
        std::string group;
        std::string target;
        std::string message;
    } const cases[] = {
        {"", dir.file("r.cvb"), "Нельзя экспортировать корневую группу книги!"},
        {"/", dir.file("r.cvb"), "Нельзя экспортировать корневую группу книги!"},
        {"Друзья/Нет такой", dir.file("r.cvb"), "Группа не найдена: Друзья/Нет такой"},
        {"Друзья", book, "Нельзя экспортировать группу в файл самой книги!"},
        {"Друзья", dir.file("Книга"), "Нельзя экспортировать группу в файл самой книги!"},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(RunTool("export-group '" + book + "' '" + c.group + "' '" + c.target + "'", out), 1) << c.group;
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
    // No case may create the output file or change the book.
    EXPECT_FALSE(std::filesystem::exists(dir.file("r.cvb")));
    EXPECT_EQ(test::ReadFile(book), before);
    std::string out;
    // Without an output name the command is a usage error (2).
    EXPECT_EQ(RunTool("export-group '" + book + "' Друзья", out), 2) << out;
}
