// The record search over the whole generated book, all fields, letter case
// ignored: for a word found in about 1% of the records and for one found
// nowhere, each next to a plain memmem scan over the same texts (the five
// texts of every live record, stopping at a record's first hit, as the
// search does) in the same run. Then a search that finds most records,
// sorted by each column.
#include "harness.h"

#include "base/text.h"
#include "records/search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace corvane::bench {
namespace {

bool Has(const std::string& text, const std::string& word)
{
    return ::memmem(text.data(), text.size(), word.data(), word.size()) != nullptr;
}

// The baseline: memmem over the same texts, case as written in the book.
size_t MemmemScan(const CCorvaneDoc& doc, const std::string& word)
{
    size_t hits = 0;
    doc.ForEachGroup([&](BookGroup& g) {
        for (const auto& r : g.records)
            if (r.IsLive()
                && (Has(r.heading, word) || Has(r.name, word) || Has(r.phone, word) || Has(r.info, word)
                    || Has(r.extra, word)))
                ++hits;
    });
    return hits;
}

size_t LiveRecords(const CCorvaneDoc& doc)
{
    size_t n = 0;
    doc.ForEachGroup([&](BookGroup& g) { n += g.LiveRecordCount(); });
    return n;
}

void Compare(const CCorvaneDoc& doc, const std::string& label, const std::string& word, size_t records)
{
    SearchOptions options;
    options.text = UpperCase(word); // typed in capitals; the book has it in small letters
    options.allFields = true;
    size_t rows = 0;
    const double search = Seconds([&] { rows = Search(doc, doc.Root(), options).size(); }, 9);
    size_t hits = 0;
    const double scan = Seconds([&] { hits = MemmemScan(doc, word); }, 9);
    const double share = 100.0 * static_cast<double>(hits) / static_cast<double>(records);
    std::printf("  %s \"%s\": %zu rows, memmem %zu records (%.2f%% of %zu)\n", label.c_str(),
                Cp1251ToUtf8(word).c_str(), rows, hits, share, records);
    Report("memmem scan, " + label, scan * 1000, "ms");
    Report("search, case ignored, " + label, search * 1000, "ms", scan * 1000, "of memmem");
    options.matchCase = true;
    options.text = word;
    const double exact = Seconds([&] { Search(doc, doc.Root(), options); }, 9);
    Report("search, case matched, " + label, exact * 1000, "ms", scan * 1000, "of memmem");
}

void SearchSection(Context& ctx)
{
    const CCorvaneDoc& doc = *ctx.book;
    const size_t records = LiveRecords(doc);
    Heading("search (whole book, all fields; " + std::to_string(records) + " live records)");

    // The word near 1%: of a few texts the generated book holds, the one
    // whose share of records is closest to it.
    const char* candidates[] = {"склад офис", "важно проект", "Мира, 11", "Казань, Садовая ул., 1", "Пушкина, 10"};
    std::string word;
    double best = 1e9;
    for (const char* c : candidates) {
        const std::string w = Cp(c);
        const double share = static_cast<double>(MemmemScan(doc, w)) / static_cast<double>(records);
        std::printf("  candidate \"%s\": %.2f%% of the records\n", c, 100 * share);
        if (std::fabs(std::log(share > 0 ? share / 0.01 : 1e-9)) < best) {
            best = std::fabs(std::log(share > 0 ? share / 0.01 : 1e-9));
            word = w;
        }
    }
    Compare(doc, "word in ~1%", word, records);
    // Found nowhere, but starting and ending with common letters, and with
    // a prefix the book is full of ("согласовать").
    Compare(doc, "word found nowhere", Cp("согласование"), records);

    // Nearly every record: the rows made, then sorted by each column.
    SearchOptions many;
    many.text = Cp("а");
    many.allFields = true;
    SearchResults results;
    const double manySec = Seconds([&] { results = Search(doc, doc.Root(), many); }, 3);
    Report("search \"а\" (" + std::to_string(results.size()) + " rows)", manySec * 1000, "ms",
           ctx.plainLoadSeconds * 1000, "of plain load");
    const char* columns[] = {"record", "group", "type"};
    for (int column = 0; column < 3; ++column) {
        const SearchResults unsorted = results;
        double sortSec = 1e100;
        for (int i = 0; i < 3; ++i) {
            SearchResults copy = unsorted;
            sortSec = std::min(sortSec, Seconds([&] { copy.Sort(column); }, 1));
        }
        Report(std::string("sort ") + std::to_string(results.size()) + " rows by " + columns[column], sortSec * 1000,
               "ms", ctx.plainLoadSeconds * 1000, "of plain load");
    }
}

const bool registered = RegisterSection("search", SearchSection);

} // namespace
} // namespace corvane::bench
