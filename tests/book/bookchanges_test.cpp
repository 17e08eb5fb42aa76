// The changes the book window makes to a book through the core: the
// password, a pasted calendar, renaming and removing shortcuts. Each tells
// the observers and marks the book modified only when it changed something.
#include "book/grouptree.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::AddGroup;

namespace {

// Counts shortcut and calendar notifications separately, so each test can see which kind a change
// announced.
struct Counting : DocumentObserver {
    int shortcuts = 0;
    int calendar = 0;
    void ShortcutsChanged() override { ++shortcuts; }
    void CalendarChanged() override { ++calendar; }
};

class BookChangesTest : public ::testing::Test {
protected:
    // Creates three shortcuts, each to a new group under the root. Modified is then cleared and
    // the observer added, so only the changes a test makes are counted.
    void SetUp() override
    {
        doc.InitNewBook();
        doc.CreateDefaultGroups();
        // ASSERT inside SetUp stops the test if a shortcut cannot be created, because every test
        // relies on indices 0 to 2.
        for (const char* name : {"Работа", "Дом", "Дача"})
            ASSERT_TRUE(CreateShortcut(doc, *AddGroup(doc, doc.Root(), name)));
        doc.SetModified(false);
        doc.AddObserver(&seen);
    }
    void TearDown() override { doc.RemoveObserver(&seen); }

    CCorvaneDoc doc;
    Counting seen;
};

TEST_F(BookChangesTest, RenameAndRemoveOnlyLiveShortcuts)
{
    EXPECT_EQ(LiveShortcutCount(doc), 3u);

    EXPECT_TRUE(RenameShortcut(doc, 1, "Home"));
    EXPECT_EQ(doc.shortcuts[1].name, "Home");
    EXPECT_EQ(seen.shortcuts, 1);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModified(false);
    // Removing marks the entry instead of erasing it. The list stays three long while the live
    // count drops to two.
    EXPECT_TRUE(RemoveShortcut(doc, 0));
    EXPECT_EQ(seen.shortcuts, 2);
    EXPECT_TRUE(doc.IsModified());
    // Kept in the list so that the others keep their indices.
    ASSERT_EQ(doc.shortcuts.size(), 3u);
    EXPECT_EQ(LiveShortcutCount(doc), 2u);
    EXPECT_EQ(doc.shortcuts[1].name, "Home");

    // A removed shortcut and one past the end: refused, nothing told.
    doc.SetModified(false);
    const std::string removedName = doc.shortcuts[0].name;
    // A removed entry at a valid index is refused just as an index past the end is. Its name stays
    // as it was and no observer is told.
    EXPECT_FALSE(RenameShortcut(doc, 0, "x"));
    EXPECT_FALSE(RemoveShortcut(doc, 0));
    // Index 3 is one past the three stored entries.
    EXPECT_FALSE(RenameShortcut(doc, 3, "x"));
    EXPECT_FALSE(RemoveShortcut(doc, 3));
    EXPECT_EQ(doc.shortcuts[0].name, removedName);
    EXPECT_EQ(seen.shortcuts, 2);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(LiveShortcutCount(doc), 2u);
}

TEST_F(BookChangesTest, PasswordSetsAndClearsTheProtection)
{
    SetBookPassword(doc, "secret");
    EXPECT_EQ(doc.password, "secret");
    EXPECT_EQ(doc.protectedFlag, 1);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModified(false);
    SetBookPassword(doc, "");
    EXPECT_EQ(doc.password, "");
    EXPECT_EQ(doc.protectedFlag, 0);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(BookChangesTest, PastedCalendarMakesTheBookHaveOne)
{
    doc.hasCalendar = false;
    // Pasting nothing returns 0 and changes nothing: no calendar is created, no observer is told,
    // and the book stays unmodified.
    EXPECT_EQ(PasteCalendarIntoBook(doc, {}), 0u);
    EXPECT_FALSE(doc.hasCalendar);
    EXPECT_EQ(seen.calendar, 0);
    EXPECT_FALSE(doc.IsModified());

    CalendarEntry entry;
    entry.name = "Встреча";
    entry.time = {2025, 5, 0, 14, 10, 0, 0, 0};
    // Two identical entries are both kept, so duplicates are not merged. A paste of two entries
    // sends only one calendar notification.
    EXPECT_EQ(PasteCalendarIntoBook(doc, {entry, entry}), 2u);
    EXPECT_TRUE(doc.hasCalendar);
    EXPECT_EQ(doc.calendar.entries.size(), 2u);
    EXPECT_EQ(seen.calendar, 1);
    EXPECT_TRUE(doc.IsModified());
}

} // namespace

#include "book/rtfnote.h"

// StoreRtfText returns whether it changed the text. Storing the same text returns false and leaves
// the book unmodified, so only a real change marks it.
TEST(RtfNoteText, StoringMarksTheBookModifiedOnlyWhenTheTextChanges)
{
    corvane::CCorvaneDoc doc;
    auto g = std::make_unique<corvane::BookGroup>();
    g->type = corvane::GroupType::RtfNote;
    g->rtfText = "{\\rtf1 a}";
    // The group is built by hand and inserted, so its type and starting text are known exactly.
    corvane::BookGroup* group = doc.InsertGroup(doc.Root(), std::move(g));
    doc.SetModified(false);
    EXPECT_FALSE(corvane::StoreRtfText(doc, *group, "{\\rtf1 a}"));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(corvane::StoreRtfText(doc, *group, "{\\rtf1 b}"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ("{\\rtf1 b}", group->rtfText);
}
