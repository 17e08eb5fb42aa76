// The book's side of the calendar: creating one for an old book and adding
// an entry, each marking the book modified and surviving a save.
#include "base/text.h"
#include "book/bookcalendar.h"
#include "book/bookfile.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Counts CalendarChanged notifications, so a test can check that a calendar change was announced
// exactly once.
struct CalendarSpy : DocumentObserver {
    int changes = 0;
    void CalendarChanged() override { ++changes; }
};

TEST(BookCalendar, OldBookGetsItsCalendarAndKeepsItAfterReopening)
{
    test::QuietDiagnostics quiet;
    test::TempDir dir;
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.CreateDefaultGroups();
    // Clearing the flag by hand makes the saved file lack the calendar block, the same as an older
    // book.
    doc.hasCalendar = false; // as loaded from a book without the block
    doc.SetModified(false);
    const std::string path = dir.file("old.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    CCorvaneDoc reopened;
    ASSERT_TRUE(LoadBook(path, reopened));
    EXPECT_FALSE(reopened.hasCalendar);

    // Creating the calendar must mark the book modified; otherwise the save that follows would be
    // the only proof that it is kept.
    CreateBookCalendar(reopened);
    EXPECT_TRUE(reopened.hasCalendar);
    EXPECT_TRUE(reopened.IsModified());
    ASSERT_TRUE(SaveBook(reopened, path));
    CCorvaneDoc again;
    ASSERT_TRUE(LoadBook(path, again));
    EXPECT_TRUE(again.hasCalendar);
    // The created calendar has no entries, yet it survives the save and the reload.
    EXPECT_TRUE(again.calendar.entries.empty());
}

TEST(BookCalendar, AddedEntryIsAnnouncedMarksTheBookAndIsSaved)
{
    test::QuietDiagnostics quiet;
    test::TempDir dir;
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.hasCalendar = false;
    doc.SetModified(false);
    CalendarSpy spy;
    doc.AddObserver(&spy);
    CalendarEntry e;
    e.time.year = 2004;
    e.time.month = 2;
    e.time.day = 29;
    e.name = Cp("День рождения Ивана");
    e.type = 8;
    e.recurrence = RecurYearly;
    // The call returns the index of the new entry, 0 here because the calendar was empty. Adding
    // to a book with no calendar also turns the calendar on.
    EXPECT_EQ(AddBookCalendarEntry(doc, e), 0u);
    EXPECT_EQ(spy.changes, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.hasCalendar);
    // The observer is removed before the save, so that save and load cannot add to the count.
    doc.RemoveObserver(&spy);

    const std::string path = dir.file("b.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBook(path, loaded));
    ASSERT_EQ(loaded.calendar.entries.size(), 1u);
    // Every field set above, including the 29 February date and the yearly recurrence, comes back
    // equal.
    EXPECT_EQ(loaded.calendar.entries[0], e);
}

} // namespace
