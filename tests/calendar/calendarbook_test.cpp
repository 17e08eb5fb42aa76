#include "base/archive.h"
#include "book/bookfile.h"
#include "base/cipher.h"
#include "base/text.h"
#include "calendar/calendar.h"
#include "calendar/calendarblock.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;
using corvane::test::TempDir;

namespace {

CalendarEntry PlannerEntry(int32_t recurrence, int day, int month, const char* utf8Name, int type = 0)
{
    CalendarEntry e;
    e.time = MakeTime(2026, month, 1, 9, 35);
    e.time.day = static_cast<uint16_t>(day); // as entered, even 31 April
    e.time.dayOfWeek = 0;
    e.name = Cp(utf8Name);
    e.description = Cp("строка один\r\nстрока два");
    e.recurrence = recurrence;
    e.type = type;
    e.weekday = 4;
    return e;
}

// A calendar with every kind of entry, a diary entry with default fields,
// an entry whose day its month lacks, and a deleted entry.
void FillCalendar(CCorvaneDoc& doc)
{
    doc.hasCalendar = true;
    CalendarEntry once = PlannerEntry(RecurOnce, 5, 1, "Встреча", 1);
    once.SetReminder(true, 7);
    doc.calendar.Append(once);
    doc.calendar.Append(PlannerEntry(RecurDaily, 1, 1, "Зарядка", 3));
    CalendarEntry weekly = PlannerEntry(RecurWeekly, 1, 1, "Бассейн", 5);
    weekly.weekday = 6;
    weekly.SetReminder(false, 2);
    doc.calendar.Append(weekly);
    doc.calendar.Append(PlannerEntry(RecurMonthly, 31, 1, "Счета", 2));
    doc.calendar.Append(PlannerEntry(RecurYearly, 31, 4, "Никогда", 9));
    CalendarEntry gone = PlannerEntry(RecurYearly, 1, 1, "Удалённое");
    gone.deleted = 1;
    doc.calendar.Append(gone);
    CalendarEntry diary;
    diary.type = DiaryEntryType;
    diary.time = MakeTime(2026, 12, 12, 21, 14, 53);
    diary.time.milliseconds = 250;
    diary.description = Cp("Длинный день.\r\nМного дел.");
    doc.calendar.Append(diary);
}

std::vector<CalendarEntry> LiveEntries(const CCorvaneDoc& doc)
{
    std::vector<CalendarEntry> live;
    for (const auto& e : doc.calendar.entries)
        if (!e.deleted)
            live.push_back(e);
    return live;
}

struct BlockCase {
    uint16_t version;
    const char* password;
};

class CalendarInBook : public ::testing::TestWithParam<BlockCase> {};

TEST_P(CalendarInBook, RoundTripsThroughSaveAndLoad)
{
    test::QuietDiagnostics quiet;
    FixedClock clock(MakeTime(2026, 12, 12, 10, 30));
    ScopedClock use(clock);
    TempDir dir;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.calendar.entries.clear();
    FillCalendar(doc);
    doc.version = GetParam().version;
    doc.password = GetParam().password;
    const std::vector<CalendarEntry> expected = LiveEntries(doc);
    ASSERT_EQ(expected.size(), 6u);

    const std::string path = dir.file("calendar.cvb");
    ASSERT_TRUE(SaveBook(doc, path));
    CCorvaneDoc loaded;
    const BookResult r = LoadBook(path, loaded);
    ASSERT_TRUE(r) << r.message();
    EXPECT_TRUE(loaded.hasCalendar);
    EXPECT_EQ(loaded.calendar.entries, expected); // the deleted entry is gone, the rest unchanged
    ASSERT_EQ(loaded.shortcuts.size(), 1u); // the block after the calendar is still read
    EXPECT_FALSE(loaded.shortcuts[0].deleted);

    // A second save of the loaded book writes the same calendar again.
    ASSERT_TRUE(SaveBook(loaded, path));
    CCorvaneDoc again;
    ASSERT_TRUE(LoadBook(path, again));
    EXPECT_EQ(again.calendar.entries, expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, CalendarInBook,
                         ::testing::Values(BlockCase {1, ""}, BlockCase {1, "секрет"}, BlockCase {2, ""},
                                           BlockCase {2, "секрет"}),
                         [](const auto& test) {
                             return "v" + std::to_string(test.param.version)
                                    + (*test.param.password ? "_password" : "_plain");
                         });

// The block as stored in a plain (version 1) body: marker, live count, then
// each entry with its integers unchanged and only its texts enciphered.
TEST(CalendarBlock, StoredFormCiphersOnlyTheTexts)
{
    test::QuietDiagnostics quiet;
    for (const char* password : {"", "key"}) {
        CCorvaneDoc doc;
        FillCalendar(doc);
        doc.password = password;
        const std::string file = SerializeBook(doc);
        const size_t at = file.find("calendar");
        ASSERT_NE(at, std::string::npos);
        ArchiveReader in(std::string_view(file).substr(at + 8));
        ASSERT_EQ(in.U32(), 6u) << "only live entries are counted";
        for (const CalendarEntry& want : LiveEntries(doc)) {
            EXPECT_EQ(in.Time(), want.time);
            EXPECT_EQ(in.I32(), want.recurrence);
            EXPECT_EQ(in.I32(), want.type);
            EXPECT_EQ(in.I32(), want.weekday);
            EXPECT_EQ(in.U32(), want.reminder);
            for (const std::string* text : {&want.name, &want.description, &want.reserved}) {
                std::string stored = in.Text();
                EXPECT_EQ(stored.size(), text->size());
                if (*password && !text->empty()) {
                    EXPECT_NE(stored, *text);
                }
                TextCipher(password).Transform(stored);
                EXPECT_EQ(stored, *text);
            }
        }
        EXPECT_TRUE(in.TakeMarker("shortcut_store"));
    }
}

TEST(CalendarBlock, BookWithoutCalendarHasNoBlockAndKeepsItsShortcuts)
{
    test::QuietDiagnostics quiet;
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.hasCalendar = false; // the entries are not written without the flag
    const std::string file = SerializeBook(doc);
    EXPECT_EQ(file.find("calendar"), std::string::npos);
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBookFromMemory(file, loaded));
    EXPECT_FALSE(loaded.hasCalendar);
    EXPECT_TRUE(loaded.calendar.entries.empty());
    EXPECT_EQ(loaded.shortcuts.size(), 1u);

    // A new book has the flag and an empty calendar: the block holds a count of 0.
    CCorvaneDoc fresh;
    fresh.InitNewBook();
    const std::string empty = SerializeBook(fresh);
    const size_t at = empty.find("calendar");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(empty.substr(at + 8, 4), std::string(4, '\0'));
    CCorvaneDoc loadedFresh;
    ASSERT_TRUE(LoadBookFromMemory(empty, loadedFresh));
    EXPECT_TRUE(loadedFresh.hasCalendar);
}

TEST(CalendarBlock, ABlockEndingBeforeItsCountFailsCleanly)
{
    test::QuietDiagnostics quiet;
    for (const char* password : {"", "pw"}) {
        CCorvaneDoc doc;
        FillCalendar(doc);
        doc.password = password;
        const std::string file = SerializeBook(doc);
        const size_t at = file.find("calendar");
        ASSERT_NE(at, std::string::npos);
        const size_t shortcuts = file.find("shortcut_store", at);
        ASSERT_NE(shortcuts, std::string::npos);

        std::vector<std::pair<std::string, std::string>> broken;
        // Cut inside the count, right after it, and inside the entries.
        for (size_t cut : {at + 8, at + 10, at + 12, at + 12 + 20, at + 12 + 40, shortcuts - 1})
            broken.emplace_back("cut at " + std::to_string(cut - at), file.substr(0, cut));
        // The count claims one entry more than the block holds: the shortcut
        // block and the end of the data are read as that entry.
        std::string more = file;
        more[at + 8] = 7;
        broken.emplace_back("count 7 for 6 entries", more);
        std::string huge = file;
        huge.replace(at + 8, 4, std::string("\xFF\xFF\xFF\x7F", 4));
        broken.emplace_back("huge count", huge);

        for (const auto& [what, data] : broken) {
            CCorvaneDoc target;
            test::AddGroup(target, nullptr, "keep me");
            target.calendar.Append(PlannerEntry(RecurDaily, 1, 1, "старое"));
            target.hasCalendar = true;
            const BookResult r = LoadBookFromMemory(data, target);
            EXPECT_FALSE(r) << what;
            EXPECT_TRUE(r.code() == BookStatus::Truncated || r.code() == BookStatus::Corrupt) << what;
            EXPECT_FALSE(r.message().empty()) << what;
            ASSERT_EQ(target.calendar.entries.size(), 1u) << what;
            EXPECT_EQ(target.calendar.entries[0].name, Cp("старое")) << what;
            ASSERT_EQ(target.Root()->children.size(), 1u) << what;
        }
    }
}

TEST(CalendarClipboard, CopyAndPasteBetweenBooks)
{
    CCorvaneDoc a, b;
    FillCalendar(a);
    CalendarClipboard clipboard;
    CopyCalendar(a.calendar, clipboard);
    EXPECT_EQ(clipboard, LiveEntries(a)); // the deleted entry stays behind

    // Pasting twice into the same book doubles its entries.
    const size_t before = a.calendar.entries.size();
    EXPECT_EQ(PasteCalendar(clipboard, a.calendar), 6u);
    EXPECT_EQ(PasteCalendar(clipboard, a.calendar), 6u);
    ASSERT_EQ(a.calendar.entries.size(), before + 12);
    EXPECT_EQ(a.calendar.LiveCount(), 18u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(a.calendar.entries[before + i], clipboard[i]);
        EXPECT_EQ(a.calendar.entries[before + 6 + i], clipboard[i]);
    }

    // Into another book, after its own entries; the clipboard keeps its
    // content, and a new copy replaces it.
    b.calendar.Append(PlannerEntry(RecurDaily, 1, 1, "своё"));
    EXPECT_EQ(PasteCalendar(clipboard, b.calendar), 6u);
    ASSERT_EQ(b.calendar.entries.size(), 7u);
    EXPECT_EQ(b.calendar.entries[0].name, Cp("своё"));
    EXPECT_EQ(b.calendar.entries[6].description, Cp("Длинный день.\r\nМного дел."));
    EXPECT_EQ(clipboard.size(), 6u);
    CopyCalendar(b.calendar, clipboard);
    EXPECT_EQ(clipboard.size(), 7u);

    // An empty book copies nothing; pasting an empty clipboard adds nothing.
    CCorvaneDoc empty;
    CopyCalendar(empty.calendar, clipboard);
    EXPECT_TRUE(clipboard.empty());
    EXPECT_EQ(PasteCalendar(clipboard, b.calendar), 0u);
    EXPECT_EQ(b.calendar.entries.size(), 7u);
}

} // namespace
