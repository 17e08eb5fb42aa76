/*
 * Checks the book document model: the helpers that pack a record's extra values and link data into
 * text, the order in which Renumber hands out ids, how the current group survives a save and load,
 * what a new book starts with, and how removing groups updates slots, shortcuts and the selection.
 * Most tests build a CCorvaneDoc through the test helpers, change it, and inspect ids, slots or
 * children. Several tests save and load again, through SaveBook/LoadBook or
 * SerializeBook/LoadBookFromMemory, to show that the model's state survives the file format. The
 * last tests build trees deep enough that any recursive walk would overflow the stack, which shows
 * the document's walks are iterative.
 */
#include "book/bookfile.h"
#include "book/document.h"
#include "base/text.h"
#include "platform/core/owner.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace corvane;

// SplitExtra reads one value per line-feed-terminated line, in fixed slot order. "Anna\n\n123\n"
// fills the first slot with Anna, leaves the second empty and puts 123 in the third, so every slot
// from index 3 up stays empty.
TEST(Record, ExtraValuesSplitAndJoin)
{
    const ExtraValues v = SplitExtra("Anna\n\n123\n");
    EXPECT_EQ(v[ExtraMiddleName], "Anna");
    EXPECT_EQ(v[ExtraMobile], "");
    EXPECT_EQ(v[ExtraIcq], "123");
    for (int i = 3; i < ExtraCount; ++i)
        EXPECT_EQ(v[i], "") << i;
    // A value without its line feed is empty; so are all values of "".
    EXPECT_EQ(SplitExtra("a\nb")[ExtraMobile], "");
    // With no line feed at all, not even the first slot is filled.
    EXPECT_EQ(SplitExtra("")[ExtraMiddleName], "");
    ExtraValues w;
    w[ExtraEmail] = "x@y";
    w[ExtraWorkPhone] = "9";
    // JoinExtra ends every written value with a line feed. The email sits in the fifth slot, so
    // four empty lines come before x@y. Four more empty lines separate it from the work phone in
    // the tenth slot.
    EXPECT_EQ(JoinExtra(w), "\n\n\n\nx@y\n\n\n\n\n9\n");
    // Joining and then splitting must give back the same values, slot for slot.
    EXPECT_EQ(SplitExtra(JoinExtra(w)), w);
}

TEST(Record, LinkInfoHoldsUrlAndInformation)
{
    // MakeLinkInfo joins the URL and the information with one line feed and leaves it out when the
    // information is empty. LinkUrl takes the text up to the first line feed. LinkInformation
    // takes everything after it, so any later line feeds stay inside the information.
    EXPECT_EQ(MakeLinkInfo("U", ""), "U");
    EXPECT_EQ(MakeLinkInfo("U", "T"), "U\nT");
    EXPECT_EQ(LinkUrl("U\nT\nmore"), "U");
    EXPECT_EQ(LinkInformation("U\nT\nmore"), "T\nmore");
    EXPECT_EQ(LinkInformation("U"), "");
}

TEST(Document, RenumberingOrderOfTheExample)
{
    CCorvaneDoc doc;
    BookGroup* first = test::AddGroup(doc, nullptr, "first");
    BookGroup* sub = test::AddGroup(doc, first, "sub");
    BookGroup* second = test::AddGroup(doc, nullptr, "second");
    test::AddRecord(doc, first, RecordKind::Note, "live");
    test::AddRecord(doc, first, RecordKind::Note, "deleted").deleted = 1;
    test::AddRecord(doc, sub, RecordKind::Note, "sub record");
    GroupShortcut sc;
    sc.target = sub;
    doc.shortcuts.push_back(sc);
    // Renumber walks depth first. A group takes its id before its subgroups, and its live records
    // are numbered only after all its subgroups. So first=1, sub=2, sub's record=3, first's live
    // record=4 and second=5. The deleted record takes no id, which is why second gets 5. nextId
    // ends one past the last id, and the shortcut's targetId is refreshed from its target pointer.
    doc.Renumber();
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(sub->id, 2);
    EXPECT_EQ(sub->records[0].id, 3);
    EXPECT_EQ(first->records[0].id, 4);
    EXPECT_EQ(second->id, 5);
    EXPECT_EQ(doc.nextId, 6);
    EXPECT_EQ(doc.shortcuts[0].targetId, 2);
}

TEST(Document, SelectionIsStoredAndRestored)
{
    test::TempDir dir;
    CCorvaneDoc doc;
    BookGroup* a = test::AddGroup(doc, nullptr, "a");
    BookGroup* b = test::AddGroup(doc, a, "b");
    // A no-op diagnostics sink keeps save messages quiet. It is reset to {} at the end so later
    // tests get the default again.
    SetBookDiagnostics([](const std::string&) {});
    doc.SetCurrentGroup(doc.Root());
    ASSERT_TRUE(SaveBook(doc, dir.file("r.cvb")));
    // Saving while the root is current stores 0 as the selected id, and loading turns 0 back into
    // the root.
    EXPECT_EQ(doc.selectedGroupId, 0);
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(dir.file("r.cvb"), loaded));
    EXPECT_EQ(loaded.CurrentGroup(), loaded.Root());

    // Saving a second time over the same file with b selected must bring b back, found again by
    // its stored id.
    doc.SetCurrentGroup(b);
    ASSERT_TRUE(SaveBook(doc, dir.file("r.cvb")));
    ASSERT_TRUE(LoadBook(dir.file("r.cvb"), loaded));
    EXPECT_EQ(loaded.CurrentGroup()->name, "b");
    SetBookDiagnostics({});
}

TEST(Document, NewBookHasItsDefaultGroupsAndOwner)
{
    // The registered owner is overridden so that the new book's author and company are
    // predictable.
    const platform::OwnerInfo owner {Cp("Пётр"), Cp("Фирма")};
    platform::OverrideRegisteredOwner(&owner);
    // The fixed clock makes the created and modified stamps equal, because both are taken at the
    // same instant.
    FixedClock clock(MakeTime(2026, 12, 12, 9, 0, 0));
    ScopedClock use(clock);
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.CreateDefaultGroups();
    EXPECT_TRUE(doc.isNewBook);
    EXPECT_TRUE(doc.hasCalendar);
    EXPECT_EQ(doc.author, Cp("Пётр"));
    EXPECT_EQ(doc.company, Cp("Фирма"));
    EXPECT_EQ(doc.created, doc.modified);
    std::string names;
    // Each default group is rendered as its UTF-8 name, a colon and its numeric group type, in the
    // order of the root's children.
    for (const auto& g : doc.Root()->children)
        names += Cp1251ToUtf8(g->name) + ":" + std::to_string(static_cast<int>(g->type)) + ";";
    EXPECT_EQ(names, "Избранное:5;Заметки:4;Архив:7;Родные и близкие:6;Корзина:9;Pедактор - Группа RTF:8;");
    // The sixth name must begin with the ASCII byte 'P', not the Cyrillic letter that looks the
    // same.
    EXPECT_EQ(static_cast<unsigned char>(doc.Root()->children[5]->name[0]), 'P'); // the Latin letter
    // After the defaults are created, the Family group is the current one and the book still
    // counts as unmodified.
    EXPECT_EQ(doc.CurrentGroup()->type, GroupType::Family);
    EXPECT_FALSE(doc.IsModified());
    // The Trash slot points at the fifth default group.
    EXPECT_EQ(doc.Slot(SpecialSlot::Trash), doc.Root()->children[4].get());

    // An empty author or company is filled before a save.
    doc.author.clear();
    SetBookDiagnostics([](const std::string&) {});
    (void)SerializeBook(doc);
    SetBookDiagnostics({});
    EXPECT_EQ(doc.author, Cp("Пётр"));
    // The owner override is cleared so that later tests see no override.
    platform::OverrideRegisteredOwner(nullptr);
}

TEST(Document, RemovingAGroupClearsSlotsAndBreaksShortcutsBelowIt)
{
    CCorvaneDoc doc;
    BookGroup* top = test::AddGroup(doc, nullptr, "top");
    BookGroup* notes = test::AddGroup(doc, top, "notes", GroupType::Notes);
    GroupShortcut sc;
    sc.target = notes;
    doc.shortcuts.push_back(sc);
    doc.SetCurrentGroup(notes);
    // SetCurrentGroup has no effect on slots; the Notes slot holds notes because notes was added
    // with the Notes type.
    EXPECT_EQ(doc.Slot(SpecialSlot::Notes), notes);
    // Removing top also takes notes below it. The Notes slot of that descendant is cleared, the
    // shortcut to it is marked deleted and its target nulled, and the current group falls back to
    // the root.
    auto removed = doc.RemoveGroup(top);
    ASSERT_TRUE(removed);
    EXPECT_EQ(doc.Slot(SpecialSlot::Notes), nullptr);
    EXPECT_EQ(doc.shortcuts[0].deleted, 1);
    EXPECT_EQ(doc.shortcuts[0].target, nullptr);
    EXPECT_EQ(doc.CurrentGroup(), doc.Root());
    // The root cannot be removed, and trying returns null.
    EXPECT_EQ(doc.RemoveGroup(doc.Root()), nullptr);
}

TEST(Document, ALaterSpecialGroupTakesTheSlot)
{
    CCorvaneDoc doc;
    test::AddGroup(doc, nullptr, "one", GroupType::Archive);
    BookGroup* two = test::AddGroup(doc, nullptr, "two", GroupType::Archive);
    // When two groups share a special type, the one added later takes the slot.
    EXPECT_EQ(doc.Slot(SpecialSlot::Archive), two);
}

namespace {
// Writes each callback as a short token: ai/i for before and after an insert, ar/r for before and
// after a removal, each followed by the first index, and M/m for the modified flag turning on or
// off.
struct Recorder : DocumentObserver {
    std::string log;
    void GroupsAboutToBeInserted(BookGroup*, int first, int) override { log += "ai" + std::to_string(first); }
    void GroupsInserted(BookGroup*, int first, int) override { log += "i" + std::to_string(first); }
    void GroupsAboutToBeRemoved(BookGroup*, int first, int) override { log += "ar" + std::to_string(first); }
    void GroupsRemoved(BookGroup*, int first, int) override { log += "r" + std::to_string(first); }
    void ModifiedChanged(bool m) override { log += m ? "M" : "m"; }
};
} // namespace

TEST(Document, ObserversHearEveryTreeChangeInPairs)
{
    CCorvaneDoc doc;
    Recorder rec;
    doc.AddObserver(&rec);
    test::AddGroup(doc, nullptr, "a");
    BookGroup* b = test::AddGroup(doc, nullptr, "b");
    doc.RemoveGroup(b);
    doc.SetModified(true);
    doc.SetModified(true);
    doc.SetModified(false);
    // a is inserted at index 0 and b at 1, then b is removed from index 1, each as a before/after
    // pair. The second SetModified(true) adds nothing, because only a real change of the flag is
    // reported.
    EXPECT_EQ(rec.log, "ai0i0ai1i1ar1r1Mm");
    doc.RemoveObserver(&rec);
}

// A chain of `levels` groups below `top`, built directly (not through the
// document, which would refuse one too deep); returns the last group.
static BookGroup* Chain(BookGroup& top, size_t levels)
{
    BookGroup* last = &top;
    // Each new group gets its parent pointer before it is moved into the children. last then
    // follows the newest group, so each pass makes the chain one level deeper; with levels 0 the
    // function returns &top.
    for (size_t i = 0; i < levels; ++i) {
        auto g = std::make_unique<BookGroup>();
        g->parent = last;
        last->children.push_back(std::move(g));
        last = last->children.back().get();
    }
    return last;
}

TEST(Document, NoGroupLiesDeeperThanTheReaderAccepts)
{
    CCorvaneDoc doc;
    BookGroup* top = test::AddGroup(doc, nullptr, "top");
    BookGroup* last = top;
    // top sits at depth 1 and each pass adds one level, so the loop leaves last at depth
    // kMaxGroupDepth-1.
    for (size_t depth = 2; depth < kMaxGroupDepth; ++depth)
        last = test::AddGroup(doc, last, "g");
    ASSERT_EQ(last->Depth(), kMaxGroupDepth - 1);
    // CanHoldBelow(n) asks whether n more levels fit under this group; at depth kMaxGroupDepth-1
    // only one more level fits.
    EXPECT_TRUE(last->CanHoldBelow(1));
    EXPECT_FALSE(last->CanHoldBelow(2));

    // A subtree two levels high does not fit below the last group; one
    // level does, and then nothing fits below it.
    auto two = std::make_unique<BookGroup>();
    Chain(*two, 1);
    EXPECT_EQ(two->Height(), 2u);
    // The refused insert returns null and attaches nothing, so last keeps no children.
    EXPECT_EQ(doc.InsertGroup(last, std::move(two)), nullptr);
    EXPECT_TRUE(last->children.empty());
    BookGroup* deepest = doc.InsertGroup(last, std::make_unique<BookGroup>());
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->Depth(), kMaxGroupDepth);
    EXPECT_EQ(doc.InsertGroup(deepest, std::make_unique<BookGroup>()), nullptr);

    // The deepest book the model holds saves and loads again.
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(doc), loaded));
    // Counted after loading: the root plus kMaxGroupDepth groups. Height counts the root's own
    // level as well.
    EXPECT_EQ(loaded.ItemCount(), kMaxGroupDepth + 1);
    EXPECT_EQ(loaded.Root()->Height(), kMaxGroupDepth + 1);
}

TEST(Document, WalksOverAVeryDeepTreeUseNoStackForItsDepth)
{
    // 100,000 levels: any recursion over them would overflow the stack.
    constexpr size_t kLevels = 100000;
    // The detached top is at depth 0, so bottom is at depth kLevels-1, and Height and
    // SubtreeGroupCount both count top itself.
    auto top = std::make_unique<BookGroup>();
    top->id = 1;
    BookGroup* bottom = Chain(*top, kLevels - 1);
    bottom->id = 7;
    bottom->records.emplace_back();
    EXPECT_EQ(top->Height(), kLevels);
    EXPECT_EQ(top->SubtreeGroupCount(), kLevels);
    EXPECT_EQ(bottom->Depth(), kLevels - 1);

    size_t visited = 0;
    // WalkBelow visits only the descendants, not the group it starts from, so it visits kLevels-1
    // groups. The callback returns true to keep walking.
    CCorvaneDoc::WalkBelow(top.get(), [&](BookGroup&) { return ++visited, true; });
    EXPECT_EQ(visited, kLevels - 1);

    CCorvaneDoc doc;
    // The tree is far too high to insert. The document refuses it and destroys it, and the
    // destruction must not recurse either.
    EXPECT_EQ(doc.InsertGroup(doc.Root(), std::move(top)), nullptr); // refused, and freed
    EXPECT_EQ(doc.ItemCount(), 1u);

    // Freeing a detached deep tree on its own.
    auto again = std::make_unique<BookGroup>();
    // This chain has kLevels+1 groups. Destroying it through reset checks that the group
    // destructor alone copes with that depth.
    Chain(*again, kLevels);
    again.reset();
}

TEST(Document, RenumberingAndSearchesFollowTreeOrderWithoutRecursion)
{
    // Two branches, the first one deep: numbers go down the first branch,
    // its records on the way back up, then the second branch.
    CCorvaneDoc doc;
    BookGroup* a = test::AddGroup(doc, nullptr, "a");
    BookGroup* last = a;
    for (int i = 0; i < 1500; ++i)
        last = test::AddGroup(doc, last, "x");
    last->name = "deep";
    test::AddRecord(doc, a, RecordKind::Note, "a's");
    test::AddRecord(doc, last, RecordKind::Note, "last's");
    BookGroup* b = test::AddGroup(doc, nullptr, "b");
    // Trace: a=1 and the 1500 chained groups take 2..1501, so the deep one is 1501. Its record
    // then gets 1502, a's record gets 1503 on the way back up, b gets 1504 and nextId is 1505.
    doc.Renumber();
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(last->id, 1501);
    EXPECT_EQ(last->records[0].id, 1502);
    EXPECT_EQ(a->records[0].id, 1503);
    EXPECT_EQ(b->id, 1504);
    EXPECT_EQ(doc.nextId, 1505);
    EXPECT_EQ(doc.FindGroupById(1501), last);
    EXPECT_EQ(doc.FindGroupById(1504), b);
    // FindGroupById looks only at group ids, so a record's id finds nothing.
    EXPECT_EQ(doc.FindGroupById(1502), nullptr); // a record's id, not a group's
    std::vector<std::string> order;
    // ForEachGroup visits in pre-order. With the filler groups left out, the names come out as a,
    // deep, b.
    doc.ForEachGroup([&](BookGroup& g) {
        if (g.name != "x")
            order.push_back(g.name);
    });
    EXPECT_EQ(order, (std::vector<std::string> {"a", "deep", "b"}));
}
