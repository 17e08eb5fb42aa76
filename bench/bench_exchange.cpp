// Exchange formats on the generated book: the HTML page of the large group
// (with its output rate), and CSV export and import of 20,000 persons, each
// next to the time a plain load of the whole book takes.
#include "harness.h"

#include "book/bookfile.h"
#include "exchange/csv.h"
#include "exchange/favourites.h"
#include "exchange/html.h"
#include "generator.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>

namespace corvane::bench {
namespace {

void Exchange(Context& ctx)
{
    Heading("exchange");
    const double loadMs = ctx.plainLoadSeconds * 1000;
    const BookGroup* big = BigGroup(*ctx.book);
    if (!big || big->records.empty()) {
        std::fprintf(stderr, "exchange: the generated book has no large group\n");
        return;
    }

    // HTML page of the large group, written to a file as the command does.
    const std::string page = ctx.workDir + "/exchange-big.htm";
    HtmlOptions html;
    html.title = big->name;
    ConvertResult written;
    const double htmlSec = Seconds([&] { written = WriteGroupHtml(*ctx.book, *big, page, html); });
    if (!written) {
        std::fprintf(stderr, "exchange: the HTML page could not be written\n");
        return;
    }
    char what[96];
    std::snprintf(what, sizeof what, "HTML page, %zu records (%.1f MB)", written.records, written.bytes / 1e6);
    Report(what, htmlSec * 1000, "ms", loadMs, "of plain load");
    Report("HTML page output rate", written.bytes / 1e6 / htmlSec, "MB/s");

    // 20,000 persons taken from the whole book (repeated if it holds fewer).
    const size_t wanted = ctx.quick ? 2000 : 20000;
    BookGroup persons;
    persons.name = "persons";
    ctx.book->ForEachGroup([&](BookGroup& g) {
        for (const auto& r : g.records)
            if (persons.records.size() < wanted && !r.deleted && r.kind == RecordKind::Person)
                persons.records.push_back(r);
    });
    if (persons.records.empty()) {
        std::fprintf(stderr, "exchange: the generated book has no persons\n");
        return;
    }
    for (size_t i = 0; persons.records.size() < wanted; ++i)
        persons.records.push_back(persons.records[i]);

    const std::string csv = ctx.workDir + "/exchange-persons.csv";
    CsvOptions options;
    options.SetAll(true);
    options.russian = true;
    CsvResult exported;
    const double exportSec = Seconds([&] { exported = ExportCsv(persons, csv, options); });
    if (!exported) {
        std::fprintf(stderr, "exchange: the CSV file could not be written\n");
        return;
    }
    Report("CSV export of " + std::to_string(exported.count) + " persons", exportSec * 1000, "ms", loadMs,
           "of plain load");

    double importSec = 1e100;
    CsvResult imported;
    for (int i = 0; i < 3; ++i) {
        CCorvaneDoc doc;
        auto g = std::make_unique<BookGroup>();
        g->name = "import";
        BookGroup* target = doc.InsertGroup(doc.Root(), std::move(g));
        importSec = std::min(importSec, Seconds([&] { imported = ImportCsv(doc, *target, csv, options); }, 1));
    }
    if (!imported || imported.count != exported.count) {
        std::fprintf(stderr, "exchange: the CSV import read %d of %d persons\n", imported.count, exported.count);
        return;
    }
    Report("CSV import of " + std::to_string(imported.count) + " persons", importSec * 1000, "ms", loadMs,
           "of plain load");
}

// A bookmarks file of `folders` folders of one link each, side by side
// (nested = false) or each inside the one before.
std::string BookmarksFile(size_t folders, bool nested)
{
    std::string out = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n";
    for (size_t i = 0; i < folders; ++i) {
        const std::string n = std::to_string(i);
        out += "<DT><H3>f" + n + "</H3>\n<DL><p>\n<DT><A HREF=\"http://x.example/" + n + "\">l" + n + "</A>\n";
        if (!nested)
            out += "</DL><p>\n";
    }
    if (nested)
        for (size_t i = 0; i < folders; ++i)
            out += "</DL><p>\n";
    out += "</DL><p>\n";
    return out;
}

double ImportSeconds(const std::string& file)
{
    return Seconds(
        [&] {
            CCorvaneDoc doc;
            auto g = std::make_unique<BookGroup>();
            g->name = "Favourites";
            g->type = GroupType::Favourites;
            BookGroup* fav = doc.InsertGroup(doc.Root(), std::move(g));
            ImportBookmarksData(doc, *fav, file);
        },
        1);
}

// Bookmarks import must grow linearly with the number of sibling folders:
// the larger import is compared with five times the smaller one.
void Bookmarks(Context& ctx)
{
    Heading("bookmarks import");
    const size_t small = ctx.quick ? 4000 : 20000;
    const size_t large = small * 5;
    const double smallSec = ImportSeconds(BookmarksFile(small, false));
    const double largeSec = ImportSeconds(BookmarksFile(large, false));
    Report(std::to_string(small) + " sibling folders", smallSec * 1000, "ms");
    Report(std::to_string(large) + " sibling folders", largeSec * 1000, "ms", smallSec * 5 * 1000,
           "of 5 x the smaller import");
    const double deepSec = ImportSeconds(BookmarksFile(large, true));
    Report(std::to_string(large) + " nested folders", deepSec * 1000, "ms", largeSec * 1000, "of as many siblings");
}

const bool registered = RegisterSection("exchange", Exchange) && RegisterSection("exchange-bookmarks", Bookmarks);

} // namespace
} // namespace corvane::bench
