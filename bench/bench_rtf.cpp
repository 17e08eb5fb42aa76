// The RTF reader and writer on a 1 MB note of many paragraphs with mixed
// formats (Russian text, bold and italic words, colours, links, lists), next
// to a plain scan of the same bytes that only counts the RTF's special
// characters.
#include "harness.h"

#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"
#include "generator.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace corvane::bench {
namespace {

void Rtf(Context& ctx)
{
    Heading("rtf");
    // As many paragraphs as make about 1 MB of RTF.
    const size_t target = ctx.quick ? 100000 : 1000000;
    const size_t sample = rtf::WriteRtf(MixedRtfNote(100)).size();
    const rtf::Document doc = MixedRtfNote(std::max<size_t>(1, target * 100 / sample));
    const std::string bytes = rtf::WriteRtf(doc);
    const double mb = bytes.size() / 1e6;

    size_t special = 0;
    const double scanSec = Seconds([&] {
        special = 0;
        for (const char c : bytes)
            special += c == '\\' || c == '{' || c == '}';
    });
    // Each read into a fresh document, so that freeing the last one is not
    // counted.
    std::vector<rtf::Document> reads(5);
    size_t next = 0;
    const double readSec = Seconds([&] { reads[next++] = rtf::ReadRtf(bytes); }, 5);
    const rtf::Document& read = reads.back();
    std::string written;
    const double writeSec = Seconds([&] { written = rtf::WriteRtf(read); }, 5);
    if (!(read == doc) || written != bytes)
        std::fprintf(stderr, "rtf: the note did not read back to itself\n");

    char what[96];
    std::snprintf(what, sizeof what, "plain scan of the note (%.2f MB, %zu paragraphs, %zu specials)", mb,
                  doc.paragraphs.size(), special);
    Report(what, scanSec * 1000, "ms");
    Report("RTF read", readSec * 1000, "ms", scanSec * 1000, "of plain scan");
    Report("RTF read rate", mb / readSec, "MB/s");
    Report("RTF write", writeSec * 1000, "ms", scanSec * 1000, "of plain scan");
    Report("RTF write rate", mb / writeSec, "MB/s");
}

const bool registered = RegisterSection("rtf", Rtf);

} // namespace
} // namespace corvane::bench
