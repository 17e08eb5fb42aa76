/*
 * Tests the group export to HTML and RTF. Books are built in memory, a group is converted with
 * ConvertGroup, WriteGroupHtml or BuildGroupHtml, and the result is compared byte for byte with
 * expected pages or searched for fragments. Tests that write a page install a fixed clock through
 * ScopedClock, and the others pass kNow directly, so any time printed in the page is stable. Other
 * tests cover escaping, how hrefs are built, refused and failing outputs, default file extensions,
 * a python3 parse of the table, and the command-line tool's export-html command with its exit
 * codes.
 */
#include "book/bookfile.h"
#include "base/text.h"
#include "exchange/html.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;
using corvane::test::ReadFile;
using corvane::test::RunCommand;
using corvane::test::TempDir;
using corvane::test::WriteFile;

namespace {

// The expected pages named in PageCase are read from this folder, which comes from a build-time
// macro.
const std::string kDataDir = std::string(CORVANE_TEST_DATA) + "/exchange/";
// The page's time stamp comes from this value, so it has to match the one stored in the expected
// files.
const SystemTime kNow = MakeTime(2006, 3, 5, 7, 8, 9);

// Builds a record's extra string from field and value pairs, passing each UTF-8 value through Cp
// before JoinExtra.
std::string Extra(std::initializer_list<std::pair<ExtraField, const char*>> values)
{
    ExtraValues v;
    for (const auto& [field, utf8] : values)
        v[field] = Cp(utf8);
    return JoinExtra(v);
}

// The group of the expected pages: every kind, every row shape, a deleted
// record in the middle, texts that need escaping and the three link rules.
BookGroup* FillFriends(CCorvaneDoc& doc)
{
    // The group name holds '&', so the title and the page header both need escaping.
    BookGroup* g = AddGroup(doc, nullptr, "Друзья & Co");
    AddRecord(doc, g, RecordKind::Person, "Иванов");
    // Ten records are added but the tests expect 9 rows, so this deleted record must be skipped
    // and not counted.
    AddRecord(doc, g, RecordKind::Person, "Удалённый", "Пётр").deleted = 1;
    BookRecord& anna = AddRecord(doc, g, RecordKind::Person, "Петрова", "Анна");
    anna.phone = "+7 495 123-45-67";
    anna.extra = Extra({{ExtraMiddleName, "Сергеевна"}, {ExtraEmail, "anna@example.org"}});
    // These texts together carry all five characters that HtmlEscape replaces: &, <, >, ' and the
    // double quote in the phone.
    BookRecord& tom = AddRecord(doc, g, RecordKind::Person, "Tom & <Jerry>", "O'Neil");
    tom.phone = "1\"2";
    tom.info = Cp("строка 1\r\nстрока 2");
    tom.extra = Extra({{ExtraMiddleName, "Ли"},
                       {ExtraMobile, "8-900-000"},
                       {ExtraIcq, "12345"},
                       {ExtraInternet, "example.org/~tom"},
                       {ExtraEmail, "tom@example.org"},
                       {ExtraPager, "555"},
                       {ExtraWorkAddress, "ул. Мира, 1"},
                       {ExtraHomeAddress, "ул. Лесная, 2"},
                       {ExtraBirthday, "01.02.1980"},
                       {ExtraWorkPhone, "+7 (495) 000"}});
    BookRecord& vector = AddRecord(doc, g, RecordKind::Company, "ООО Вектор", "Москва");
    vector.extra = Extra({{ExtraMobile, "123-45-67"}, {ExtraInternet, "https://vector.example"}});
    AddRecord(doc, g, RecordKind::Note, "Заметка").info = "a\nb";
    AddRecord(doc, g, RecordKind::Link, "Сайт").info = Cp("vector.example/path?a=1&b=2\nописание\nещё");
    // A drive path is kept without a scheme added.
    AddRecord(doc, g, RecordKind::Link, "Диск").info = "C:\\docs\\file.htm";
    AddRecord(doc, g, RecordKind::Link, "Ftp").info = "ftp://files.example";
    // A note with no info, so its row has only the heading.
    AddRecord(doc, g, RecordKind::Note, "Пустая");
    return g;
}

// One page per instance: allFields picks the detailed or the short form, and emptyGroup uses a
// group whose only record is deleted.
struct PageCase {
    const char* expectedFile;
    bool allFields;
    bool emptyGroup;
};

class HtmlPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(HtmlPage, MatchesTheExpectedFileByteForByte)
{
    const PageCase& c = GetParam();
    FixedClock clock(kNow);
    ScopedClock use(clock);
    CCorvaneDoc doc;
    doc.SetPathName("/home/anna/Книги/Рабочая.cvb"); // UTF-8 on the disk, Windows-1251 in the page
    BookGroup* g = nullptr;
    if (c.emptyGroup) {
        g = AddGroup(doc, nullptr, "Пусто");
        // Because this record is deleted, the page has no record rows but is still written, and
        // r.records is 0.
        AddRecord(doc, g, RecordKind::Note, "x").deleted = 1;
    } else {
        g = FillFriends(doc);
    }
    TempDir dir;
    HtmlOptions options;
    options.title = g->name;
    options.allFields = c.allFields;
    const ConvertResult r = ConvertGroup(doc, *g, dir.file("page.htm"), options);
    ASSERT_TRUE(r.ok()) << r.message();
    const std::string expected = ReadFile(kDataDir + c.expectedFile);
    // Without this check, a missing expected file would read as empty and could match an empty
    // output.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadFile(dir.file("page.htm")), expected);
    EXPECT_EQ(r.records, c.emptyGroup ? 0u : 9u);
    // The reported byte count must equal the size of what was written.
    EXPECT_EQ(r.bytes, expected.size());
}

INSTANTIATE_TEST_SUITE_P(Pages, HtmlPage,
                         ::testing::Values(PageCase {"group_detailed.htm", true, false},
                                           PageCase {"group_short.htm", false, false},
                                           PageCase {"group_empty.htm", true, true}));

TEST(HtmlEscape, ReplacesEachSpecialCharacterOnceInOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a & b", "a &amp; b"},
        {"<b>", "&lt;b&gt;"},
        {"\"q\"", "&quot;q&quot;"},
        {"it's", "it&#39;s"},
        // An escaped text is escaped again, not left alone.
        {"&lt;", "&amp;lt;"},
        {"&amp;", "&amp;amp;"},
        {"<&>\"'", "&lt;&amp;&gt;&quot;&#39;"},
    };
    // Each failing input is printed next to the mismatch.
    for (const auto& [in, out] : cases)
        EXPECT_EQ(HtmlEscape(in), out) << in;
    // Windows-1251 bytes pass unchanged.
    EXPECT_EQ(HtmlEscape(Cp("Ёлка & ель")), Cp("Ёлка &amp; ель"));
}

// The href of the only link on the page of a one-record group.
std::string OnlyHref(const BookRecord& record, bool allFields)
{
    BookGroup g;
    g.name = "g";
    g.records.push_back(record);
    HtmlOptions options;
    options.allFields = allFields;
    const std::string page = BuildGroupHtml(g, "b.cvb", options, kNow);
    // The page is cut at the first </table>, so links after the table do not count.
    const std::string table = page.substr(0, page.find("</table>"));
    const size_t at = table.find("href=\"");
    if (at == std::string::npos)
        return "(none)";
    // The second search starts after the first match, so a record that produced two links fails
    // here.
    EXPECT_EQ(table.find("href=\"", at + 1), std::string::npos) << "more than one link";
    // 6 is the length of href=" itself.
    const size_t start = at + 6;
    // The href is returned as written in the page, still escaped, for example &amp; instead of &.
    return table.substr(start, table.find('"', start) - start);
}

TEST(HtmlLinks, HttpIsAddedUnlessTheAddressHasASchemeOrADrive)
{
    struct Case {
        RecordKind kind;
        ExtraField field; // where a person keeps it; a link keeps it in info
        const char* address;
        const char* href;
    };
    const Case cases[] = {
        {RecordKind::Link, ExtraInternet, "example.org", "http://example.org"},
        {RecordKind::Link, ExtraInternet, "https://example.org/a", "https://example.org/a"},
        {RecordKind::Link, ExtraInternet, "ftp://files.example", "ftp://files.example"},
        {RecordKind::Link, ExtraInternet, "D:\\Docs\\a.txt", "D:\\Docs\\a.txt"},
        {RecordKind::Link, ExtraInternet, "mailto:a@b.example", "http://mailto:a@b.example"},
        {RecordKind::Link, ExtraInternet, "a.example/?x=1&y='2'", "http://a.example/?x=1&amp;y=&#39;2&#39;"},
        {RecordKind::Person, ExtraInternet, "www.example.org", "http://www.example.org"},
        {RecordKind::Person, ExtraInternet, "http://www.example.org", "http://www.example.org"},
        {RecordKind::Person, ExtraEmail, "a@b.example", "mailto:a@b.example"},
        {RecordKind::Company, ExtraEmail, "x&y@b.example", "mailto:x&amp;y@b.example"},
    };
    for (const auto& c : cases) {
        BookRecord r;
        r.kind = c.kind;
        r.heading = "t";
        if (c.kind == RecordKind::Link) {
            // MakeLinkInfo puts the address on the first info line and the note below it, the
            // layout the page reads.
            r.info = MakeLinkInfo(c.address, "note");
        } else {
            ExtraValues v;
            v[c.field] = c.address;
            r.extra = JoinExtra(v);
        }
        // In the detailed form, the web and email fields of a person or a company also become
        // links.
        EXPECT_EQ(OnlyHref(r, true), c.href) << c.address << " (detailed)";
        // The short form links only a link record's address.
        EXPECT_EQ(OnlyHref(r, false), c.kind == RecordKind::Link ? c.href : "(none)") << c.address << " (short)";
    }
}

TEST(HtmlPage, ShortLinkTargetsTheAddressAndShowsTheNotes)
{
    BookGroup g;
    BookRecord r;
    r.kind = RecordKind::Link;
    r.heading = "t";
    // The address is followed by two note lines. The anchor text joins all three with <br>, while
    // the href takes only the first.
    r.info = "example.org\nfirst\nsecond";
    g.records.push_back(r);
    HtmlOptions options;
    options.allFields = false;
    const std::string page = BuildGroupHtml(g, "b.cvb", options, kNow);
    EXPECT_NE(page.find("<a href=\"http://example.org\" target=\"_blank\">example.org<br>first<br>second</a>"),
              std::string::npos);
}

TEST(HtmlPage, TitlePathAndGroupNameCannotInjectMarkup)
{
    BookGroup g;
    g.name = "</title><script>alert(1)</script>";
    HtmlOptions options;
    options.title = g.name;
    // The book path also carries markup, and it must come out escaped in the header line.
    const std::string page = BuildGroupHtml(g, "C:\\<b>.cvb", options, kNow);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
    EXPECT_EQ(page.find("<b>.cvb"), std::string::npos);
    // The title text sits on its own line between CRLFs inside the title element.
    EXPECT_NE(page.find("<title>\r\n&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt;\r\n</title>"),
              std::string::npos);
    EXPECT_NE(page.find(Cp("Файл: C:\\&lt;b&gt;.cvb; Группа: &lt;/title&gt;")), std::string::npos);
}

TEST(Convert, RootGroupIsRefusedAndNothingIsWritten)
{
    CCorvaneDoc doc;
    // CreateDefaultGroups provides the root group that Root returns.
    doc.CreateDefaultGroups();
    TempDir dir;
    const ConvertResult r = ConvertGroup(doc, *doc.Root(), dir.file("root.htm"), {});
    EXPECT_EQ(r.code(), ConvertStatus::RootGroup);
    EXPECT_EQ(r.message(), Cp("Нельзя преобразовать корневую группу книги!"));
    // A refused group leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("root.htm")));
}

TEST(Convert, RtfGroupIsWrittenByteForByte)
{
    CCorvaneDoc doc;
    BookGroup* rtf = AddGroup(doc, nullptr, "Текст", GroupType::RtfNote);
    // The NUL byte, the CRLF and the lone LF must all survive, so the RTF text is written without
    // any text processing. The NUL is added as a one-character string because a literal would end
    // at it.
    rtf->rtfText = std::string("{\\rtf1\\ansi \\'cf\\'f0\r\n") + std::string(1, '\0') + Cp("ё}") + "\n";
    // Records of an RTF group are not written, and the output holds only rtfText.
    AddRecord(doc, rtf, RecordKind::Note, "ignored");
    TempDir dir;
    WriteFile(dir.file("out.rtf"), std::string(5000, 'x')); // replaced, not overwritten in part
    const ConvertResult r = ConvertGroup(doc, *rtf, dir.file("out.rtf"), {});
    ASSERT_TRUE(r.ok()) << r.message();
    EXPECT_EQ(ReadFile(dir.file("out.rtf")), rtf->rtfText);
    EXPECT_EQ(r.bytes, rtf->rtfText.size());

    // An empty RTF text still converts successfully and gives an empty file.
    rtf->rtfText.clear();
    ASSERT_TRUE(ConvertGroup(doc, *rtf, dir.file("out.rtf"), {}).ok());
    EXPECT_EQ(ReadFile(dir.file("out.rtf")), "");
}

TEST(Convert, AnOutputThatCannotBeCreatedIsAnErrorAndLeavesNoFile)
{
    CCorvaneDoc doc;
    BookGroup* g = FillFriends(doc);
    BookGroup* rtf = AddGroup(doc, nullptr, "Текст", GroupType::RtfNote);
    rtf->rtfText = "{\\rtf1}";
    TempDir dir;
    WriteFile(dir.file("plain"), "a file, not a folder");
    // Four targets that cannot be created, each tried with both the HTML group and the RTF group.
    const std::string targets[] = {
        dir.file("plain") + "/page.htm", // below a file
        dir.file("missing") + "/page.htm", // in a folder that does not exist
        dir.path().string() + "/", // no file name
        "",
    };
    for (const auto& target : targets) {
        for (BookGroup* group : {g, rtf}) {
            const ConvertResult r = ConvertGroup(doc, *group, target, {});
            EXPECT_EQ(r.code(), ConvertStatus::WriteFailed) << target;
            EXPECT_FALSE(r.message().empty());
        }
    }
    // The message names the failing path in the encoding given by SystemTextToCp1251. On failure,
    // it is printed back as UTF-8.
    const ConvertResult r = ConvertGroup(doc, *g, targets[1], {});
    EXPECT_NE(r.message().find(SystemTextToCp1251(targets[1])), std::string::npos) << Cp1251ToUtf8(r.message());
    // The missing folder is not created on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
    // The file that blocked the path is left unchanged.
    EXPECT_EQ(ReadFile(dir.file("plain")), "a file, not a folder");
}

TEST(Convert, FileNameWithoutExtensionGetsOne)
{
    struct Case {
        const char* in;
        bool rtf;
        const char* out;
    };
    // An extension is added only when the last path part has no dot: a dot in a folder name, as in
    // a.b or Docs.old, does not count. Backslashes also separate parts, and an existing extension
    // is kept whatever the rtf flag.
    const Case cases[] = {
        {"/home/a/Друзья", false, "/home/a/Друзья.htm"},
        {"/home/a/Друзья", true, "/home/a/Друзья.rtf"},
        {"/home/a/page.html", false, "/home/a/page.html"},
        {"/home/a/page.txt", true, "/home/a/page.txt"},
        {"/home/a.b/page", false, "/home/a.b/page.htm"},
        {"C:\\Docs.old\\page", true, "C:\\Docs.old\\page.rtf"},
        {"page", false, "page.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertFileName(c.in, c.rtf), c.out) << c.in;
}

// Python's HTML parser reads the page: the table's elements are balanced and
// the cells hold the record texts exactly, once unescaped.
TEST(HtmlPage, ParsesWithPythonsHtmlParser)
{
    std::string out;
    // The test is skipped when python3 or its html.parser module cannot be loaded.
    if (RunCommand("python3 -c 'import html.parser' 2>&1", out) != 0)
        GTEST_SKIP() << "python3 is not available";
    FixedClock clock(kNow);
    ScopedClock use(clock);
    CCorvaneDoc doc;
    BookGroup* g = FillFriends(doc);
    TempDir dir;
    // Both forms are checked against the same cells, and only the link list differs.
    for (bool all : {true, false}) {
        HtmlOptions options;
        options.title = g->name;
        options.allFields = all;
        ASSERT_TRUE(WriteGroupHtml(doc, *g, dir.file("page.htm"), options).ok());
        // The script keeps a stack of table, tr, td, a, p and b tags and reports any end tag that
        // does not close the top one. It collects the text of td cells with width 31% and every
        // anchor's href, reads the page as cp1251, and prints non-breaking spaces as ~.
        WriteFile(dir.file("check.py"), R"PY(
import sys, html.parser
class P(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack, self.cells, self.cell, self.links, self.errors = [], [], None, [], []
    def handle_starttag(self, tag, attrs):
        if tag in ("table", "tr", "td", "a", "p", "b"):
            self.stack.append(tag)
        if tag == "td" and ("width", "31%") in attrs:
            self.cell = ""
        if tag == "a":
            self.links.append(dict(attrs)["href"])
    def handle_endtag(self, tag):
        if tag in ("table", "tr", "td", "a", "p", "b"):
            if not self.stack or self.stack[-1] != tag:
                self.errors.append("unbalanced </%s> at %s" % (tag, self.getpos()))
            else:
                self.stack.pop()
        if tag == "td" and self.cell is not None:
            self.cells.append(self.cell)
            self.cell = None
    def handle_data(self, data):
        if self.cell is not None:
            self.cell += data
p = P()
p.feed(open(sys.argv[1], encoding="cp1251").read())
p.close()
if p.stack:
    p.errors.append("left open: %s" % p.stack)
for e in p.errors:
    print("ERROR", e)
print("\n".join(c.replace("\xa0", "~") for c in p.cells))
print("LINKS " + " ".join(p.links))
)PY");
        ASSERT_EQ(RunCommand("python3 " + dir.file("check.py") + " " + dir.file("page.htm"), out), 0) << out;
        EXPECT_EQ(out.find("ERROR"), std::string::npos) << out;
        // Three cells per shown record: heading, first name and phone, with ~ for a cell holding
        // only a non-breaking space. The deleted record is absent, and Tom's texts come back
        // unescaped.
        const std::string cells = "Иванов\n~\n~\n"
                                  "Петрова\nАнна\n+7 495 123-45-67\n"
                                  "Tom & <Jerry>\nO'Neil\n1\"2\n"
                                  "ООО Вектор\nМосква\n~\n"
                                  "Заметка\n~\n~\n"
                                  "Сайт\n~\n~\n"
                                  "Диск\n~\n~\n"
                                  "Ftp\n~\n~\n"
                                  "Пустая\n~\n~\n";
        // Only the prefix is compared, because the output continues with any error lines and the
        // link list.
        EXPECT_EQ(out.substr(0, cells.size()), cells) << out;
        // In the detailed form, person and company emails and web addresses appear in record order
        // before the link records. The short form lists only the link records.
        const std::string links = all ? "LINKS mailto:anna@example.org http://example.org/~tom mailto:tom@example.org "
                                        "https://vector.example http://vector.example/path?a=1&b=2 "
                                        "C:\\docs\\file.htm ftp://files.example "
                                      : "LINKS http://vector.example/path?a=1&b=2 C:\\docs\\file.htm "
                                        "ftp://files.example ";
        // The table links are followed by the page's fixed contact link outside the table.
        EXPECT_NE(out.find(links + "mailto:support@corvane.example?subject=Tessaly2\n"), std::string::npos) << out;
    }
}

// Wraps a text in single quotes for the shell. Each embedded quote closes, escapes and reopens the
// quoting, so a'b becomes 'a'\''b'.
std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

TEST(HtmlTool, ExportHtmlWritesAGroupOfABook)
{
    TempDir dir;
    {
        // The book is saved, and the document is destroyed before the tool opens the file.
        CCorvaneDoc doc;
        FillFriends(doc);
        AddGroup(doc, nullptr, "Текст", GroupType::RtfNote)->rtfText = "{\\rtf1 x}";
        ASSERT_TRUE(SaveBook(doc, dir.file("b.cvb")).ok());
    }
    const std::string tool = std::string(CORVANE_BOOK_TOOL) + " ";
    const std::string book = Quote(dir.file("b.cvb")) + " ";
    std::string out;
    // The arguments are the book, the group name and the output file, with the detailed form as
    // the default.
    ASSERT_EQ(RunCommand(tool + "export-html " + book + Quote("Друзья & Co") + " " + Quote(dir.file("p.htm")), out), 0)
        << out;
    std::string page = ReadFile(dir.file("p.htm"));
    EXPECT_NE(page.find(Cp("<title>\r\nДрузья &amp; Co\r\n</title>")), std::string::npos);
    EXPECT_NE(page.find(Cp("Файл: ") + SystemTextToCp1251(dir.file("b.cvb")) + ";"), std::string::npos);
    // The record count cell shows 9, the same count ConvertGroup reports for this group.
    EXPECT_NE(page.find("bgcolor=\"#dddddd\">9</td>"), std::string::npos);
    // rowspan="3" appears only in the detailed form, as the short page below shows.
    EXPECT_NE(page.find("rowspan=\"3\""), std::string::npos);

    // The group name is given in lower case and still found, for Cyrillic and Latin letters alike.
    ASSERT_EQ(RunCommand(tool + "export-html " + book + Quote("друзья & co") + " " + Quote(dir.file("s.htm"))
                             + " --short --title " + Quote("Мой <список>"),
                         out),
              0)
        << out;
    page = ReadFile(dir.file("s.htm"));
    EXPECT_NE(page.find(Cp("<title>\r\nМой &lt;список&gt;\r\n</title>")), std::string::npos);
    EXPECT_EQ(page.find("rowspan=\"3\""), std::string::npos);

    // An RTF group is exported with its text unchanged.
    ASSERT_EQ(RunCommand(tool + "export-html " + book + Quote("Текст") + " " + Quote(dir.file("t.rtf")), out), 0);
    EXPECT_EQ(ReadFile(dir.file("t.rtf")), "{\\rtf1 x}");

    // Errors: the root, a group that is not there, an output that cannot be
    // written; each exits with 1 and writes nothing.
    EXPECT_EQ(RunCommand(tool + "export-html " + book + "/ " + Quote(dir.file("r.htm")) + " 2>&1", out), 1);
    // The root is named by "/", and the tool prints the same message ConvertGroup gives.
    EXPECT_NE(out.find("Нельзя преобразовать корневую группу книги!"), std::string::npos) << out;
    EXPECT_EQ(RunCommand(tool + "export-html " + book + "Nope " + Quote(dir.file("r.htm")) + " 2>&1", out), 1);
    EXPECT_EQ(
        RunCommand(tool + "export-html " + book + Quote("Друзья & Co") + " " + Quote(dir.file("no/r.htm")) + " 2>&1",
                   out),
        1);
    // None of the three failing commands left r.htm behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("r.htm")));
    // Missing arguments exit with 2, which tells a usage error apart from a failed export.
    EXPECT_EQ(RunCommand(tool + "export-html " + book + " 2>&1", out), 2);
}

} // namespace
