// The plain text of rich-text documents.
#include "exchange/rtftext.h"

#include "base/text.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

TEST(RtfToPlainText, KeepsTheTextAndDropsTablesAndFormatting)
{
    struct Case {
        const char* rtf;
        const char* text; // UTF-8
    };
    const Case cases[] = {
        // The tables and document information say nothing visible.
        {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss Tahoma;}}{\\colortbl ;\\red255\\green0\\blue0;}"
         "{\\info{\\author X}}\\viewkind4\\uc1\\pard\\f0\\fs20 Hello \\b bold\\b0  world\\par\n}",
         "Hello bold world"},
        // Windows-1251 bytes and Unicode characters with their fallbacks.
        {"{\\rtf1\\ansi \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, \\u1084?\\u1080?\\u1088?!}", "Привет, мир!"},
        {"{\\rtf1\\uc2 \\u8470\\'b9x end}", "№ end"},
        {"{\\rtf1\\uc0 \\u1071\\u1103}", "Яя"},
        // Paragraphs, lines, tabs and escaped characters.
        {"{\\rtf1 one\\par two\\line three\\tab four \\{x\\} a\\\\b}", "one\ntwo\nthree\tfour {x} a\\b"},
        // Ignorable destinations, pictures and field instructions.
        {"{\\rtf1 {\\*\\generator Riched20;}{\\*\\unknown {nested} x}a{\\pict\\pngblip 89504e47}b"
         "{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}}",
         "ablink"},
        // Typographic characters by name; a nonbreaking space.
        {"{\\rtf1 \\ldblquote a\\rdblquote\\~\\emdash\\bullet}", "“a”\u00A0—•"},
        // Broken or truncated input ends quietly.
        {"{\\rtf1 text\\", "text"},
        {"{\\rtf1 a}}}b", "ab"},
        {"{\\rtf1 \\'zz ok", "zz ok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cp1251ToUtf8(RtfToPlainText(c.rtf)), c.text) << c.rtf;
}

TEST(RtfToPlainText, TextThatIsNotRtfIsKept)
{
    EXPECT_EQ(RtfToPlainText("plain\nlines"), "plain\nlines");
    EXPECT_EQ(RtfToPlainText(""), "");
}

TEST(PlainTextPage, OneEscapedParagraphPerLineUnderTheTitle)
{
    const std::string page = PlainTextPage(Cp("Дневник <1>"), Cp("первая & вторая\r\n\nпосле\tтаба"));
    EXPECT_NE(page.find(Cp("<title>Дневник &lt;1&gt;</title>")), std::string::npos) << page;
    EXPECT_NE(page.find(Cp("<h3>Дневник &lt;1&gt;</h3>")), std::string::npos);
    EXPECT_NE(page.find("charset=windows-1251"), std::string::npos);
    EXPECT_NE(page.find(Cp("<p>первая &amp; вторая</p>\r\n<p>&nbsp;</p>\r\n<p>после&nbsp;&nbsp;&nbsp;&nbsp;таба</p>")),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find('<', page.find("</html>") + 1), std::string::npos);
}

} // namespace
