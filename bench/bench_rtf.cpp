// The RTF reader and writer on a 1 MB note of many paragraphs with mixed
// formats (Russian text, bold and italic words, colours, links, lists), next
// to a plain scan of the same bytes that only counts the RTF's special
// characters.
#include "harness.h"

#include "exchange/rtfreader.h"
#include "exchange/rtfwriter.h"

#include <cstdio>
#include <string>

namespace corvane::bench {
namespace {

rtf::Document MixedNote(size_t targetBytes)
{
    static const std::u16string kWords[] = {u"заметка", u"встреча", u"понедельник", u"проект", u"отчёт",
                                            u"Москва",  u"телефон", u"document",    u"план",   u"список"};
    rtf::Document doc;
    size_t bytes = 0;
    for (size_t n = 0; bytes < targetBytes; ++n) {
        rtf::Paragraph p;
        p.alignment = n % 7 == 0 ? rtf::Alignment::Center : rtf::Alignment::Left;
        if (n % 5 == 1)
            p.list = rtf::ListKind::Bullet;
        else if (n % 5 == 2)
            p.list = rtf::ListKind::Decimal;
        for (size_t w = 0; w < 24; ++w) {
            rtf::Run r;
            r.text = kWords[(n * 7 + w) % 10] + u" ";
            r.format.bold = (n + w) % 6 == 0;
            r.format.italic = (n + w) % 9 == 0;
            if ((n + w) % 11 == 0)
                r.format.color = rtf::Color {200, 0, 0};
            if ((n + w) % 13 == 0)
                r.format.font = u"Times New Roman";
            if ((n + w) % 17 == 0)
                r.format.link = u"http://example.com/page";
            // Let neighbours of the same format merge, as the reader would.
            if (!p.runs.empty() && p.runs.back().format == r.format)
                p.runs.back().text += r.text;
            else
                p.runs.push_back(std::move(r));
        }
        bytes += 260;
        doc.paragraphs.push_back(std::move(p));
    }
    return doc;
}

void Rtf(Context& ctx)
{
    Heading("rtf");
    const rtf::Document doc = MixedNote(ctx.quick ? 100000 : 1000000);
    std::string bytes = rtf::WriteRtf(doc);
    const double mb = bytes.size() / 1e6;

    size_t special = 0;
    const double scanSec = Seconds([&] {
        special = 0;
        for (const char c : bytes)
            special += c == '\\' || c == '{' || c == '}';
    });
    rtf::Document read;
    const double readSec = Seconds([&] { read = rtf::ReadRtf(bytes); }, 5);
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
