// Operations of the records list on the generated book: sorting the large
// group by each key, sorting a group of 50,000 records, and deleting,
// copying and pasting a whole large group, each next to the time a plain
// load of the whole book takes.
#include "harness.h"

#include "book/bookfile.h"
#include "book/grouptree.h"
#include "generator.h"
#include "records/recordops.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace corvane::bench {
namespace {

struct AlwaysYes : TreeQuestions {
    Answer Ask(const Question&) override { return Answer::Yes; }
};

// Best of `repeat` runs of op, each after its own untimed setup.
double BestOf(int repeat, const std::function<void()>& setup, const std::function<void()>& op)
{
    double best = 1e100;
    for (int i = 0; i < repeat; ++i) {
        setup();
        best = std::min(best, Seconds(op, 1));
    }
    return best;
}

struct KeyName {
    RecordSortKey key;
    const char* name;
};
const KeyName kKeys[] = {{RecordSortKey::Created, "creation time"},
                         {RecordSortKey::Surname, "surname"},
                         {RecordSortKey::Name, "name"},
                         {RecordSortKey::Kind, "record type"}};

// Sorts `group` from `original` order by every key; returns nothing, reports.
void SortFigures(CCorvaneDoc& doc, BookGroup& group, const std::vector<BookRecord>& original, double loadMs,
                 const std::string& label)
{
    for (const auto& k : kKeys) {
        const double sec = BestOf(
            3, [&] { group.records = original; },
            [&] { SortGroupRecords(doc, group, k.key, SortDirection::Ascending); });
        Report(label + " by " + k.name, sec * 1000, "ms", loadMs, "of plain load");
    }
    const double desc = BestOf(
        3, [&] { group.records = original; },
        [&] { SortGroupRecords(doc, group, RecordSortKey::Surname, SortDirection::Descending); });
    Report(label + " by surname, descending", desc * 1000, "ms", loadMs, "of plain load");
    // Shown again: the group is already in order and nothing moves.
    group.records = original;
    SortGroupRecords(doc, group, RecordSortKey::Created, SortDirection::Ascending);
    const double again =
        Seconds([&] { SortGroupRecords(doc, group, RecordSortKey::Created, SortDirection::Ascending); });
    Report(label + " by creation time again (sorted)", again * 1000, "ms", loadMs, "of plain load");
}

void Records(Context& ctx)
{
    // The loaded book is shared; these figures change a copy of it.
    CCorvaneDoc doc;
    if (!LoadBookFromMemory(ctx.plainFile, doc)) {
        std::fprintf(stderr, "records: the generated book does not load\n");
        return;
    }
    BookGroup* big = BigGroup(doc);
    if (!big || big->records.empty()) {
        std::fprintf(stderr, "records: the generated book has no large group\n");
        return;
    }
    const double loadMs = ctx.plainLoadSeconds * 1000;
    const std::vector<BookRecord> original = big->records;
    const std::string size = std::to_string(original.size());

    Heading("records list (large group of " + size + " records; plain load of the book "
            + std::to_string(static_cast<int>(loadMs)) + " ms)");
    SortFigures(doc, *big, original, loadMs, "sort " + size);

    // The same records as if made on 100 days (an import, a catalogue):
    // each day's clock is converted once.
    std::vector<BookRecord> clustered = original;
    for (size_t i = 0; i < clustered.size(); ++i) {
        SystemTime& t = clustered[i].created;
        t = MakeTime(2020, 1 + static_cast<int>(i % 100) / 28, 1 + static_cast<int>(i % 100) % 28, t.hour, t.minute,
                     t.second);
    }
    const double clusteredSec = BestOf(
        3, [&] { big->records = clustered; },
        [&] { SortGroupRecords(doc, *big, RecordSortKey::Created, SortDirection::Ascending); });
    Report("sort " + size + " made on 100 days by creation time", clusteredSec * 1000, "ms", loadMs, "of plain load");
    big->records = original;

    // A group of 50,000 records gathered from the whole book.
    const size_t wanted = ctx.quick ? 5000 : 50000;
    std::vector<BookRecord> gathered;
    gathered.reserve(wanted);
    doc.ForEachGroup([&](BookGroup& g) {
        for (const auto& r : g.records)
            if (gathered.size() < wanted)
                gathered.push_back(r);
    });
    auto scratch = std::make_unique<BookGroup>();
    scratch->name = "sort";
    scratch->id = doc.NextId();
    BookGroup* many = doc.InsertGroup(doc.Root(), std::move(scratch));
    SortFigures(doc, *many, gathered, loadMs, "sort " + std::to_string(gathered.size()));
    doc.RemoveGroup(many);

    // The whole large group selected: copy and paste it into another group,
    // delete it into the trash.
    RecordSelection all(original.size());
    std::iota(all.begin(), all.end(), size_t {0});
    auto other = std::make_unique<BookGroup>();
    other->name = "paste";
    other->id = doc.NextId();
    BookGroup* target = doc.InsertGroup(doc.Root(), std::move(other));
    RecordClipboard clipboard;
    const double copySec = Seconds([&] { CopyRecords(doc, *big, all, clipboard); });
    Report("copy " + size + " records to the clipboard", copySec * 1000, "ms", loadMs, "of plain load");
    const double pasteSec = BestOf(
        3, [&] { target->records.clear(); }, [&] { PasteRecords(doc, *target, clipboard); });
    Report("paste " + size + " records", pasteSec * 1000, "ms", loadMs, "of plain load");

    AlwaysYes yes;
    BookGroup* trash = EnsureTrash(doc, {}, yes);
    const double deleteSec = BestOf(
        3,
        [&] {
            big->records = original;
            if (trash)
                trash->records.clear();
        },
        [&] { DeleteRecords(doc, *big, all, {}, yes); });
    Report("delete " + size + " records into the trash", deleteSec * 1000, "ms", loadMs, "of plain load");
}

const bool registered = RegisterSection("records", Records);

} // namespace
} // namespace corvane::bench
