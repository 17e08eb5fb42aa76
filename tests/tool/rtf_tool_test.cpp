// corvane-book rtf, run as a user would.
#include "exchange/rtfreader.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Directory of the RTF samples used by both tests.
const std::string kRtfDir = std::string(CORVANE_TEST_DATA) + "/exchange/rtf/";

int RunTool(const std::string& args, std::string& out)
{
    return test::RunCommand(std::string(CORVANE_BOOK_TOOL) + " " + args + " 2>&1", out);
}

} // namespace

TEST(RtfTool, PrintsTheTextOfAWordProcessorFile)
{
    std::string out;
    ASSERT_EQ(0, RunTool("rtf '" + kRtfDir + "wordproc.rtf' --text", out)) << out;
    // The text keeps bullets, list numbers and the no-break space.
    EXPECT_EQ("Заголовок\ncafé šč redblue\n• apple\n• pear\n3. third\npicfile7\nЖ\u00A0end—\n", out);
}

TEST(RtfTool, RewritesThroughOurWriterKeepingTheDocument)
{
    test::TempDir dir;
    // The Cyrillic output name checks that a non-ASCII path works.
    const std::string out1 = dir.file("заметка.rtf");
    std::string out;
    ASSERT_EQ(0, RunTool("rtf '" + kRtfDir + "richedit.rtf' --rewrite '" + out1 + "'", out)) << out;
    const std::string written = test::ReadFile(out1);
    // rfind with position 0 tests only the prefix: the written file must begin with this header.
    EXPECT_EQ(0u, written.rfind("{\\rtf1\\ansi\\ansicpg1251", 0));
    // Both files must read into equal documents.
    EXPECT_TRUE(rtf::ReadRtf(test::ReadFile(kRtfDir + "richedit.rtf")) == rtf::ReadRtf(written));
}

TEST(RtfTool, RefusesWrongArgumentsAndMissingFiles)
{
    test::TempDir dir;
    const std::string rtf = "'" + kRtfDir + "richedit.rtf'";
    // Neither or both modes, two files, an unknown option, no file.
    const std::string wrong[] = {"rtf " + rtf, "rtf " + rtf + " --text --rewrite x.rtf",
                                 "rtf " + rtf + " " + rtf + " --text", "rtf " + rtf + " --bogus", "rtf --text"};
    // Only a nonzero exit is required for each wrong call.
    for (const std::string& args : wrong) {
        std::string out;
        EXPECT_NE(0, RunTool(args, out)) << args << ": " << out;
    }
    std::string out;
    EXPECT_NE(0, RunTool("rtf '" + dir.file("none.rtf") + "' --text", out));
    EXPECT_NE(0, RunTool("rtf " + rtf + " --rewrite '" + dir.file("no/such/folder/x.rtf") + "'", out));
    // Only the last call's output is checked: a failed write must say something.
    EXPECT_FALSE(out.empty());
}
