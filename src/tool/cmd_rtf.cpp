// rtf: reads an RTF file with our reader; prints its text or writes it back
// through our writer.
#include "exchange/html.h"
#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"
#include "platform/core/files.h"
#include "tool/command.h"

#include <cstdio>

namespace corvane::tool {
namespace {

// Copied because TakeOption and TakeFlag erase what they take; after both calls only the input
// path should remain in args.
int Rtf(const Args& given)
{
    Args args = given;
    std::string out;
    const bool rewrite = TakeOption(args, "--rewrite", out);
    const bool text = TakeFlag(args, "--text");
    // Rejects more than one leftover, a leftover starting with "--" (an unknown option), and both
    // or neither of --text and --rewrite; rewrite == text covers the last two cases at once.
    if (args.size() != 1 || args[0].rfind("--", 0) == 0 || rewrite == text)
        return UsageError("rtf takes one file and either --text or --rewrite OUT");
    std::string data;
    if (const platform::FileResult r = platform::ReadWholeFile(args[0], data); !r)
        return Error(r.message());
    const rtf::Document doc = rtf::ReadRtf(data);
    if (text) {
        const std::string plain = rtf::PlainTextUtf8(doc);
        // Written with fwrite, not Print, since PlainTextUtf8 already gives UTF-8; fwrite writes
        // exactly size bytes.
        std::fwrite(plain.data(), 1, plain.size(), stdout);
        return 0;
    }
    std::string message;
    // Reached only with --rewrite, so out holds the path given after it.
    if (!WriteOutputFile(out, rtf::WriteRtf(doc), message))
        return Error(message);
    return 0;
}

const bool registered = Register({"rtf", "rtf IN.rtf --text | --rewrite OUT.rtf",
                                  "print the text of an RTF file (UTF-8) or write it back through our writer", Rtf});

} // namespace
} // namespace corvane::tool
