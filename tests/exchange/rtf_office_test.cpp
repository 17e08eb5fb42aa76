// Our RTF against an office suite: what our writer makes opens there with
// the same text, and what the suite writes our reader reads with its text
// and main formats. Skipped where the suite is not installed.
#include "base/text.h"
#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace corvane;
using namespace corvane::rtf;

namespace {

// Asks the shell whether soffice is on the PATH. `command -v` exits with 0 only when it finds the
// command, so any other status makes the test skip.
bool HaveOffice()
{
    return std::system("command -v soffice > /dev/null 2>&1") == 0;
}

// Converts `in` into dir with the given filter; returns the output path.
std::string Convert(const test::TempDir& dir, const std::string& in, const std::string& to)
{
    // Receives the command's combined stdout and stderr (2>&1), which is printed when the exit
    // code is not 0.
    std::string out;
    // A user profile inside the temporary directory keeps the headless run apart from any profile
    // belonging to whoever runs the tests.
    const std::string profile = "file://" + (dir.path() / "profile").string();
    const int rc = test::RunCommand("cd '" + dir.path().string() + "' && soffice -env:UserInstallation=" + profile
                                        + " --headless --convert-to '" + to + "' --outdir '"
                                        + (dir.path() / "out").string() + "' '" + in + "' 2>&1",
                                    out);
    EXPECT_EQ(0, rc) << out;
    // The extension is the filter up to its first colon. "txt:Text (encoded):UTF8,LF,,," gives
    // "txt", so note.rtf becomes out/note.txt. A filter with no colon, such as "odt", is used
    // whole.
    const std::string ext = to.substr(0, to.find(':'));
    return (dir.path() / "out" / (std::filesystem::path(in).stem().string() + "." + ext)).string();
}

Document Sample()
{
    Document d;
    // Adds one paragraph to d. A list paragraph gets a 720-twip left indent and a -360 first-line
    // indent, which is a hanging layout.
    auto para = [&](std::vector<rtf::Run> runs, ListKind list = ListKind::None, Alignment a = Alignment::Left) {
        Paragraph p;
        p.runs = std::move(runs);
        p.list = list;
        p.alignment = a;
        if (list != ListKind::None)
            p.leftIndent = 720, p.firstIndent = -360;
        d.paragraphs.push_back(std::move(p));
    };
    CharFormat bold;
    bold.bold = true;
    CharFormat italic;
    italic.italic = true;
    italic.color = Color {200, 0, 0};
    CharFormat link;
    link.link = u"http://example.com/";
    link.underline = true;
    CharFormat big;
    big.font = u"Times New Roman";
    // 36 half-points is 18 points.
    big.halfPoints = 36;
    // The texts of these five paragraphs are the lines the test later looks for, in this order.
    para({{u"Заголовок заметки", big}}, ListKind::None, Alignment::Center);
    para({{u"Обычный текст, ", {}}, {u"полужирный", bold}, {u" и ", {}}, {u"курсив", italic}, {u".", {}}});
    para({{u"первый пункт", {}}}, ListKind::Bullet);
    para({{u"второй пункт", {}}}, ListKind::Bullet);
    para({{u"Ссылка: ", {}}, {u"пример", link}, {u" — α中", {}}});
    return d;
}

} // namespace

TEST(RtfOffice, OurRtfOpensWithTheSameTextAndTheirsReadsBackWithItsFormats)
{
    if (!HaveOffice())
        GTEST_SKIP() << "soffice is not installed (Debian package libreoffice-writer-nogui)";
    test::TempDir dir;
    const std::string ours = dir.file("note.rtf");
    test::WriteFile(ours, WriteRtf(Sample()));

    // Our file as plain text there.
    std::string text = test::ReadFile(Convert(dir, ours, "txt:Text (encoded):UTF8,LF,,,"));
    // Strips a UTF-8 byte order mark when the text export starts with one, so it does not stick to
    // the first line.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    // Each line is searched with find rather than compared whole. Bullet characters or other text
    // the export adds around a line therefore do not fail the check.
    for (const char* line : {"Заголовок заметки", "Обычный текст, полужирный и курсив.", "первый пункт", "второй пункт",
                             "Ссылка: пример — α中"})
        EXPECT_NE(std::string::npos, text.find(line)) << line << "\n" << text;

    // Their RTF of the same document, read by us.
    const std::string theirsDir = (dir.path() / "theirs").string();
    std::filesystem::create_directories(theirsDir);
    const std::string copy = theirsDir + "/note.odt";
    // Our RTF goes to the suite's own format and from there back to RTF, so the file read below is
    // one the suite itself wrote.
    std::filesystem::copy_file(Convert(dir, ours, "odt"), copy);
    const Document back = ReadRtf(test::ReadFile(Convert(dir, copy, "rtf")));
    std::vector<std::u16string> lines;
    // Empty paragraphs are left out. What remains is compared in order against the five paragraphs
    // of Sample.
    for (const Paragraph& p : back.paragraphs)
        if (!p.Text().empty())
            lines.push_back(p.Text());
    const Document sample = Sample();
    ASSERT_EQ(sample.paragraphs.size(), lines.size()) << PlainTextUtf8(back);
    for (size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(sample.paragraphs[i].Text(), lines[i]) << i;

    // Main formats: bold, italic with its colour, the link, the centred
    // title in its font and size, the bullets.
    auto find = [&](std::u16string_view needle) -> const rtf::Run* {
        // Returns the first run, in any paragraph, whose text contains the needle, or null when
        // none does. The pointer stays valid as long as back lives.
        for (const Paragraph& p : back.paragraphs)
            for (const rtf::Run& r : p.runs)
                if (r.text.find(needle) != std::u16string::npos)
                    return &r;
        return nullptr;
    };
    ASSERT_TRUE(find(u"полужирный"));
    EXPECT_TRUE(find(u"полужирный")->format.bold);
    ASSERT_TRUE(find(u"курсив"));
    EXPECT_TRUE(find(u"курсив")->format.italic);
    // value_or turns a missing colour into a default Color, which then fails the comparison
    // instead of throwing.
    EXPECT_EQ((Color {200, 0, 0}), find(u"курсив")->format.color.value_or(Color {}));
    EXPECT_FALSE(find(u"Обычный")->format.bold);
    ASSERT_TRUE(find(u"пример"));
    EXPECT_EQ(u"http://example.com/", find(u"пример")->format.link);
    ASSERT_TRUE(find(u"Заголовок"));
    EXPECT_EQ(u"Times New Roman", find(u"Заголовок")->format.font);
    EXPECT_EQ(36, find(u"Заголовок")->format.halfPoints);
    // Counts the paragraphs the reader marks as bullets. Sample has exactly two, the two list
    // items.
    size_t bullets = 0;
    for (const Paragraph& p : back.paragraphs) {
        if (p.Text() == u"Заголовок заметки") {
            EXPECT_EQ(Alignment::Center, p.alignment);
        }
        if (p.list == ListKind::Bullet)
            ++bullets;
    }
    EXPECT_EQ(2u, bullets) << PlainTextUtf8(back);
}
