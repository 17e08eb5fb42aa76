/*
 * Exercises the editing layer that sits on top of the book document. It covers adding, renaming
 * and selecting groups, deleting through the trash, special slots, copy and paste within and
 * across books, shortcuts, drag-and-drop rules, properties, tool tips, context menus and export.
 * Each test builds a fresh book, usually a SampleBook, runs one operation and compares
 * test::RenderTree, which writes each group as name[type number](records){children} and marks
 * deleted records with a trailing ~. Script plays the user: it gives scripted answers in order and
 * records each question's text. Recorder logs observer events, and ExpectIdsFresh checks that
 * copies were given new, unique ids.
 */
#include "book/bookfile.h"
#include "book/grouptree.h"
#include "base/strings.h"
#include "base/text.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <set>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;
using corvane::test::TempDir;

namespace {

// ---- helpers ------------------------------------------------------------------

// Every group and record id of the book is distinct and below the counter.
void ExpectIdsFresh(const CCorvaneDoc& doc)
{
    // std::set::insert reports a duplicate through .second, so any id shared by two groups, two
    // records, or a group and a record fails the test.
    std::set<int32_t> seen;
    doc.ForEachGroup([&](BookGroup& g) {
        EXPECT_TRUE(seen.insert(g.id).second) << "group id " << g.id << " twice";
        EXPECT_LE(g.id, doc.nextId);
        for (const auto& r : g.records) {
            EXPECT_TRUE(seen.insert(r.id).second) << "record id " << r.id << " twice";
            EXPECT_LE(r.id, doc.nextId);
        }
    });
}

BookGroup* Find(const CCorvaneDoc& doc, const std::string& utf8Name)
{
    // The UTF-8 name is converted with Cp before the comparison, because group names are stored in
    // the book's code page. The first match in ForEachGroup order wins; the result is null when
    // nothing matches.
    BookGroup* found = nullptr;
    doc.ForEachGroup([&](BookGroup& g) {
        if (!found && g.name == Cp(utf8Name))
            found = &g;
    });
    return found;
}

// Answers the questions in order and records what was asked.
class Script : public TreeQuestions {
public:
    Script(std::initializer_list<Answer> answers = {}) : answers_(answers) {}
    explicit Script(const std::vector<Answer>& answers) : answers_(answers.begin(), answers.end()) {}
    Answer Ask(const Question& q) override
    {
        // Every question is recorded, even one that arrives after the answers have run out, so a
        // case can compare the full list of questions.
        asked.push_back(Cp1251ToUtf8(q.text));
        last = q;
        // When the answers run out, the test fails and Cancel is returned, so the code under test
        // sees a refusal.
        if (answers_.empty()) {
            ADD_FAILURE() << "unexpected question: " << asked.back();
            return Answer::Cancel;
        }
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // Lets a case check that every scripted answer was actually used.
    bool AllUsed() const { return answers_.empty(); }

    std::vector<std::string> asked;
    Question last;

private:
    std::deque<Answer> answers_;
};

struct Recorder : DocumentObserver {
    // Only the events the tree tests look at are logged, with group names converted to UTF-8 so
    // they compare directly with literals.
    void GroupChanged(BookGroup* g) override { events.push_back("changed " + Cp1251ToUtf8(g->name)); }
    void GroupsInserted(BookGroup* p, int first, int) override
    {
        events.push_back("inserted " + Cp1251ToUtf8(p->name) + "#" + std::to_string(first));
    }
    void GroupsRemoved(BookGroup* p, int first, int) override
    {
        events.push_back("removed " + Cp1251ToUtf8(p->name) + "#" + std::to_string(first));
    }
    void RecordsChanged(BookGroup* g) override { events.push_back("records " + Cp1251ToUtf8(g->name)); }
    void ShortcutsChanged() override { events.push_back("shortcuts"); }
    std::vector<std::string> events;
};

// Tests that need a known creation time install this value through a FixedClock.
const SystemTime kNow = MakeTime(2026, 4, 7, 10, 11, 12);

// Друзья{Школа} Заметки Текст RTF Корзина, records in Друзья and Школа, a
// shortcut to Школа; not modified.
struct SampleBook {
    CCorvaneDoc doc;
    SampleBook()
    {
        test::FillSampleBook(doc);
        // Clearing the modified flag lets each test see whether its operation set it.
        doc.SetModified(false);
    }
    // Finds a group by its UTF-8 name and returns null when none matches.
    BookGroup* operator()(const std::string& utf8Name) const { return Find(doc, utf8Name); }
};

// RenderTree of an untouched SampleBook. Cases that must leave the book alone compare against it.
const char* const kSampleTree = "Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт)} Заметки[4] "
                                "Текст RTF[8] Корзина[9]";

// ---- adding, renaming, selecting ---------------------------------------------

TEST(GroupTreeAdd, NamesByItemCountAndAppendsBelowTheGivenGroup)
{
    FixedClock clock(kNow);
    ScopedClock scoped(clock);
    // Before the extra group, the book holds the root plus five groups, six items in all.
    SampleBook book; // root + 5 groups = 6 items
    AddGroup(book.doc, book("Школа"), "Класс"); // 7 items
    book.doc.SetModified(false);
    ASSERT_EQ(book.doc.ItemCount(), 7u);

    // AddNewGroup names the group "Группа" followed by the document's item count with the root
    // included, so 7 gives Группа7. It appends the group as the parent's last child, stamps it
    // with the clock, selects it and marks the book modified.
    BookGroup* added = AddNewGroup(book.doc, book("Друзья"));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(added->name), "Группа7");
    EXPECT_EQ(added->type, GroupType::Ordinary);
    EXPECT_EQ(added->created, kNow);
    EXPECT_EQ(added->id, book.doc.nextId);
    EXPECT_TRUE(added->comment.empty() && added->rtfText.empty() && added->records.empty());
    EXPECT_EQ(book.doc.CurrentGroup(), added);
    EXPECT_TRUE(book.doc.IsModified());

    // Without a parent the new group goes below the current one (the last
    // added); an RTF group counts the items again.
    BookGroup* rtf = AddNewRtfGroup(book.doc);
    ASSERT_NE(rtf, nullptr);
    EXPECT_EQ(rtf->type, GroupType::RtfNote);
    EXPECT_EQ(test::RenderTree(book.doc), "Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт){Класс[2]} "
                                          "Группа7[2]{Группа8[8]}} Заметки[4] Текст RTF[8] Корзина[9]");
    ExpectIdsFresh(book.doc);
}

TEST(GroupTreeAdd, UsesTheCountOfTheWholeTreeOfANewBook)
{
    // The root and the six default groups make 7 items, so the first added group is Группа7 and
    // the next one Группа8.
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.CreateDefaultGroups(); // root + 6 defaults
    BookGroup* added = AddNewGroup(doc, doc.Root());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(added->name), "Группа7");
    EXPECT_EQ(Cp1251ToUtf8(AddNewGroup(doc, doc.Root())->name), "Группа8");
}

TEST(GroupTreeRename, TakesOnlyANameThatDiffersBeyondLetterCase)
{
    // Each case renames a group and records whether the new name was taken. Names that differ only
    // in letter case, Ё/ё included, are refused. An added letter, a trailing space, an empty name
    // or Е in place of Ё counts as a different name.
    struct Case {
        const char* from;
        const char* to;
        bool taken;
    } const cases[] = {
        {"Архив", "архив", false}, {"Архив", "АРХИВ", false},     {"Архив", "Архив", false},
        {"Ёлка", "ёЛКА", false},   {"Mixed Я", "mIXED я", false}, {"Архив", "Архивы", true},
        {"Архив", "Архив ", true}, {"Архив", "", true},           {"Ёлка", "Елка", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        CCorvaneDoc doc;
        BookGroup* g = AddGroup(doc, nullptr, c.from, GroupType::Archive);
        doc.SetModified(false);
        Recorder rec;
        doc.AddObserver(&rec);
        // A taken name marks the book modified and sends exactly one GroupChanged. A refused name
        // changes nothing and sends nothing.
        EXPECT_EQ(RenameGroup(doc, *g, Cp(c.to)), c.taken);
        EXPECT_EQ(Cp1251ToUtf8(g->name), c.taken ? c.to : c.from);
        EXPECT_EQ(doc.IsModified(), c.taken);
        EXPECT_EQ(rec.events,
                  c.taken ? std::vector<std::string> {std::string("changed ") + c.to} : std::vector<std::string> {});
        doc.RemoveObserver(&rec);
    }
    CCorvaneDoc doc;
    doc.SetTitle("book.cvb");
    // The root shows the book's title as its name, and RenameGroup never changes it.
    EXPECT_FALSE(RenameGroup(doc, *doc.Root(), "other"));
    EXPECT_EQ(doc.Root()->name, "book.cvb");
}

TEST(GroupTreeSelect, ChangingTheCurrentGroupMarksTheBookModified)
{
    SampleBook book;
    ASSERT_EQ(book.doc.CurrentGroup(), book("Школа"));
    // SelectGroup returns false when the group is already current. It also returns false for a
    // group of another book, and in both cases the selection stays as it was.
    EXPECT_FALSE(SelectGroup(book.doc, *book("Школа"))); // no change
    EXPECT_FALSE(book.doc.IsModified());
    EXPECT_TRUE(SelectGroup(book.doc, *book("Заметки")));
    EXPECT_EQ(book.doc.CurrentGroup(), book("Заметки"));
    EXPECT_TRUE(book.doc.IsModified());

    CCorvaneDoc other;
    BookGroup* foreign = AddGroup(other, nullptr, "Чужая");
    EXPECT_FALSE(SelectGroup(book.doc, *foreign));
    EXPECT_EQ(book.doc.CurrentGroup(), book("Заметки"));
}

// ---- deleting -----------------------------------------------------------------

struct DeleteCase {
    const char* what;
    bool withTrash;
    DeleteSettings settings;
    const char* victim;
    std::vector<Answer> answers;
    std::vector<std::string> asked;
    bool deleted;
    std::string tree;
};

TEST(GroupTreeDelete, FollowsTheQuestionsAndTheTrashRules)
{
    // The exact question texts the deletion must ask: the first confirms the group, the second
    // offers to create a missing trash.
    const std::string askFriends = "Удалить группу \"Друзья\"?";
    const std::string askTrash = "Создать корзину и переместить удаляемые объекты в нее?\n(если ответите \"Нет\" - "
                                 "то объекты будут удалены без возможности восстановления)";
    const std::string friends = "Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт)}";
    // The first flag turns on copying into the trash; the second turns on the confirmation
    // question. The case names follow this order.
    const DeleteSettings both {true, true};
    const DeleteSettings noAsk {true, false};
    const DeleteSettings noTrash {false, true};
    const std::vector<DeleteCase> cases = {
        {"confirmed, copied into the trash",
         true,
         both,
         "Друзья",
         {Answer::Yes},
         {askFriends},
         true,
         "Заметки[4] Текст RTF[8] Корзина[9]{" + std::string(friends) + "}"},
        {"No keeps the group", true, both, "Друзья", {Answer::No}, {askFriends}, false, kSampleTree},
        {"Cancel keeps the group", true, both, "Друзья", {Answer::Cancel}, {askFriends}, false, kSampleTree},
        {"RemGroup off asks nothing",
         true,
         noAsk,
         "Школа",
         {},
         {},
         true,
         "Друзья[2](Иванова,ООО Вектор,удалённая~) Заметки[4] Текст RTF[8] Корзина[9]{Школа[2](Заметка,Сайт)}"},
        {"UseTrash off deletes without copy",
         true,
         noTrash,
         "Друзья",
         {Answer::Yes},
         {askFriends},
         true,
         "Заметки[4] Текст RTF[8] Корзина[9]"},
        {"no trash, No to the trash question",
         false,
         both,
         "Друзья",
         {Answer::Yes, Answer::No},
         {askFriends, askTrash},
         true,
         "Заметки[4] Текст RTF[8]"},
        {"no trash, Yes creates it last below the root",
         false,
         both,
         "Друзья",
         {Answer::Yes, Answer::Yes},
         {askFriends, askTrash},
         true,
         "Заметки[4] Текст RTF[8] Корзина[9]{" + std::string(friends) + "}"},
        {"no trash and UseTrash off: no trash question",
         false,
         noTrash,
         "Друзья",
         {Answer::Yes},
         {askFriends},
         true,
         "Заметки[4] Текст RTF[8]"},
        {"the trash asks its own question",
         true,
         noAsk,
         "Корзина",
         {Answer::Yes},
         {"Удалить корзину?"},
         true,
         std::string(friends) + " Заметки[4] Текст RTF[8]"},
        {"the trash: No keeps it", true, both, "Корзина", {Answer::No}, {"Удалить корзину?"}, false, kSampleTree},
        {"the trash: Cancel keeps it",
         true,
         both,
         "Корзина",
         {Answer::Cancel},
         {"Удалить корзину?"},
         false,
         kSampleTree},
    };
    // For each case: drop the trash first if the case wants a book without one, then delete with
    // the scripted answers. Then check the questions asked, that every answer was used, the
    // resulting tree, that the book is modified only when something was deleted, and that the
    // Trash slot still names the trash group.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleBook book;
        if (!c.withTrash) {
            // Removing the trash marks the book modified, so the flag is cleared again before the
            // operation under test.
            book.doc.RemoveGroup(book("Корзина"));
            book.doc.SetModified(false);
        }
        Script q(c.answers);
        EXPECT_EQ(DeleteGroup(book.doc, *book(c.victim), c.settings, q), c.deleted);
        EXPECT_EQ(q.asked, c.asked);
        EXPECT_TRUE(q.AllUsed());
        EXPECT_EQ(test::RenderTree(book.doc), c.tree);
        EXPECT_EQ(book.doc.IsModified(), c.deleted);
        if (c.deleted && std::string(c.victim) != "Корзина" && book("Корзина")) {
            EXPECT_EQ(book.doc.Slot(SpecialSlot::Trash), book("Корзина"));
        }
        ExpectIdsFresh(book.doc);
    }
}

TEST(GroupTreeDelete, NeverDeletesTheRootAndNeverCopiesFromInsideTheTrash)
{
    SampleBook book;
    Script none;
    // Default settings are used here; the root is refused before any question is asked.
    EXPECT_FALSE(DeleteGroup(book.doc, *book.doc.Root(), {}, none));
    EXPECT_TRUE(none.asked.empty());
    EXPECT_EQ(test::RenderTree(book.doc), kSampleTree);

    // Move Друзья into the trash, then delete its copy and its copy's child.
    Script yes {Answer::Yes};
    // With default settings the deletion asks once and copies Друзья into the trash, so the trash
    // now holds one child.
    ASSERT_TRUE(DeleteGroup(book.doc, *book("Друзья"), {}, yes));
    BookGroup* trash = book("Корзина");
    ASSERT_EQ(trash->children.size(), 1u);
    Script yes2 {Answer::Yes};
    // Deleting a group that is already inside the trash removes it for good, with no second copy.
    ASSERT_TRUE(DeleteGroup(book.doc, *trash->children[0]->children[0], {}, yes2)); // Школа in the trash
    EXPECT_EQ(test::RenderTree(book.doc),
              "Заметки[4] Текст RTF[8] Корзина[9]{Друзья[2](Иванова,ООО Вектор,удалённая~)}");
    Script yes3 {Answer::Yes};
    ASSERT_TRUE(DeleteGroup(book.doc, *trash->children[0], {}, yes3));
    EXPECT_EQ(test::RenderTree(book.doc), "Заметки[4] Текст RTF[8] Корзина[9]");
}

TEST(GroupTreeDelete, ATrashInsideTheGroupGoesWithItAndALostTrashCopyStopsTheDelete)
{
    // A book whose trash lies below an ordinary group.
    CCorvaneDoc doc;
    // Here the trash sits below the group being deleted. Only the confirmation is asked, with no
    // trash question, the trash leaves with its group, and the Trash slot ends empty.
    BookGroup* outer = AddGroup(doc, nullptr, "Внешняя");
    AddGroup(doc, outer, "Корзина", GroupType::Trash);
    AddGroup(doc, nullptr, "Другая");
    Script yes {Answer::Yes};
    ASSERT_TRUE(DeleteGroup(doc, *outer, {}, yes));
    EXPECT_EQ(yes.asked, (std::vector<std::string> {"Удалить группу \"Внешняя\"?"}));
    EXPECT_EQ(test::RenderTree(doc), "Другая[2]");
    EXPECT_EQ(doc.Slot(SpecialSlot::Trash), nullptr);

    // A group too deep to be copied into the trash is not deleted without
    // its copy.
    CCorvaneDoc deep;
    AddGroup(deep, nullptr, "Корзина", GroupType::Trash);
    BookGroup* top = AddGroup(deep, nullptr, "0");
    BookGroup* last = top;
    // Together with top, the loop builds a chain of kMaxGroupDepth groups. Its copy under the
    // trash at depth 1 would be one level deeper than a group may lie.
    for (size_t i = 1; i < kMaxGroupDepth; ++i)
        last = AddGroup(deep, last, std::to_string(i));
    deep.SetModified(false);
    Script yes2 {Answer::Yes};
    // The copy into the trash fails, so the deletion is refused as a whole. The item count stays
    // at the root plus the trash plus the chain, and the book stays unmodified.
    EXPECT_FALSE(DeleteGroup(deep, *top, {}, yes2));
    EXPECT_EQ(deep.ItemCount(), kMaxGroupDepth + 2);
    EXPECT_FALSE(deep.IsModified());
    Script yes3 {Answer::Yes};
    // With trash copying turned off, no copy is needed and the chain is deleted.
    EXPECT_TRUE(DeleteGroup(deep, *top, {false, true}, yes3)); // without the trash it goes
    EXPECT_EQ(test::RenderTree(deep), "Корзина[9]");
}

TEST(GroupTreeDelete, BreaksShortcutsClearsSlotsAndTheCopySourceOfTheWholeSubtree)
{
    SampleBook book;
    BookGroup* friends = book("Друзья");
    BookGroup* school = book("Школа");
    // This Notes group is added after the default one, so it takes the Notes slot.
    BookGroup* notes = AddGroup(book.doc, school, "Особые заметки", GroupType::Notes);
    ASSERT_EQ(book.doc.Slot(SpecialSlot::Notes), notes);
    ASSERT_TRUE(CreateShortcut(book.doc, *friends));
    ASSERT_TRUE(CreateShortcut(book.doc, *book("Заметки")));
    ASSERT_EQ(book.doc.shortcuts.size(), 3u); // Школа (sample), Друзья, Заметки
    GroupClipboard clip;
    ASSERT_TRUE(CopyGroupToClipboard(clip, book.doc, *school));
    Recorder rec;
    book.doc.AddObserver(&rec);

    Script yes {Answer::Yes};
    // The clipboard is passed in so the deletion can clear it, because its source Школа lies
    // inside the deleted subtree.
    ASSERT_TRUE(DeleteGroup(book.doc, *friends, {}, yes, &clip));
    book.doc.RemoveObserver(&rec);

    EXPECT_TRUE(clip.Empty());
    EXPECT_FALSE(CanPasteGroup(clip));
    // The copy in the trash is made ordinary, and its original no longer exists, so the Notes slot
    // ends empty.
    EXPECT_EQ(book.doc.Slot(SpecialSlot::Notes), nullptr); // the copy in the trash is ordinary
    EXPECT_EQ(book.doc.CurrentGroup(), book.doc.Root()); // Школа was current
    // Shortcuts are not removed, only marked. The two aimed into the deleted subtree break; the
    // one to Заметки stays live.
    ASSERT_EQ(book.doc.shortcuts.size(), 3u);
    EXPECT_EQ(book.doc.shortcuts[0].deleted, 1);
    EXPECT_EQ(book.doc.shortcuts[0].target, nullptr);
    EXPECT_EQ(book.doc.shortcuts[1].deleted, 1);
    EXPECT_EQ(book.doc.shortcuts[2].deleted, 0);
    EXPECT_EQ(test::RenderTree(book.doc), "Заметки[4] Текст RTF[8] Корзина[9]{Друзья[2](Иванова,ООО Вектор,удалённая~)"
                                          "{Школа[2](Заметка,Сайт){Особые заметки[2]}}}");
    // The observer sees the copy inserted at index 0 of the trash, one removal from the root at
    // index 0, and one shortcuts event for both broken shortcuts.
    EXPECT_EQ(rec.events, (std::vector<std::string> {"inserted Корзина#0", "removed Tessaly#0", "shortcuts"}));

    // Broken shortcuts are not stored; the live one still finds its group.
    CCorvaneDoc loaded;
    // After saving and loading, only the live shortcut is left and it finds its group again. The
    // deleted record in the trash copy is not written either.
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(book.doc), loaded));
    ASSERT_EQ(loaded.shortcuts.size(), 1u);
    EXPECT_EQ(loaded.shortcuts[0].deleted, 0);
    ASSERT_NE(loaded.shortcuts[0].target, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(loaded.shortcuts[0].target->name), "Заметки");
    EXPECT_EQ(test::RenderTree(loaded), "Заметки[4] Текст RTF[8] Корзина[9]{Друзья[2](Иванова,ООО Вектор)"
                                        "{Школа[2](Заметка,Сайт){Особые заметки[2]}}}");
}

TEST(GroupTreeDelete, KeepsTheCopySourceWhenAnotherGroupIsDeleted)
{
    SampleBook book;
    GroupClipboard clip;
    ASSERT_TRUE(CopyGroupToClipboard(clip, book.doc, *book("Школа")));
    Script yes {Answer::Yes};
    // Deleting a group that does not contain the clipboard's source leaves the clipboard able to
    // paste.
    ASSERT_TRUE(DeleteGroup(book.doc, *book("Заметки"), {}, yes, &clip));
    EXPECT_TRUE(CanPasteGroup(clip));
    EXPECT_EQ(clip.group, book("Школа"));
}

// ---- the trash ------------------------------------------------------------------

TEST(GroupTreeTrash, EmptyingMarksRecordsAndRemovesTheGroupsBelow)
{
    SampleBook book;
    BookGroup* trash = book("Корзина");
    AddRecord(book.doc, trash, RecordKind::Note, "Мусор");
    Script yes {Answer::Yes};
    // Друзья goes into the trash, which gives it a subtree for the shortcut, the copy and the
    // selection below.
    ASSERT_TRUE(DeleteGroup(book.doc, *book("Друзья"), {}, yes));
    ASSERT_TRUE(CreateShortcut(book.doc, *trash));
    ASSERT_TRUE(CreateShortcut(book.doc, *trash->children[0]->children[0])); // Школа in the trash
    GroupClipboard clip;
    ASSERT_TRUE(CopyGroupToClipboard(clip, book.doc, *trash->children[0]));
    SelectGroup(book.doc, *book("Заметки"));
    book.doc.SetModified(false);

    Script no {Answer::No};
    // Answering No leaves everything as it was. The question offers Yes/No/Cancel with button 1 as
    // the default.
    EXPECT_FALSE(EmptyTrash(book.doc, no, &clip));
    EXPECT_FALSE(book.doc.IsModified());
    EXPECT_EQ(no.asked, (std::vector<std::string> {"Очистить корзину?\n(все записи и группы будут удалены без "
                                                   "возможности восстановления)"}));
    EXPECT_EQ(no.last.buttons, QuestionButtons::YesNoCancel);
    EXPECT_EQ(no.last.defaultButton, 1);

    Script yes2 {Answer::Yes};
    // Emptying marks the trash's own records as deleted but keeps them, and removes every group
    // below it. It also selects the trash, marks the book modified and clears a clipboard whose
    // source was inside.
    ASSERT_TRUE(EmptyTrash(book.doc, yes2, &clip));
    EXPECT_EQ(test::RenderTree(book.doc), "Заметки[4] Текст RTF[8] Корзина[9](Мусор~)");
    EXPECT_EQ(book.doc.CurrentGroup(), trash);
    EXPECT_TRUE(book.doc.IsModified());
    EXPECT_TRUE(clip.Empty());
    // The shortcut to the trash itself stays live; the one into a group that was removed breaks.
    EXPECT_EQ(book.doc.shortcuts[1].deleted, 0); // to the trash itself
    EXPECT_EQ(book.doc.shortcuts[2].deleted, 1); // into it
    EXPECT_EQ(book.doc.Slot(SpecialSlot::Trash), trash);
}

TEST(GroupTreeTrash, EmptyingABookWithoutTrashAsksNothing)
{
    CCorvaneDoc doc;
    AddGroup(doc, nullptr, "Одна");
    Script none;
    // With no trash there is nothing to empty: EmptyTrash returns false without asking.
    EXPECT_FALSE(EmptyTrash(doc, none));
    EXPECT_TRUE(none.asked.empty());
}

TEST(GroupTreeTrash, EnsureTrashReusesOrCreatesOnlyWithUseTrash)
{
    FixedClock clock(kNow);
    ScopedClock scoped(clock);
    CCorvaneDoc doc;
    AddGroup(doc, nullptr, "Первая");
    Script none;
    // With trash use turned off, EnsureTrash returns null and asks nothing; answering No also
    // returns null.
    EXPECT_EQ(EnsureTrash(doc, {false, true}, none), nullptr);
    Script no {Answer::No};
    EXPECT_EQ(EnsureTrash(doc, {true, true}, no), nullptr);
    Script yes {Answer::Yes};
    // Answering Yes creates the trash as the root's last child, stamped with the fixed clock, and
    // fills the Trash slot. The question offers only Yes and No.
    BookGroup* trash = EnsureTrash(doc, {true, true}, yes);
    ASSERT_NE(trash, nullptr);
    EXPECT_EQ(yes.last.buttons, QuestionButtons::YesNo);
    EXPECT_EQ(trash->created, kNow);
    EXPECT_EQ(doc.Slot(SpecialSlot::Trash), trash);
    EXPECT_EQ(test::RenderTree(doc), "Первая[2] Корзина[9]");
    Script again;
    // An existing trash is returned as it is, without a question.
    EXPECT_EQ(EnsureTrash(doc, {true, true}, again), trash);
    EXPECT_TRUE(again.asked.empty());
}

// ---- special groups -----------------------------------------------------------

TEST(GroupTreeSpecial, AssigningASlotDemotesItsFormerGroup)
{
    CCorvaneDoc doc;
    doc.CreateDefaultGroups(); // Избранное Заметки Архив Родные и близкие Корзина Pедактор
    BookGroup* fav = Find(doc, "Избранное");
    BookGroup* work = AddGroup(doc, nullptr, "Работа");
    doc.SetModified(false);
    Recorder rec;
    doc.AddObserver(&rec);

    // The former Favourites group becomes ordinary and work takes the type and the slot. Observers
    // hear the demoted group first and the promoted one second.
    ASSERT_TRUE(AssignSpecialGroup(doc, *work, SpecialSlot::Favourites));
    EXPECT_EQ(fav->type, GroupType::Ordinary);
    EXPECT_EQ(work->type, GroupType::Favourites);
    EXPECT_EQ(doc.Slot(SpecialSlot::Favourites), work);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(rec.events, (std::vector<std::string> {"changed Избранное", "changed Работа"}));
    doc.RemoveObserver(&rec);

    // A special group given another role leaves its old slot empty.
    BookGroup* notes = Find(doc, "Заметки");
    // A special group given another slot leaves its old slot empty. The former Archive holder is
    // demoted to ordinary, as the rendered types show.
    ASSERT_TRUE(AssignSpecialGroup(doc, *notes, SpecialSlot::Archive));
    EXPECT_EQ(doc.Slot(SpecialSlot::Notes), nullptr);
    EXPECT_EQ(doc.Slot(SpecialSlot::Archive), notes);
    EXPECT_EQ(test::RenderTree(doc),
              "Избранное[2] Заметки[7] Архив[2] Родные и близкие[6] Корзина[9] Pедактор - Группа RTF[8] "
              "Работа[5]");

    // Not for the root, an RTF group or the trash; not into the trash slot.
    EXPECT_FALSE(AssignSpecialGroup(doc, *doc.Root(), SpecialSlot::Notes));
    EXPECT_FALSE(AssignSpecialGroup(doc, *Find(doc, "Pедактор - Группа RTF"), SpecialSlot::Notes));
    EXPECT_FALSE(AssignSpecialGroup(doc, *Find(doc, "Корзина"), SpecialSlot::Notes));
    EXPECT_FALSE(AssignSpecialGroup(doc, *fav, SpecialSlot::Trash));
    EXPECT_EQ(test::RenderTree(doc),
              "Избранное[2] Заметки[7] Архив[2] Родные и близкие[6] Корзина[9] Pедактор - Группа RTF[8] "
              "Работа[5]");

    // Visiting selects the slot's group; an empty slot selects nothing.
    EXPECT_EQ(VisitSpecialGroup(doc, SpecialSlot::Favourites), work);
    EXPECT_EQ(doc.CurrentGroup(), work);
    EXPECT_EQ(VisitSpecialGroup(doc, SpecialSlot::Notes), nullptr);
    EXPECT_EQ(doc.CurrentGroup(), work);
}

// ---- copy and paste -----------------------------------------------------------

TEST(GroupTreePaste, SpecialBecomesOrdinaryRtfStaysRtfRecordsKeepTheirMarks)
{
    FixedClock clock(kNow);
    ScopedClock scoped(clock);
    SampleBook book;
    BookGroup* friends = book("Друзья");
    friends->comment = Cp("друзья детства");
    friends->reserved = 5;
    GroupClipboard clip;
    // Each source is copied and pasted under Школа in turn. The last one, Друзья, is an ancestor
    // of Школа, so its copy takes along Школа and the three copies just pasted there.
    for (const char* name : {"Заметки", "Текст RTF", "Корзина", "Друзья"}) {
        ASSERT_TRUE(CopyGroupToClipboard(clip, book.doc, *book(name)));
        ASSERT_NE(PasteGroup(clip, book.doc, book("Школа")), nullptr) << name;
    }
    // Pasted Notes and trash copies become ordinary ([2]) while the RTF copy stays RTF ([8]).
    // Records keep their deleted mark.
    EXPECT_EQ(test::RenderTree(book.doc),
              "Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт){Заметки[2] Текст RTF[8] Корзина[2] "
              "Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт){Заметки[2] Текст RTF[8] "
              "Корзина[2]}}}} Заметки[4] Текст RTF[8] Корзина[9]");
    // The slots stay with the originals.
    EXPECT_EQ(book.doc.Slot(SpecialSlot::Notes), book.doc.Root()->children[1].get());
    EXPECT_EQ(book.doc.Slot(SpecialSlot::Trash), book.doc.Root()->children[3].get());

    const BookGroup& rtfCopy = *book("Школа")->children[1];
    EXPECT_EQ(rtfCopy.rtfText, book.doc.Root()->children[2]->rtfText);
    EXPECT_EQ(rtfCopy.comment, Cp("комментарий"));
    // Comment, reserved value, creation time and the records' extra and info fields are all copied
    // unchanged. The last paste becomes the current group and the book is modified.
    const BookGroup& friendsCopy = *book("Школа")->children[3];
    EXPECT_EQ(friendsCopy.comment, friends->comment);
    EXPECT_EQ(friendsCopy.reserved, 5);
    EXPECT_EQ(friendsCopy.created, friends->created); // a copy, not a new group
    EXPECT_EQ(friendsCopy.records[0].extra, friends->records[0].extra);
    EXPECT_EQ(friendsCopy.records[0].info, friends->records[0].info);
    EXPECT_EQ(book.doc.CurrentGroup(), &friendsCopy);
    EXPECT_TRUE(book.doc.IsModified());
    ExpectIdsFresh(book.doc);
    // The clipboard stays, so the same group can be pasted again.
    EXPECT_TRUE(CanPasteGroup(clip));
}

TEST(GroupTreePaste, IntoItselfOrADescendantCopiesEachChildOnce)
{
    struct Case {
        const char* target;
        const char* tree;
    } const cases[] = {
        {"A", "A[2](a){B[2](b){C[2]} D[2] A[2](a){B[2](b){C[2]} D[2]}}"},
        {"C", "A[2](a){B[2](b){C[2]{A[2](a){B[2](b){C[2]} D[2]}}} D[2]}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CCorvaneDoc doc;
        BookGroup* a = AddGroup(doc, nullptr, "A");
        BookGroup* b = AddGroup(doc, a, "B");
        AddGroup(doc, b, "C");
        AddGroup(doc, a, "D");
        AddRecord(doc, a, RecordKind::Note, "a");
        AddRecord(doc, b, RecordKind::Note, "b");
        GroupClipboard clip;
        ASSERT_TRUE(CopyGroupToClipboard(clip, doc, *a));
        ASSERT_NE(PasteGroup(clip, doc, Find(doc, c.target)), nullptr);
        EXPECT_EQ(test::RenderTree(doc), c.tree);
        ExpectIdsFresh(doc);
    }
}

TEST(GroupTreePaste, AcrossTwoBooksTakesIdsFromTheTarget)
{
    SampleBook source;
    CCorvaneDoc target;
    BookGroup* inbox = AddGroup(target, nullptr, "Входящие");
    AddRecord(target, inbox, RecordKind::Note, "своя");
    target.SetModified(false);
    const std::string sourceBefore = test::RenderTree(source.doc);
    const int32_t sourceNext = source.doc.nextId;

    GroupClipboard clip;
    ASSERT_TRUE(CopyGroupToClipboard(clip, source.doc, *source("Друзья")));
    SelectGroup(target, *inbox);
    // With no target given, the group is pasted below the target book's current group, which is
    // inbox here.
    BookGroup* copy = PasteGroup(clip, target); // below the current group
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(test::RenderTree(target),
              "Входящие[2](своя){Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт)}}");
    EXPECT_EQ(target.CurrentGroup(), copy);
    EXPECT_TRUE(target.IsModified());
    ExpectIdsFresh(target);
    // The target hands out seven new ids, one per copied group or record, the deleted record
    // included. The source book's tree, counter and modified flag stay untouched.
    EXPECT_EQ(target.nextId, 2 + 7); // 2 before, 2 groups and 5 records copied
    EXPECT_EQ(test::RenderTree(source.doc), sourceBefore);
    EXPECT_EQ(source.doc.nextId, sourceNext);
    EXPECT_FALSE(source.doc.IsModified());

    // The copy lives on after the source book closes; the clipboard does not.
    ForgetDocument(clip, target); // another book: no effect
    EXPECT_TRUE(CanPasteGroup(clip));
    ForgetDocument(clip, source.doc);
    EXPECT_TRUE(clip.Empty());
    EXPECT_EQ(PasteGroup(clip, target), nullptr);

    // The pasted copy survives a save and a load.
    CCorvaneDoc loaded;
    // The copy survives a save and a load, but its deleted record is not written.
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(target), loaded));
    EXPECT_EQ(test::RenderTree(loaded), "Входящие[2](своя){Друзья[2](Иванова,ООО Вектор){Школа[2](Заметка,Сайт)}}");
}

TEST(GroupTreePaste, RefusesTheRootAGoneSourceAndTooDeepANest)
{
    SampleBook book;
    GroupClipboard clip;
    // The root cannot be copied, and the refusal leaves the clipboard empty.
    EXPECT_FALSE(CopyGroupToClipboard(clip, book.doc, *book.doc.Root()));
    EXPECT_TRUE(clip.Empty());

    // A source removed behind the clipboard's back is noticed, not followed.
    ASSERT_TRUE(CopyGroupToClipboard(clip, book.doc, *book("Школа")));
    // The removed subtree is kept alive in removed, yet the clipboard still notices that its
    // source left the book. Asking whether it can paste, or trying to paste, clears it.
    std::unique_ptr<BookGroup> removed = book.doc.RemoveGroup(book("Друзья"));
    EXPECT_FALSE(CanPasteGroup(clip));
    EXPECT_EQ(PasteGroup(clip, book.doc, book("Заметки")), nullptr);
    EXPECT_TRUE(clip.Empty());
    EXPECT_EQ(test::RenderTree(book.doc), "Заметки[4] Текст RTF[8] Корзина[9]");

    // A chain of 1000 groups pasted into its own end would be nested 2000
    // deep, which the book reader refuses; the paste is refused instead.
    CCorvaneDoc deep;
    BookGroup* top = AddGroup(deep, nullptr, "0");
    BookGroup* last = top;
    for (int i = 1; i < 1000; ++i)
        last = AddGroup(deep, last, std::to_string(i));
    deep.SetModified(false);
    ASSERT_TRUE(CopyGroupToClipboard(clip, deep, *top));
    // A 1000-group chain pasted below its own last group would be nested about 2000 deep. The
    // paste is refused before anything changes: 1001 items and no modified flag.
    EXPECT_EQ(PasteGroup(clip, deep, last), nullptr);
    EXPECT_EQ(deep.ItemCount(), 1001u);
    EXPECT_FALSE(deep.IsModified());
    // Half of it still fits.
    ASSERT_TRUE(CopyGroupToClipboard(clip, deep, *deep.FindGroupById(last->id - 499)));
    ASSERT_NE(PasteGroup(clip, deep, last), nullptr);
    CCorvaneDoc loaded;
    EXPECT_TRUE(LoadBookFromMemory(SerializeBook(deep), loaded));
    EXPECT_EQ(loaded.ItemCount(), 1501u);
}

// ---- shortcuts -----------------------------------------------------------------

TEST(GroupTreeShortcut, AppendsANamedShortcutToTheGroup)
{
    SampleBook book;
    Recorder rec;
    book.doc.AddObserver(&rec);
    // A new shortcut takes the group's name, pointer and id, with zero values and no second text.
    // It is appended, marks the book modified and sends exactly one shortcuts event.
    ASSERT_TRUE(CreateShortcut(book.doc, *book("Текст RTF")));
    book.doc.RemoveObserver(&rec);
    ASSERT_EQ(book.doc.shortcuts.size(), 2u);
    const GroupShortcut& sc = book.doc.shortcuts.back();
    EXPECT_EQ(Cp1251ToUtf8(sc.name), "Текст RTF");
    EXPECT_EQ(sc.target, book("Текст RTF"));
    EXPECT_EQ(sc.targetId, book("Текст RTF")->id);
    EXPECT_EQ(sc.deleted, 0);
    EXPECT_EQ(sc.firstValue, 0);
    EXPECT_EQ(sc.secondValue, 0);
    EXPECT_TRUE(sc.secondText.empty());
    EXPECT_TRUE(book.doc.IsModified());
    EXPECT_EQ(rec.events, (std::vector<std::string> {"shortcuts"}));

    // The root has no stored id to find it by again.
    EXPECT_FALSE(CreateShortcut(book.doc, *book.doc.Root()));
    EXPECT_EQ(book.doc.shortcuts.size(), 2u);

    // The shortcut follows its group through save and load.
    CCorvaneDoc loaded;
    // After loading, the shortcut is linked to its group again through the stored id.
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(book.doc), loaded));
    ASSERT_EQ(loaded.shortcuts.size(), 2u);
    ASSERT_NE(loaded.shortcuts[1].target, nullptr);
    EXPECT_EQ(Cp1251ToUtf8(loaded.shortcuts[1].target->name), "Текст RTF");
}

// ---- drag and drop -------------------------------------------------------------

TEST(GroupTreeDrag, DropRulesForGroupsAndRecords)
{
    SampleBook book;
    CCorvaneDoc other;
    BookGroup* foreign = AddGroup(other, nullptr, "Чужая");
    BookGroup* root = book.doc.Root();
    BookGroup* friends = book("Друзья");
    BookGroup* school = book("Школа");
    BookGroup* notes = book("Заметки");
    BookGroup* rtf = book("Текст RTF");
    struct GroupCase {
        const BookGroup* dragged;
        const BookGroup* target;
        bool shift;
        DropEffect effect;
    } const groupCases[] = {
        {friends, notes, false, DropEffect::Copy},   {friends, notes, true, DropEffect::Move},
        {school, friends, false, DropEffect::Copy},  {school, root, true, DropEffect::Move},
        {friends, friends, false, DropEffect::None}, {friends, school, false, DropEffect::None},
        {friends, school, true, DropEffect::None},   {root, notes, false, DropEffect::None},
        {friends, nullptr, false, DropEffect::None}, {foreign, friends, true, DropEffect::Move},
        {friends, foreign, false, DropEffect::Copy},
    };
    for (const auto& c : groupCases)
        EXPECT_EQ(GroupDropEffect(*c.dragged, c.target, c.shift), c.effect)
            << Cp1251ToUtf8(c.dragged->name) << " on " << (c.target ? Cp1251ToUtf8(c.target->name) : "nothing");

    // A group dropped on the records list gives a link only when it is a non-root group of the
    // same book.
    EXPECT_EQ(GroupOnRecordsListEffect(book.doc, *school), DropEffect::Link);
    EXPECT_EQ(GroupOnRecordsListEffect(book.doc, *root), DropEffect::None);
    EXPECT_EQ(GroupOnRecordsListEffect(book.doc, *foreign), DropEffect::None);

    struct RecordCase {
        const BookGroup* source;
        const BookGroup* target;
        bool shift;
        DropEffect effect;
    } const recordCases[] = {
        {friends, school, false, DropEffect::Copy},
        {friends, school, true, DropEffect::Move},
        {friends, friends, false, DropEffect::None},
        {friends, root, false, DropEffect::None},
        {friends, rtf, false, DropEffect::None},
        {friends, nullptr, false, DropEffect::None},
        {school, book("Корзина"), false, DropEffect::Copy},
        {friends, foreign, true, DropEffect::Move},
    };
    for (const auto& c : recordCases)
        EXPECT_EQ(RecordDropEffect(*c.source, c.target, c.shift), c.effect)
            << Cp1251ToUtf8(c.source->name) << " on " << (c.target ? Cp1251ToUtf8(c.target->name) : "nothing");
}

TEST(GroupTreeDrag, DropAndMoveByDrag)
{
    const std::string friends = "Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт)}";
    struct Case {
        const char* what;
        const char* target;
        DropEffect effect;
        std::vector<Answer> answers;
        std::vector<std::string> asked;
        bool sourceDeleted;
        std::string tree;
    } const cases[] = {
        {"copy asks nothing",
         "Заметки",
         DropEffect::Copy,
         {},
         {},
         false,
         friends + " Заметки[4]{" + friends + "} Текст RTF[8] Корзина[9]"},
        {"move, No leaves both",
         "Заметки",
         DropEffect::Move,
         {Answer::No},
         {"Удалить группу \"Друзья\"?"},
         false,
         friends + " Заметки[4]{" + friends + "} Текст RTF[8] Корзина[9]"},
        {"move, Yes deletes through the trash",
         "Заметки",
         DropEffect::Move,
         {Answer::Yes},
         {"Удалить группу \"Друзья\"?"},
         true,
         "Заметки[4]{" + friends + "} Текст RTF[8] Корзина[9]{" + friends + "}"},
        {"move into the trash leaves one copy there",
         "Корзина",
         DropEffect::Move,
         {Answer::Yes},
         {"Удалить группу \"Друзья\"?"},
         true,
         "Заметки[4] Текст RTF[8] Корзина[9]{" + friends + "}"},
        {"link is not a tree drop", "Заметки", DropEffect::Link, {}, {}, false, kSampleTree},
        {"no drop into its own subtree", "Школа", DropEffect::Move, {}, {}, false, kSampleTree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleBook book;
        Script fixed(c.answers);
        const GroupDropResult r =
            DropGroupOnGroup(book.doc, *book(c.target), book.doc, *book("Друзья"), c.effect, {}, fixed);
        EXPECT_EQ(fixed.asked, c.asked);
        EXPECT_TRUE(fixed.AllUsed());
        EXPECT_EQ(r.sourceDeleted, c.sourceDeleted);
        EXPECT_EQ(test::RenderTree(book.doc), c.tree);
        // Any case whose tree differs from the sample counts as a drop: it must return the copy,
        // select it and mark the book modified.
        const bool dropped = c.tree != kSampleTree;
        EXPECT_EQ(r.copy != nullptr, dropped);
        EXPECT_EQ(book.doc.IsModified(), dropped);
        if (r.copy) {
            EXPECT_EQ(book.doc.CurrentGroup(), r.copy);
        }
        ExpectIdsFresh(book.doc);
    }
}

TEST(GroupTreeDrag, MoveBetweenBooksDeletesFromTheSourceBook)
{
    SampleBook source;
    CCorvaneDoc target;
    BookGroup* inbox = AddGroup(target, nullptr, "Входящие");
    GroupClipboard clip;
    ASSERT_TRUE(CopyGroupToClipboard(clip, source.doc, *source("Школа")));
    Script yes {Answer::Yes};
    const GroupDropResult r =
        DropGroupOnGroup(target, *inbox, source.doc, *source("Друзья"), DropEffect::Move, {}, yes, &clip);
    EXPECT_TRUE(r.sourceDeleted);
    EXPECT_EQ(test::RenderTree(target),
              "Входящие[2]{Друзья[2](Иванова,ООО Вектор,удалённая~){Школа[2](Заметка,Сайт)}}");
    EXPECT_EQ(test::RenderTree(source.doc),
              "Заметки[4] Текст RTF[8] Корзина[9]{Друзья[2](Иванова,ООО Вектор,удалённая~)"
              "{Школа[2](Заметка,Сайт)}}");
    EXPECT_TRUE(source.doc.IsModified());
    EXPECT_TRUE(clip.Empty());
    ExpectIdsFresh(target);
    ExpectIdsFresh(source.doc);
}

TEST(GroupTreeDrag, GroupOnTheRecordsListMakesAShortcutInItsOwnBookOnly)
{
    SampleBook book;
    CCorvaneDoc other;
    BookGroup* foreign = AddGroup(other, nullptr, "Чужая");
    // Only a non-root group of this same book gets a shortcut; the foreign group and the root are
    // refused.
    EXPECT_TRUE(DropGroupOnRecordsList(book.doc, *book("Друзья")));
    EXPECT_FALSE(DropGroupOnRecordsList(book.doc, *foreign));
    EXPECT_FALSE(DropGroupOnRecordsList(book.doc, *book.doc.Root()));
    ASSERT_EQ(book.doc.shortcuts.size(), 2u);
    EXPECT_EQ(book.doc.shortcuts[1].target, book("Друзья"));
}

// ---- properties, tool tips, menus ------------------------------------------------

TEST(GroupTreeProperties, ValuesInAndOutForAGroupAndTheRoot)
{
    SampleBook book;
    book.doc.SetTitle("book.cvb");
    BookGroup* friends = book("Друзья");
    friends->comment = Cp("старые");
    friends->created = MakeTime(2005, 3, 5, 14, 20, 5);
    book.doc.version = 2;

    // Reading a group fills the caption, header, help topic, image 1 and the formatted creation
    // time. The author shown is the book's. The compress flag follows the book's version: 2 reads
    // as true.
    GroupProperties p = ReadGroupProperties(book.doc, *friends);
    EXPECT_EQ(Cp1251ToUtf8(p.caption), "Свойства: Друзья");
    EXPECT_EQ(Cp1251ToUtf8(p.header), "Информация о группе \"Друзья\"");
    EXPECT_EQ(p.helpTopic, "groupprop.htm");
    EXPECT_FALSE(p.isRoot);
    EXPECT_EQ(p.image, 1);
    EXPECT_EQ(Cp1251ToUtf8(p.name), "Друзья");
    EXPECT_EQ(Cp1251ToUtf8(p.comment), "старые");
    EXPECT_EQ(Cp1251ToUtf8(p.createdText), "5 Марта 2005 г., 14:20:05");
    EXPECT_EQ(Cp1251ToUtf8(p.author), "Анна Петрова");
    EXPECT_TRUE(p.compress);

    p.name = Cp("Подруги");
    p.comment = Cp("новые");
    p.author = Cp("не для группы");
    p.compress = false;
    Recorder rec;
    book.doc.AddObserver(&rec);
    // For an ordinary group, applying takes the name and comment, ignores the author, and turns
    // compress off by setting the version to 1. It marks the book modified and sends one
    // GroupChanged.
    ApplyGroupProperties(book.doc, *friends, p);
    EXPECT_EQ(Cp1251ToUtf8(friends->name), "Подруги");
    EXPECT_EQ(Cp1251ToUtf8(friends->comment), "новые");
    EXPECT_EQ(Cp1251ToUtf8(book.doc.author), "Анна Петрова");
    EXPECT_EQ(book.doc.version, 1);
    EXPECT_TRUE(book.doc.IsModified());
    EXPECT_EQ(rec.events, (std::vector<std::string> {"changed Подруги"}));
    book.doc.RemoveObserver(&rec);

    // The root reads image 0, the title as its name and the book's comment. compress is now false
    // because the version was set to 1 above.
    GroupProperties r = ReadGroupProperties(book.doc, *book.doc.Root());
    EXPECT_TRUE(r.isRoot);
    EXPECT_EQ(r.image, 0);
    EXPECT_EQ(r.name, "book.cvb");
    EXPECT_EQ(Cp1251ToUtf8(r.caption), "Свойства: book.cvb");
    EXPECT_EQ(r.comment, book.doc.comment);
    EXPECT_EQ(Cp1251ToUtf8(r.createdText), "6 Марта 2005 г., 14:20:05");
    EXPECT_FALSE(r.compress);
    r.author = Cp("Иван");
    r.company = Cp("ИП");
    r.comment = Cp("книга");
    r.name = "ignored";
    r.compress = true;
    // Applying to the root sets the book's author, company and comment, ignores the name because
    // the title stays, and sets the version back to 2.
    ApplyGroupProperties(book.doc, *book.doc.Root(), r);
    EXPECT_EQ(Cp1251ToUtf8(book.doc.author), "Иван");
    EXPECT_EQ(Cp1251ToUtf8(book.doc.company), "ИП");
    EXPECT_EQ(Cp1251ToUtf8(book.doc.comment), "книга");
    EXPECT_EQ(book.doc.Root()->name, "book.cvb");
    EXPECT_EQ(book.doc.version, 2);
}

TEST(GroupTreeToolTip, CommentCutBeforeTheFirstLineBreak)
{
    // A tip is "Комментарий: " plus the comment cut at the first CR LF pair, with "..." in place
    // of the rest. A lone LF or a lone CR does not cut, and an empty comment gives an empty tip.
    struct Case {
        const char* comment;
        const char* tip;
    } const cases[] = {
        {"", ""},
        {"коротко", "Комментарий: коротко"},
        {"первая\r\nвторая\r\nтретья", "Комментарий: первая..."},
        {"\r\nпосле", "Комментарий: ..."},
        {"только\nперевод", "Комментарий: только\nперевод"},
        {"только\rвозврат", "Комментарий: только\rвозврат"},
    };
    for (const auto& c : cases) {
        CCorvaneDoc doc;
        BookGroup* g = AddGroup(doc, nullptr, "Г");
        g->comment = Cp(c.comment);
        EXPECT_EQ(Cp1251ToUtf8(GroupToolTip(doc, *g)), c.tip) << c.comment;
        // The root shows the book's comment, not its own.
        doc.comment = Cp(c.comment);
        doc.Root()->comment = Cp("не это");
        EXPECT_EQ(Cp1251ToUtf8(GroupToolTip(doc, *doc.Root())), c.tip) << c.comment;
    }
}

TEST(GroupTreeMenu, ContextMenuByGroupType)
{
    CCorvaneDoc doc;
    doc.CreateDefaultGroups();
    // The root, an RTF group, the favourites and the trash each get their own menu number. The
    // default notes group and a new ordinary group share one.
    EXPECT_EQ(GroupContextMenu(doc, *doc.Root()), 141);
    EXPECT_EQ(GroupContextMenu(doc, *Find(doc, "Pедактор - Группа RTF")), 142);
    EXPECT_EQ(GroupContextMenu(doc, *Find(doc, "Избранное")), 147);
    EXPECT_EQ(GroupContextMenu(doc, *Find(doc, "Корзина")), 268);
    EXPECT_EQ(GroupContextMenu(doc, *Find(doc, "Заметки")), 143);
    EXPECT_EQ(GroupContextMenu(doc, *AddGroup(doc, nullptr, "Своя")), 143);
}

// ---- export ----------------------------------------------------------------------

TEST(GroupTreeExport, TargetNameGetsTheExtensionWhenItHasNone)
{
    struct Case {
        const char* chosen;
        // The extension is added only when the last path part has none. Dots in folder names do
        // not count, and a name that starts with a dot, such as .hidden, still gets .cvb. A
        // backslash separates path parts as well.
        const char* target;
    } const cases[] = {
        {"out", "out.cvb"},
        {"out.cvb", "out.cvb"},
        {"out.bak", "out.bak"},
        {"dir.d/out", "dir.d/out.cvb"},
        {"dir/.hidden", "dir/.hidden.cvb"},
        {"a\\b.c\\out", "a\\b.c\\out.cvb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportTargetName(c.chosen), c.target);
}

TEST(GroupTreeExport, WritesTheGroupAndRefusesTheRootAndTheBooksOwnFile)
{
    TempDir dir;
    SampleBook book;
    const std::string bookPath = dir.file("book.cvb");
    ASSERT_TRUE(SaveBook(book.doc, bookPath));
    const std::string before = test::ReadFile(bookPath);

    BookResult root = ExportGroup(book.doc, *book.doc.Root(), dir.file("root"));
    EXPECT_FALSE(root);
    // Exporting the root fails with a message and writes no file.
    EXPECT_EQ(Cp1251ToUtf8(root.message()), "Нельзя экспортировать корневую группу книги!");
    EXPECT_FALSE(std::filesystem::exists(dir.file("root.cvb")));

    // The book's own path is refused in every spelling: in full, without the extension, and
    // through a "./" part. The book file stays byte for byte as it was.
    for (const std::string& same : {bookPath, dir.file("book"), dir.path().string() + "/./book.cvb"}) {
        BookResult r = ExportGroup(book.doc, *book("Школа"), same);
        EXPECT_FALSE(r) << same;
        EXPECT_EQ(Cp1251ToUtf8(r.message()), "Нельзя экспортировать группу в файл самой книги!");
    }
    EXPECT_EQ(test::ReadFile(bookPath), before);

    book.doc.SetModified(false);
    // A real export does not mark the book modified. The file it writes loads as a book holding
    // only that subtree, with no shortcuts, no calendar and no deleted records.
    ASSERT_TRUE(ExportGroup(book.doc, *book("Друзья"), dir.file("friends")));
    EXPECT_FALSE(book.doc.IsModified());
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(dir.file("friends.cvb"), loaded));
    EXPECT_EQ(test::RenderTree(loaded), "Друзья[2](Иванова,ООО Вектор){Школа[2](Заметка,Сайт)}");
    EXPECT_TRUE(loaded.shortcuts.empty());
    EXPECT_FALSE(loaded.hasCalendar);
}

} // namespace
