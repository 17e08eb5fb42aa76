// Group tree operations on the generated book: copying a large subtree,
// deleting it into the trash and emptying the trash, each next to the time
// a plain load of the whole book takes.
#include "harness.h"

#include "book/bookfile.h"
#include "book/grouptree.h"
#include "base/text.h"
#include "generator.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::bench {
namespace {

struct AlwaysYes : TreeQuestions {
    Answer Ask(const Question&) override { return Answer::Yes; }
};

size_t SubtreeRecords(const BookGroup& g)
{
    size_t n = g.records.size();
    for (const auto& c : g.children)
        n += SubtreeRecords(*c);
    return n;
}

// The group whose subtree holds a record count closest to `wanted`.
BookGroup* ClosestSubtree(const CCorvaneDoc& doc, size_t wanted)
{
    BookGroup* best = nullptr;
    size_t bestDiff = static_cast<size_t>(-1);
    doc.ForEachGroup([&](BookGroup& g) {
        if (g.type == GroupType::Trash)
            return;
        const size_t n = SubtreeRecords(g);
        const size_t diff = n > wanted ? n - wanted : wanted - n;
        if (diff < bestDiff) {
            bestDiff = diff;
            best = &g;
        }
    });
    return best;
}

// A branch of ten groups of wanted/10 records each, copied from the large
// group, for a generated book that has no subtree of about that size.
BookGroup* MakeBranch(CCorvaneDoc& doc, size_t wanted)
{
    const BookGroup* big = BigGroup(doc);
    auto top = std::make_unique<BookGroup>();
    top->name = Cp("Ветка");
    top->id = doc.NextId();
    size_t next = 0;
    for (int i = 0; i < 10; ++i) {
        auto child = std::make_unique<BookGroup>();
        child->name = Cp("Часть ") + std::to_string(i + 1);
        child->id = doc.NextId();
        child->parent = top.get();
        for (size_t k = 0; k < wanted / 10 && big && !big->records.empty(); ++k) {
            child->records.push_back(big->records[next++ % big->records.size()]);
            child->records.back().id = doc.NextId();
        }
        top->children.push_back(std::move(child));
    }
    return doc.InsertGroup(doc.Root(), std::move(top));
}

size_t SubtreeGroups(const BookGroup& g)
{
    return g.SubtreeGroupCount();
}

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

void GroupTree(Context& ctx)
{
    CCorvaneDoc doc;
    if (!LoadBookFromMemory(ctx.plainFile, doc)) {
        std::fprintf(stderr, "grouptree: the generated book does not load\n");
        return;
    }
    const size_t wanted = ctx.quick ? 1000 : 10000;
    BookGroup* source = ClosestSubtree(doc, wanted);
    if (!source || SubtreeRecords(*source) < wanted * 7 / 10 || SubtreeRecords(*source) > wanted * 13 / 10)
        source = MakeBranch(doc, wanted);
    const size_t records = SubtreeRecords(*source);
    BookGroup* trash = doc.Slot(SpecialSlot::Trash);
    AlwaysYes yes;
    if (!trash)
        trash = EnsureTrash(doc, {}, yes);

    Heading("group tree operations (subtree of " + std::to_string(records) + " records in "
            + std::to_string(SubtreeGroups(*source)) + " groups; plain load of the book "
            + std::to_string(static_cast<int>(ctx.plainLoadSeconds * 1000)) + " ms)");
    const double loadMs = ctx.plainLoadSeconds * 1000;

    // Copy (paste) the subtree below the root; each copy is removed untimed.
    std::unique_ptr<BookGroup> removed;
    BookGroup* copy = nullptr;
    const double copySec = BestOf(
        3, [&] { removed.reset(); }, [&] { copy = CopyGroupTree(doc, *source, *doc.Root()); });
    removed = doc.RemoveGroup(copy);
    removed.reset();
    Report("copy a subtree (paste)", copySec * 1000, "ms", loadMs, "of plain load");

    // Delete a copy of the subtree into the trash: copy into the trash, then
    // remove; the trash is emptied untimed between runs.
    GroupClipboard clip;
    const double deleteSec = BestOf(
        3,
        [&] {
            while (!trash->children.empty())
                doc.RemoveGroup(trash->children.back().get());
            copy = CopyGroupTree(doc, *source, *doc.Root());
        },
        [&] {
            DeleteGroup(doc, *copy, {true, false}, yes, &clip);
        });
    Report("delete a subtree into the trash", deleteSec * 1000, "ms", loadMs, "of plain load");

    // Empty a trash that holds a copy of the subtree.
    const double emptySec = BestOf(
        3, [&] { CopyGroupTree(doc, *source, *trash); }, [&] { EmptyTrash(doc, yes, &clip); });
    Report("empty a trash of the subtree", emptySec * 1000, "ms", loadMs, "of plain load");

    // The same amount deleted group by group: the trash then holds many
    // groups side by side.
    std::vector<const BookGroup*> leaves;
    size_t leafRecords = 0;
    doc.ForEachGroup([&](BookGroup& g) {
        if (leafRecords < wanted && g.children.empty() && !g.records.empty() && !IsInsideTrash(doc, g)
            && &g != BigGroup(doc)) {
            leaves.push_back(&g);
            leafRecords += g.records.size();
        }
    });
    const double emptyManySec = BestOf(
        3,
        [&] {
            for (const BookGroup* g : leaves)
                CopyGroupTree(doc, *g, *trash);
        },
        [&] { EmptyTrash(doc, yes, &clip); });
    Report("empty a trash of " + std::to_string(leaves.size()) + " groups, " + std::to_string(leafRecords) + " records",
           emptyManySec * 1000, "ms", loadMs, "of plain load");
}

const bool registered = RegisterSection("grouptree", GroupTree);

} // namespace
} // namespace corvane::bench
