// The rules of the convert, print and CSV dialogs: proposed files, typed
// paths, captions by mode, the groups they refuse and the CSV path check.
#include "exchange/dialogrules.h"

#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Each name is made into a group, and its file title is checked in UTF-8. The cases show that
// slashes, backslashes, the characters :*?"<>| and a tab each become "_", that trailing dots and
// spaces are dropped, and that a name left empty or made only of dots becomes "БезИмени".
TEST(DialogRules, FileTitlesOfGroupsAreSafeFileNames)
{
    struct Case {
        const char* name;
        const char* title;
    };
    // For example, "Итоги... " loses its three dots and the space to give "Итоги", while ".." and
    // "" both fall back to "БезИмени".
    const Case cases[] = {
        {"Люди", "Люди"},          {"Работа/Дом", "Работа_Дом"}, {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
        {"..", "БезИмени"},        {"Итоги... ", "Итоги"},       {"", "БезИмени"},
        {"tab\there", "tab_here"},
    };
    CCorvaneDoc doc;
    doc.InitNewBook();
    for (const Case& c : cases) {
        BookGroup* g = AddGroup(doc, doc.Root(), c.name);
        // The streamed name marks which case failed.
        EXPECT_EQ(Cp1251ToUtf8(FileTitleOfGroup(*g)), c.title) << c.name;
    }
    BookGroup* g = AddGroup(doc, doc.Root(), "Работа/Дом");
    // The folder, file title and extension are joined with a single "/", whether or not the folder
    // already ends in one, as the two calls show.
    EXPECT_EQ(ProposedGroupFile("/home/u/Документы", *g, "csv"), "/home/u/Документы/Работа_Дом.csv");
    EXPECT_EQ(ProposedGroupFile("/home/u/", *g, "htm"), "/home/u/Работа_Дом.htm");
}

// Typed text is trimmed, and absolute paths are kept. A leading "~" is expanded to the home folder
// only when it stands alone or comes before "/". Any other text is placed under the proposed
// folder.
TEST(DialogRules, TypedPathsAreTakenFromTheProposedFolder)
{
    const std::string base = "/home/u/Документы";
    EXPECT_EQ(ResolveTypedPath("  out.csv ", base, "/home/u"), "/home/u/Документы/out.csv");
    EXPECT_EQ(ResolveTypedPath("sub/out.csv", base + "/", "/home/u"), "/home/u/Документы/sub/out.csv");
    EXPECT_EQ(ResolveTypedPath("/tmp/x.csv", base, "/home/u"), "/tmp/x.csv");
    EXPECT_EQ(ResolveTypedPath("~/x.csv", base, "/home/u"), "/home/u/x.csv");
    EXPECT_EQ(ResolveTypedPath("~", base, "/home/u"), "/home/u");
    // "~x.csv" is not a home path, so it stays relative to the proposed folder.
    EXPECT_EQ(ResolveTypedPath("~x.csv", base, "/home/u"), "/home/u/Документы/~x.csv");
    // Blank input gives an empty path, not the proposed folder.
    EXPECT_EQ(ResolveTypedPath("   ", base, "/home/u"), "");
    // With no folder and no home folder, the text comes back unchanged.
    EXPECT_EQ(ResolveTypedPath("x.csv", "", ""), "x.csv");
}

TEST(DialogRules, ConvertDefaultsAndTextsFollowTheGroupType)
{
    CCorvaneDoc doc;
    doc.InitNewBook();
    BookGroup* people = AddGroup(doc, doc.Root(), "Люди");
    BookGroup* notes = AddGroup(doc, doc.Root(), "Дневник", GroupType::RtfNote);

    // A contact group proposes HTML with ".htm", and a RtfNote group proposes RTF with ".rtf".
    // Both default to opening the result afterwards, and the contact group's defaults take all
    // fields.
    const ConvertDefaults html = MakeConvertDefaults(*people, "/docs");
    EXPECT_FALSE(html.rtf);
    EXPECT_EQ(html.title, Cp("Люди"));
    EXPECT_EQ(html.path, "/docs/Люди.htm");
    EXPECT_TRUE(html.openAfterwards);
    EXPECT_TRUE(html.allFields);
    const ConvertDefaults rtf = MakeConvertDefaults(*notes, "/docs");
    EXPECT_TRUE(rtf.rtf);
    EXPECT_EQ(rtf.path, "/docs/Дневник.rtf");

    // False selects the HTML texts and true the RTF ones. The extension has no leading dot.
    const ConvertDialogTexts h = ConvertTexts(false);
    EXPECT_EQ(Cp1251ToUtf8(h.caption), "Преобразование группы книги в формат HTML...");
    EXPECT_EQ(Cp1251ToUtf8(h.openAfterwards), "Открыть после преобразования в обозревателе");
    EXPECT_EQ(Cp1251ToUtf8(h.filter.text), "Файлы HTML (*.htm, *.html)");
    EXPECT_EQ(h.filter.patterns, "*.htm *.html");
    EXPECT_STREQ(h.extension, "htm");
    const ConvertDialogTexts r = ConvertTexts(true);
    EXPECT_EQ(Cp1251ToUtf8(r.caption), "Преобразование группы книги в формат RTF...");
    EXPECT_EQ(Cp1251ToUtf8(r.openAfterwards), "Открыть после преобразования в редакторе");
    EXPECT_EQ(Cp1251ToUtf8(r.filter.text), "Файлы RTF (*.rtf)");
    EXPECT_STREQ(r.extension, "rtf");

    // Conversion refuses only the root here; an empty string means the group is allowed.
    EXPECT_EQ(Cp1251ToUtf8(ConvertRefusal(*doc.Root())), "Нельзя преобразовать корневую группу книги!");
    EXPECT_EQ(ConvertRefusal(*people), "");
    EXPECT_EQ(ConvertRefusal(*notes), "");
}

TEST(DialogRules, CsvRefusesRtfGroupsTheRootAndImportsIntoTheTrash)
{
    CCorvaneDoc doc;
    doc.InitNewBook();
    // The default groups must be created so that the trash slot exists for the assertion below.
    doc.CreateDefaultGroups();
    BookGroup* people = AddGroup(doc, doc.Root(), "Люди");
    BookGroup* notes = AddGroup(doc, doc.Root(), "Дневник", GroupType::RtfNote);
    BookGroup* trash = doc.Slot(SpecialSlot::Trash);
    ASSERT_NE(trash, nullptr);

    const std::string rtf = "Нльзя экспортировать/импортировать файл CSV для группы RTF!";
    // RTF groups are refused for both import and export, with the same text.
    EXPECT_EQ(Cp1251ToUtf8(CsvRefusal(*notes, false)), rtf);
    EXPECT_EQ(Cp1251ToUtf8(CsvRefusal(*notes, true)), rtf);
    EXPECT_EQ(Cp1251ToUtf8(CsvRefusal(*doc.Root(), false)), "Нельзя экспортировать корневую группу книги!");
    // The root and the trash refuse import.
    EXPECT_NE(CsvRefusal(*doc.Root(), true), "");
    EXPECT_NE(CsvRefusal(*trash, true), "");
    EXPECT_EQ(CsvRefusal(*trash, false), ""); // the trash's records may be exported
    EXPECT_EQ(CsvRefusal(*people, false), "");
    EXPECT_EQ(CsvRefusal(*people, true), "");

    // True gives the import caption, false the export one.
    EXPECT_EQ(Cp1251ToUtf8(CsvCaption(false)), "Преобразовать в файл CSV...");
    EXPECT_EQ(Cp1251ToUtf8(CsvCaption(true)), "Импорт данных из файла CSV...");
}

// Import needs an existing regular file. Export accepts a new or existing file, but not a folder,
// ".", or a path whose parent folder is missing.
TEST(DialogRules, CsvPathCheckForImportAndExport)
{
    TempDir dir;
    const std::string existing = dir.file("contacts.csv");
    WriteFile(existing, "First Name\r\n");
    const std::string folder = dir.file("sub");
    // A real directory here is refused in both modes.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // A FIFO named like a CSV file checks that import refuses a non-regular file.
    ASSERT_EQ(mkfifo(dir.file("pipe.csv").c_str(), 0600), 0);

    struct Case {
        std::string path;
        bool import;
        bool accepted;
    };
    const Case cases[] = {
        {existing, true, true},
        {dir.file("missing.csv"), true, false},
        {folder, true, false},
        {dir.file("pipe.csv"), true, false}, // never waited on
        {"", true, false},
        {existing, false, true}, // replaced after the save dialog asked
        {dir.file("new.csv"), false, true},
        {dir.file("new"), false, true}, // ".csv" comes later
        {folder, false, false},
        {folder + "/", false, false},
        {dir.file("."), false, false},
        {dir.file("nofolder/new.csv"), false, false},
        {"", false, false},
    };
    // A failure reports the path and the mode.
    for (const Case& c : cases)
        EXPECT_EQ(CsvPathAcceptable(c.path, c.import), c.accepted) << c.path << (c.import ? " import" : " export");
    // The same message serves every rejected path.
    EXPECT_EQ(Cp1251ToUtf8(CsvBadPathMessage()), "Введите корректное имя файла! (Возможно файл не найден!)");
}

} // namespace
