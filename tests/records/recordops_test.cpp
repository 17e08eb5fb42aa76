/*
 * Tests the record operations of a book: sorting a group's records by four keys in two directions,
 * deleting with or without a trash group, copying, cutting and pasting through a clipboard,
 * dragging between groups and books, and choosing a row's preview text, icon and colour. Sorting
 * is checked against a reference exchange sort and for stability where keys tie. Operations that
 * change a book are checked for observer notices, the modified flag, unique ids and what survives
 * a save and reload. Small helpers build records in code page 1251, read back live headings as
 * UTF-8, and silence diagnostics or pin the time zone while one test runs.
 */
#include "book/bookfile.h"
#include "base/strings.h"
#include "base/text.h"
#include "records/recordops.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;

namespace {

// Swallows everything the book reports while the object lives, for tests that load or build books
// with odd content; the destructor installs an empty function in place of the silent one.
struct QuietDiagnostics {
    QuietDiagnostics()
    {
        SetBookDiagnostics([](const std::string&) {});
    }
    ~QuietDiagnostics() { SetBookDiagnostics({}); }
};

// Counts what observers hear.
struct Recorder : DocumentObserver {
    // Each group passed to RecordsChanged, in call order, so a test can require an exact sequence
    // such as the trash first, then the group.
    std::vector<BookGroup*> changed;
    int aboutToChange = 0;
    int modifiedCalls = 0;
    void RecordsAboutToChange(BookGroup*) override { ++aboutToChange; }
    void RecordsChanged(BookGroup* g) override { changed.push_back(g); }
    void ModifiedChanged(bool) override { ++modifiedCalls; }
};

// Converts each heading from code page 1251 to UTF-8 so tests can compare with literals; with
// liveOnly set, records whose IsLive is false, which includes those marked deleted, are skipped.
std::vector<std::string> Headings(const BookGroup& g, bool liveOnly = true)
{
    std::vector<std::string> h;
    for (const auto& r : g.records)
        if (!liveOnly || r.IsLive())
            h.push_back(Cp1251ToUtf8(r.heading));
    return h;
}

// Heading and name are given in UTF-8 and stored through Cp, so every comparison in the sort runs
// on code-page bytes, not on UTF-8.
BookRecord MakeRecord(const std::string& heading, const std::string& name, RecordKind kind, SystemTime created)
{
    BookRecord r;
    r.heading = Cp(heading);
    r.name = Cp(name);
    r.kind = kind;
    r.created = created;
    return r;
}

// The sort as first written: an exchange of every pair that is out of
// descending order, then a reversal for ascending order.
bool Before(const BookRecord& j, const BookRecord& i, RecordSortKey key)
{
    // True when j belongs in front of i in descending order; a tie on the first text is broken by
    // the second text in the same sense, and equal calendar times give false.
    switch (key) {
    case RecordSortKey::Created: return ToCalendarTime(j.created) > ToCalendarTime(i.created);
    case RecordSortKey::Surname: {
        const int c = CompareBytes(j.heading, i.heading);
        return c > 0 || (c == 0 && CompareBytes(j.name, i.name) > 0);
    }
    case RecordSortKey::Name: {
        const int c = CompareBytes(j.name, i.name);
        return c > 0 || (c == 0 && CompareBytes(j.heading, i.heading) > 0);
    }
    case RecordSortKey::Kind: return j.kind > i.kind || (j.kind == i.kind && CompareBytes(j.heading, i.heading) > 0);
    }
    return false;
}

std::vector<BookRecord> ExchangeSort(std::vector<BookRecord> r, RecordSortKey key, SortDirection direction)
{
    // After pass i, r[i] holds the greatest remaining record by Before. Swapping across a gap can
    // carry a record past its equals, so this sort keeps no order among ties; the comparison test
    // only feeds it records whose keys all differ. Example for Surname: headings b, a, c give c,
    // b, a, and reversing yields a, b, c for ascending.
    for (size_t i = 0; i + 1 < r.size(); ++i)
        for (size_t j = i + 1; j < r.size(); ++j)
            if (Before(r[j], r[i], key))
                std::swap(r[i], r[j]);
    if (direction == SortDirection::Ascending)
        std::reverse(r.begin(), r.end());
    return r;
}

// Every key and every direction, looped over by the sorting tests.
const RecordSortKey kKeys[] = {RecordSortKey::Created, RecordSortKey::Surname, RecordSortKey::Name,
                               RecordSortKey::Kind};
const SortDirection kDirections[] = {SortDirection::Ascending, SortDirection::Descending};

// ---- Sorting -----------------------------------------------------------------

TEST(RecordSort, MatchesTheExchangeSortWhereKeysDiffer)
{
    // A fixed seed, so every run builds the same 20 rounds of records.
    std::mt19937 rng(7);
    // Mixes Cyrillic and Latin in both cases, a digit and an empty string; the empty entry gives
    // one-letter or empty headings and empty names, so empty texts take part in the comparisons.
    const char* letters[] = {"а", "Б", "b", "B", "я", "Я", "z", "ё", "1", ""};
    const RecordKind kinds[] = {RecordKind::Person, RecordKind::Company, RecordKind::Note, RecordKind::Link};
    for (int round = 0; round < 20; ++round) {
        // Distinct (heading, name) pairs, distinct times; some headings and
        // names repeat, so the second text has to decide.
        std::vector<BookRecord> records;
        std::set<std::pair<std::string, std::string>> seen;
        std::set<std::pair<int, std::string>> seenKind;
        std::set<int> seenTime;
        while (records.size() < 40) {
            // Two picks joined, so "а" and "" give the one-letter heading "а".
            std::string h = std::string(letters[rng() % 10]) + letters[rng() % 10];
            std::string n = letters[rng() % 10];
            const RecordKind kind = kinds[rng() % 4];
            const int minute = static_cast<int>(rng() % 100000);
            // A candidate that repeats a (heading, name) pair, a (kind, heading) pair or a minute
            // is dropped, so every key has a decided order: Surname and Name by the pair, Kind by
            // kind then heading, Created by the time.
            if (seen.count({h, n}) || seenKind.count({static_cast<int>(kind), h}) || seenTime.count(minute))
                continue;
            seen.insert({h, n});
            seenKind.insert({static_cast<int>(kind), h});
            seenTime.insert(minute);
            // Distinct minutes give distinct calendar times spread over a wide span; minute 2
            // gives 1000000000 + 7214.
            records.push_back(MakeRecord(h, n, kind, FromCalendarTime(1000000000 + int64_t {minute} * 3607)));
        }
        for (auto key : kKeys) {
            // Created is skipped only when converting the stored times back collapses two of them
            // into one calendar time; the other keys are always compared.
            bool distinct = true;
            std::set<int64_t> times;
            if (key == RecordSortKey::Created)
                for (const auto& r : records)
                    distinct = times.insert(ToCalendarTime(r.created)).second && distinct;
            if (!distinct)
                continue;
            for (auto direction : kDirections) {
                std::vector<BookRecord> mine = records;
                SortRecords(mine, key, direction);
                const auto theirs = ExchangeSort(records, key, direction);
                ASSERT_EQ(mine.size(), theirs.size());
                // Heading and name together identify a record here, since the pairs were made
                // distinct.
                for (size_t i = 0; i < mine.size(); ++i)
                    ASSERT_TRUE(mine[i].heading == theirs[i].heading && mine[i].name == theirs[i].name)
                        << "round " << round << " key " << static_cast<int>(key) << " direction "
                        << static_cast<int>(direction) << " at " << i;
            }
        }
    }
}

TEST(RecordSort, EqualKeysKeepTheirArrayOrderInBothDirections)
{
    // Imported records sharing one creation time, and equal texts.
    const SystemTime t = MakeTime(2010, 5, 5, 12, 0);
    std::vector<BookRecord> records;
    for (int i = 0; i < 9; ++i) {
        // Positions 0, 3 and 6 get "Other", the rest "Same"; kinds alternate and the first six
        // share one time, so every key has many ties, and the ids 1 to 9 record the array order.
        BookRecord r = MakeRecord(i % 3 ? "Same" : "Other", "x", i % 2 ? RecordKind::Note : RecordKind::Person,
                                  i < 6 ? t : MakeTime(2011, 1, 1));
        r.id = i + 1;
        records.push_back(r);
    }
    for (auto key : kKeys)
        for (auto direction : kDirections) {
            std::vector<BookRecord> sorted = records;
            SortRecords(sorted, key, direction);
            // The full text the sort compares for the current key; two neighbours with equal
            // strings are a tie and must keep rising ids even in descending order, so descending
            // is not a plain reversal of ascending.
            const auto keysOf = [&](const BookRecord& r) {
                switch (key) {
                case RecordSortKey::Created: return std::to_string(ToCalendarTime(r.created));
                case RecordSortKey::Surname: return r.heading + "|" + r.name;
                case RecordSortKey::Name: return r.name + "|" + r.heading;
                case RecordSortKey::Kind: return std::to_string(static_cast<int>(r.kind)) + "|" + r.heading;
                }
                return std::string();
            };
            for (size_t i = 1; i < sorted.size(); ++i) {
                if (keysOf(sorted[i - 1]) == keysOf(sorted[i])) {
                    EXPECT_LT(sorted[i - 1].id, sorted[i].id)
                        << "key " << static_cast<int>(key) << " direction " << static_cast<int>(direction);
                }
            }
            // Sorting again changes nothing.
            std::vector<BookRecord> twice = sorted;
            SortRecords(twice, key, direction);
            for (size_t i = 0; i < sorted.size(); ++i)
                EXPECT_EQ(twice[i].id, sorted[i].id);
        }
}

// Sets the time zone for the life of the object.
class ScopedTimeZone {
public:
    // Saves TZ if set, then sets the new zone and calls tzset so later local-time conversions use
    // it.
    explicit ScopedTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    // Puts TZ back as it was, or removes it if it was unset, and calls tzset again so later tests
    // see the previous zone.
    ~ScopedTimeZone()
    {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    // Empty when TZ was unset at construction, which makes the destructor unset it instead of
    // writing a value.
    std::optional<std::string> old_;
};

TEST(RecordSort, CreationTimesAcrossClockChangesSortLikeTheirCalendarTimes)
{
    // Many records on each of a few days, among them the days the clock
    // goes forward and back, and times inside the hour that is skipped or
    // repeated; a few records alone on their day; stamps out of range.
    ScopedTimeZone berlin("Europe/Berlin");
    std::vector<BookRecord> records;
    int n = 0;
    auto add = [&](SystemTime t) {
        BookRecord r = MakeRecord("r" + std::to_string(n), "", RecordKind::Note, t);
        r.id = ++n;
        records.push_back(r);
    };
    // Four minutes per hour on each day, with seconds from hour % 7, so many records share a day
    // and differ by less than an hour.
    for (int day : {27, 28, 29})
        for (int hour = 0; hour < 24; ++hour)
            for (int minute : {0, 15, 30, 59})
                add(MakeTime(2021, 3, day, hour, minute, hour % 7));
    for (int day : {30, 31})
        for (int hour = 0; hour < 24; ++hour)
            for (int minute : {5, 45})
                add(MakeTime(2021, 10, day, hour, minute, 0));
    // Twelve records each alone on its day, one per month of 2022.
    for (int day = 1; day <= 12; ++day)
        add(MakeTime(2022, day, day, day, day, day));
    add(SystemTime {2021, 2, 0, 30, 10, 0, 0, 0}); // 30 February: carried over to March
    add(SystemTime {2021, 3, 0, 28, 25, 70, 0, 0}); // hour 25, minute 70
    add(MakeTime(1850, 1, 1));
    // Shuffled with a fixed seed, so the sort cannot profit from the order the records were made
    // in.
    std::shuffle(records.begin(), records.end(), std::mt19937(3));

    for (auto direction : kDirections) {
        // Returns positions into records and leaves records untouched; neighbours are checked
        // through those positions.
        const std::vector<size_t> order = SortedRecordOrder(records, RecordSortKey::Created, direction);
        ASSERT_EQ(order.size(), records.size());
        for (size_t i = 1; i < order.size(); ++i) {
            const BookRecord& a = records[order[i - 1]];
            const BookRecord& b = records[order[i]];
            const int64_t ta = ToCalendarTime(a.created), tb = ToCalendarTime(b.created);
            if (direction == SortDirection::Ascending) {
                ASSERT_LE(ta, tb) << i;
            } else {
                ASSERT_GE(ta, tb) << i;
            }
            // Wherever two records land on one calendar time, the smaller array position must come
            // first, in either direction.
            if (ta == tb) {
                ASSERT_LT(order[i - 1], order[i]) << "equal times keep their order, at " << i;
            }
        }
    }
}

TEST(RecordSort, OrdersOfTheFourKeys)
{
    CCorvaneDoc doc;
    BookGroup* g = AddGroup(doc, nullptr, "Группа");
    auto add = [&](const char* heading, const char* name, RecordKind kind, SystemTime created) {
        // Pushed straight into the array, bypassing AddRecord; only headings and names are checked
        // below.
        g->records.push_back(MakeRecord(heading, name, kind, created));
    };
    add("Петров", "Иван", RecordKind::Person, MakeTime(2005, 3, 1));
    add("Иванов", "Пётр", RecordKind::Company, MakeTime(1899, 12, 31)); // before 1900: the oldest
    add("Петров", "Алексей", RecordKind::Note, MakeTime(2001, 7, 7));
    add("Abbot", "Zed", RecordKind::Link, MakeTime(2009, 1, 1, 0, 0));
    add("abbot", "Ann", RecordKind::Person, MakeTime(1990, 1, 1));

    struct Case {
        RecordSortKey key;
        SortDirection direction;
        std::vector<std::string> headings;
        std::vector<std::string> names;
    };
    // Created ascending traced: 1899 Иванов, 1990 abbot, 2001 Петров Алексей, 2005 Петров Иван,
    // 2009 Abbot. For equal Петров headings the names decide, and in descending order they are
    // reversed too, Иван before Алексей.
    const Case cases[] = {
        {RecordSortKey::Created,
         SortDirection::Ascending,
         {"Иванов", "abbot", "Петров", "Петров", "Abbot"},
         {"Пётр", "Ann", "Алексей", "Иван", "Zed"}},
        {RecordSortKey::Created,
         SortDirection::Descending,
         {"Abbot", "Петров", "Петров", "abbot", "Иванов"},
         {"Zed", "Иван", "Алексей", "Ann", "Пётр"}},
        // Bytes in code-page order: upper-case Latin, lower-case Latin, Cyrillic.
        {RecordSortKey::Surname,
         SortDirection::Ascending,
         {"Abbot", "abbot", "Иванов", "Петров", "Петров"},
         {"Zed", "Ann", "Пётр", "Алексей", "Иван"}},
        {RecordSortKey::Surname,
         SortDirection::Descending,
         {"Петров", "Петров", "Иванов", "abbot", "Abbot"},
         {"Иван", "Алексей", "Пётр", "Ann", "Zed"}},
        {RecordSortKey::Name,
         SortDirection::Ascending,
         {"abbot", "Abbot", "Петров", "Петров", "Иванов"},
         {"Ann", "Zed", "Алексей", "Иван", "Пётр"}},
        {RecordSortKey::Name,
         SortDirection::Descending,
         {"Иванов", "Петров", "Петров", "Abbot", "abbot"},
         {"Пётр", "Иван", "Алексей", "Zed", "Ann"}},
        // Person (1) by heading, Company (2), Note (4), Link (7).
        {RecordSortKey::Kind,
         SortDirection::Ascending,
         {"abbot", "Петров", "Иванов", "Петров", "Abbot"},
         {"Ann", "Иван", "Пётр", "Алексей", "Zed"}},
        {RecordSortKey::Kind,
         SortDirection::Descending,
         {"Abbot", "Петров", "Иванов", "Петров", "abbot"},
         {"Zed", "Алексей", "Пётр", "Иван", "Ann"}},
    };
    // Each case starts from the same unsorted copy, so no case's result feeds the next.
    const std::vector<BookRecord> start = g->records;
    for (const auto& c : cases) {
        g->records = start;
        // The Kind rows trace as Person abbot then Петров, since lower-case Latin precedes
        // Cyrillic, then Company Иванов, Note Петров, Link Abbot.
        SortGroupRecords(doc, *g, c.key, c.direction);
        std::vector<std::string> names;
        for (const auto& r : g->records)
            names.push_back(Cp1251ToUtf8(r.name));
        EXPECT_EQ(Headings(*g), c.headings) << static_cast<int>(c.key) << "/" << static_cast<int>(c.direction);
        EXPECT_EQ(names, c.names) << static_cast<int>(c.key) << "/" << static_cast<int>(c.direction);
    }
}

TEST(RecordSort, GroupSortTellsObserversOnlyWhenTheOrderChangesAndIsWhatTheBookSaves)
{
    QuietDiagnostics quiet;
    CCorvaneDoc doc;
    BookGroup* g = AddGroup(doc, nullptr, "Люди");
    for (const char* h : {"Сидоров", "Антонов", "Борисов"})
        AddRecord(doc, g, RecordKind::Person, h);
    // Антонов is marked deleted but stays in the array, so the sort still places it.
    g->records[1].deleted = 1; // deleted records are sorted along, and never saved
    Recorder rec;
    doc.AddObserver(&rec);

    // Returns true because the order changed; observers hear one notice before the change and one
    // after.
    EXPECT_TRUE(SortGroupRecords(doc, *g, RecordSortKey::Surname, SortDirection::Ascending));
    EXPECT_EQ(Headings(*g, false), (std::vector<std::string> {"Антонов", "Борисов", "Сидоров"}));
    EXPECT_EQ(rec.aboutToChange, 1);
    EXPECT_EQ(rec.changed, (std::vector<BookGroup*> {g}));
    EXPECT_TRUE(doc.IsModified());

    doc.SetModified(false);
    // Sorting an already sorted group returns false, sends no notice and leaves the modified flag
    // cleared.
    EXPECT_FALSE(SortGroupRecords(doc, *g, RecordSortKey::Surname, SortDirection::Ascending));
    EXPECT_EQ(rec.changed.size(), 1u);
    EXPECT_FALSE(doc.IsModified());

    EXPECT_TRUE(SortGroupRecords(doc, *g, RecordSortKey::Surname, SortDirection::Descending));
    CCorvaneDoc loaded;
    // After the descending sort the saved book holds Сидоров then Борисов: the order is what is
    // written, and the deleted Антонов is not written.
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(doc), loaded));
    EXPECT_EQ(Headings(*loaded.Root()->children[0]), (std::vector<std::string> {"Сидоров", "Борисов"}));
    doc.RemoveObserver(&rec);
}

// ---- Deleting ----------------------------------------------------------------

TEST(RecordDelete, Questions)
{
    const std::string one = Cp("Удалить запись?");
    const std::string many = Cp("Удалить выделенные записи?");
    struct Case {
        size_t count;
        bool remNote, remMulti, focus;
        std::string expected;
    };
    // Zero records never ask. With focus, one record asks only if remNote is set and several only
    // if remMulti is set; in the rows without focus a question is asked whatever the flags.
    const Case cases[] = {
        {0, true, true, false, ""},     {1, true, false, true, one},  {1, false, true, true, ""},
        {1, false, false, false, one},  {2, false, true, true, many}, {2, true, false, true, ""},
        {3, false, false, false, many},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DeleteRecordsQuestion(c.count, c.remNote, c.remMulti, c.focus), c.expected)
            << c.count << c.remNote << c.remMulti << c.focus;
}

// Gives one answer to every question and remembers what was asked.
struct Answers : TreeQuestions {
    explicit Answers(Answer a = Answer::Yes) : answer(a) {}
    // Every question gets the same answer; asked keeps the texts in order so tests can check what,
    // and how often, was asked.
    Answer Ask(const Question& q) override
    {
        asked.push_back(q.text);
        return answer;
    }
    Answer answer;
    std::vector<std::string> asked;
};

// The first field switches copying to the trash on or off, as the tests below use it.
const DeleteSettings kUseTrash {true, true};
const DeleteSettings kNoTrash {false, true};

// Four notes whose info is "текст " plus the heading, the fourth already deleted, an optional
// trash group made after the group, and the modified flag cleared so each test sees only its own
// changes.
struct DeleteFixture {
    CCorvaneDoc doc;
    BookGroup* group;
    BookGroup* trash = nullptr;
    DeleteFixture(bool withTrash)
    {
        group = AddGroup(doc, nullptr, "Работа");
        for (const char* h : {"один", "два", "три", "четыре"})
            AddRecord(doc, group, RecordKind::Note, h).info = Cp("текст ") + Cp(h);
        group->records[3].deleted = 1;
        if (withTrash)
            trash = AddGroup(doc, nullptr, "Корзина", GroupType::Trash);
        doc.SetModified(false);
    }
};

TEST(RecordDelete, CopiesGoToTheTrashWithFreshIds)
{
    DeleteFixture f(true);
    Recorder rec;
    f.doc.AddObserver(&rec);
    Answers yes;
    const int32_t before = f.doc.nextId;
    // Position 3 is already deleted and 9 does not exist: both ignored.
    const auto r = DeleteRecords(f.doc, *f.group, {2, 0, 3, 9, 0}, kUseTrash, yes);
    EXPECT_TRUE(yes.asked.empty()); // the book has a trash
    EXPECT_EQ(r.deleted, 2u);
    EXPECT_EQ(r.copiedToTrash, 2u);
    EXPECT_FALSE(r.trashCreated);
    EXPECT_EQ(Headings(*f.group), (std::vector<std::string> {"два"}));
    // The copies land in the trash in the group's order, not the order of the list.
    EXPECT_EQ(Headings(*f.trash), (std::vector<std::string> {"один", "три"}));
    // group->records[0] is the deleted original, still in the array, so its info can be compared
    // with the copy.
    EXPECT_EQ(f.trash->records[0].info, f.group->records[0].info);
    // New ids follow on from nextId as it stood before the call.
    EXPECT_EQ(f.trash->records[0].id, before + 1);
    EXPECT_EQ(f.trash->records[1].id, before + 2);
    EXPECT_TRUE(f.doc.IsModified());
    // The trash is reported before the source group.
    EXPECT_EQ(rec.changed, (std::vector<BookGroup*> {f.trash, f.group}));
    f.doc.RemoveObserver(&rec);

    // Deleting inside the trash, or a group below it, copies nothing again.
    BookGroup* inner = AddGroup(f.doc, f.trash, "Старое");
    AddRecord(f.doc, inner, RecordKind::Person, "Внутри");
    // Deleting "один" inside the trash marks it deleted and copies nothing.
    EXPECT_EQ(DeleteRecords(f.doc, *f.trash, {0}, kUseTrash, yes).copiedToTrash, 0u);
    const auto inside = DeleteRecords(f.doc, *inner, {0}, kUseTrash, yes);
    EXPECT_EQ(inside.deleted, 1u);
    EXPECT_EQ(inside.copiedToTrash, 0u);
    EXPECT_EQ(Headings(*f.trash), (std::vector<std::string> {"три"}));
    // Two records remain in the trash array; only "три" is live.
    EXPECT_EQ(f.trash->records.size(), 2u);
}

TEST(RecordDelete, WithoutTrashTheAnswerDecides)
{
    {
        DeleteFixture f(false);
        Answers yes;
        // Pins the current time, so the new trash group's creation time can be checked exactly.
        FixedClock clock(MakeTime(2026, 12, 12, 9, 0));
        ScopedClock use(clock);
        const auto r = DeleteRecords(f.doc, *f.group, {1}, kUseTrash, yes);
        // With no trash in the book, the only question is whether to create one.
        EXPECT_EQ(yes.asked, (std::vector<std::string> {Str(IDS_CREATE_TRASH)}));
        EXPECT_TRUE(r.trashCreated);
        BookGroup* trash = f.doc.Slot(SpecialSlot::Trash);
        ASSERT_NE(trash, nullptr);
        // The new trash becomes the last child of the root and fills the trash slot.
        EXPECT_EQ(trash, f.doc.Root()->children.back().get());
        EXPECT_EQ(trash->type, GroupType::Trash);
        EXPECT_EQ(trash->name, Str(IDS_TRASH_NAME));
        EXPECT_EQ(trash->created, MakeTime(2026, 12, 12, 9, 0));
        EXPECT_EQ(Headings(*trash), (std::vector<std::string> {"два"}));
        EXPECT_EQ(Headings(*f.group), (std::vector<std::string> {"один", "три"}));
        // No id is shared among the groups and records after a group and a copy were added.
        std::set<int32_t> ids;
        f.doc.ForEachGroup([&](BookGroup& g) {
            EXPECT_TRUE(ids.insert(g.id).second);
            for (const auto& rr : g.records)
                EXPECT_TRUE(ids.insert(rr.id).second);
        });
    }
    {
        DeleteFixture f(false);
        Answers no(Answer::No);
        // Answering No still deletes all three records; only the trash and the copies are skipped.
        const auto r = DeleteRecords(f.doc, *f.group, {0, 1, 2}, kUseTrash, no);
        EXPECT_EQ(no.asked.size(), 1u);
        EXPECT_FALSE(r.trashCreated);
        EXPECT_EQ(r.copiedToTrash, 0u);
        EXPECT_EQ(r.deleted, 3u);
        EXPECT_EQ(f.doc.Slot(SpecialSlot::Trash), nullptr);
        EXPECT_EQ(f.doc.Root()->children.size(), 1u);
        EXPECT_TRUE(Headings(*f.group).empty());
        EXPECT_TRUE(f.doc.IsModified());
    }
}

TEST(RecordDelete, UseTrashOffNeitherAsksNorCopies)
{
    for (bool withTrash : {false, true}) {
        DeleteFixture f(withTrash);
        Answers yes;
        // With trash use off there is no question and no copy, whether or not the book has a
        // trash.
        const auto r = DeleteRecords(f.doc, *f.group, {0}, kNoTrash, yes);
        EXPECT_TRUE(yes.asked.empty());
        EXPECT_EQ(r.deleted, 1u);
        EXPECT_EQ(r.copiedToTrash, 0u);
        if (f.trash) {
            EXPECT_TRUE(f.trash->records.empty());
        } else {
            EXPECT_EQ(f.doc.Slot(SpecialSlot::Trash), nullptr);
        }
    }
}

TEST(RecordDelete, NothingSelectedChangesNothing)
{
    DeleteFixture f(true);
    Answers yes;
    // Nothing valid remains to delete, so no question is asked and the modified flag stays
    // cleared.
    const auto r = DeleteRecords(f.doc, *f.group, {3, 42}, kUseTrash, yes); // a deleted record, a bad position
    EXPECT_TRUE(yes.asked.empty());
    EXPECT_EQ(r.deleted, 0u);
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_TRUE(f.trash->records.empty());
}

// ---- Clipboard ---------------------------------------------------------------

std::set<int32_t> AllIds(const CCorvaneDoc& doc)
{
    std::set<int32_t> ids;
    doc.ForEachGroup([&](BookGroup& g) {
        ids.insert(g.id);
        for (const auto& r : g.records)
            ids.insert(r.id);
    });
    return ids;
}

// Counts one for each group plus its records, walking the same groups as AllIds, so the two sizes
// agree only when all ids are distinct.
size_t CountIds(const CCorvaneDoc& doc)
{
    size_t n = 0;
    doc.ForEachGroup([&](BookGroup& g) { n += 1 + g.records.size(); });
    return n;
}

TEST(RecordClipboard, CopyThenPasteIntoTwoBooksRepeatedly)
{
    QuietDiagnostics quiet;
    CCorvaneDoc a, b;
    BookGroup* from = AddGroup(a, nullptr, "Источник");
    for (const char* h : {"первая", "вторая", "третья"})
        AddRecord(a, from, RecordKind::Person, h, "имя").phone = "123";
    from->records[1].deleted = 1;
    a.SetModified(false);
    BookGroup* to = AddGroup(b, nullptr, "Цель");
    AddRecord(b, to, RecordKind::Note, "своя");
    b.nextId = 2; // b's ids overlap a's: pasting must not reuse them
    b.SetModified(false);

    RecordClipboard clipboard;
    clipboard.push_back(BookRecord {}); // emptied by the copy
    // Position 1 is deleted and skipped; the clipboard keeps the group order, not the order of the
    // list.
    EXPECT_EQ(CopyRecords(a, *from, {2, 1, 0}, clipboard), 2u);
    ASSERT_EQ(clipboard.size(), 2u);
    EXPECT_EQ(Cp1251ToUtf8(clipboard[0].heading), "первая"); // list order
    EXPECT_EQ(Cp1251ToUtf8(clipboard[1].heading), "третья");
    EXPECT_EQ(clipboard[0].phone, "123");
    // The clipboard copies carry ids other than those of the records they came from.
    EXPECT_NE(clipboard[0].id, from->records[0].id);
    EXPECT_NE(clipboard[1].id, from->records[2].id);
    EXPECT_FALSE(a.IsModified()); // copying changes no record
    EXPECT_EQ(Headings(*from), (std::vector<std::string> {"первая", "третья"}));

    Recorder rec;
    b.AddObserver(&rec);
    const PasteResult p1 = PasteRecords(b, *to, clipboard);
    const PasteResult p2 = PasteRecords(b, *to, clipboard);
    EXPECT_EQ(p1.count, 2u);
    EXPECT_EQ(p2.count, 2u);
    // Each paste appends the whole clipboard to the end of the group.
    EXPECT_EQ(Headings(*to), (std::vector<std::string> {"своя", "первая", "третья", "первая", "третья"}));
    // firstId is the id given to the first pasted record.
    EXPECT_EQ(p1.firstId, to->records[1].id);
    EXPECT_EQ(p2.firstId, to->records[3].id);
    EXPECT_EQ(AllIds(b).size(), CountIds(b)) << "every id of the book is unique";
    // The pasted ids lie above the 2 that nextId was set to.
    EXPECT_GT(to->records[1].id, 2);
    EXPECT_TRUE(b.IsModified());
    EXPECT_EQ(rec.changed, (std::vector<BookGroup*> {to, to}));
    b.RemoveObserver(&rec);

    // Back into the source book too; the clipboard is unchanged.
    EXPECT_EQ(PasteRecords(a, *from, clipboard).count, 2u);
    EXPECT_EQ(AllIds(a).size(), CountIds(a));
    EXPECT_EQ(clipboard.size(), 2u);

    // Not into the root, nor into an RTF group.
    BookGroup* rtf = AddGroup(b, nullptr, "RTF", GroupType::RtfNote);
    b.SetModified(false);
    EXPECT_EQ(PasteRecords(b, *b.Root(), clipboard).count, 0u);
    EXPECT_EQ(PasteRecords(b, *rtf, clipboard).count, 0u);
    EXPECT_TRUE(b.Root()->records.empty());
    EXPECT_TRUE(rtf->records.empty());
    EXPECT_FALSE(b.IsModified());

    // The pasted records are saved like any other.
    CCorvaneDoc loaded;
    ASSERT_TRUE(LoadBookFromMemory(SerializeBook(b), loaded));
    EXPECT_EQ(Headings(*loaded.Root()->children[0]),
              (std::vector<std::string> {"своя", "первая", "третья", "первая", "третья"}));
}

TEST(RecordClipboard, CutMarksTheRecordsDeletedWithoutTrash)
{
    CCorvaneDoc doc;
    BookGroup* g = AddGroup(doc, nullptr, "Группа");
    BookGroup* trash = AddGroup(doc, nullptr, "Корзина", GroupType::Trash);
    BookGroup* other = AddGroup(doc, nullptr, "Другая");
    for (const char* h : {"a", "b", "c"})
        AddRecord(doc, g, RecordKind::Link, h);
    doc.SetModified(false);
    RecordClipboard clipboard;
    // Cut marks the records deleted and copies nothing to the trash, although the book has one.
    EXPECT_EQ(CutRecords(doc, *g, {0, 2}, clipboard), 2u);
    EXPECT_EQ(Headings(*g), (std::vector<std::string> {"b"}));
    EXPECT_TRUE(trash->records.empty());
    EXPECT_TRUE(doc.IsModified());
    const PasteResult p = PasteRecords(doc, *other, clipboard);
    EXPECT_EQ(Headings(*other), (std::vector<std::string> {"a", "c"}));
    EXPECT_EQ(p.firstId, other->records[0].id);
    EXPECT_EQ(AllIds(doc).size(), CountIds(doc));

    // Cutting nothing leaves the book as it is, and empties the clipboard.
    doc.SetModified(false);
    // Position 0 was cut before and is now deleted, so nothing is cut; the clipboard is still
    // emptied.
    EXPECT_EQ(CutRecords(doc, *g, {0}, clipboard), 0u); // already deleted
    EXPECT_TRUE(clipboard.empty());
    EXPECT_FALSE(doc.IsModified());
}

// ---- Dragging ----------------------------------------------------------------

TEST(RecordDrag, WhereRecordsMayBeDropped)
{
    CCorvaneDoc doc;
    BookGroup* source = AddGroup(doc, nullptr, "Источник");
    BookGroup* child = AddGroup(doc, source, "Дочерняя");
    BookGroup* rtf = AddGroup(doc, nullptr, "RTF", GroupType::RtfNote);
    BookGroup* trash = AddGroup(doc, nullptr, "Корзина", GroupType::Trash);
    BookGroup* notes = AddGroup(doc, nullptr, "Заметки", GroupType::Notes);
    // Shift chooses Move and otherwise Copy; the same group, the root, an RTF group and no group
    // refuse any drop, while a child, the parent, a trash and a notes group accept one.
    for (bool shift : {false, true}) {
        const DropEffect allowed = shift ? DropEffect::Move : DropEffect::Copy;
        EXPECT_EQ(RecordDropEffect(*source, source, shift), DropEffect::None);
        EXPECT_EQ(RecordDropEffect(*source, doc.Root(), shift), DropEffect::None);
        EXPECT_EQ(RecordDropEffect(*source, rtf, shift), DropEffect::None);
        EXPECT_EQ(RecordDropEffect(*source, nullptr, shift), DropEffect::None);
        EXPECT_EQ(RecordDropEffect(*source, child, shift), allowed);
        EXPECT_EQ(RecordDropEffect(*source, trash, shift), allowed);
        EXPECT_EQ(RecordDropEffect(*source, notes, shift), allowed);
        EXPECT_EQ(RecordDropEffect(*child, source, shift), allowed);
    }
    EXPECT_EQ(Cp1251ToUtf8(Str(IDS_DRAG_RECORDS)),
              "Копирование записей (если нажата кнопка Shift, то перемещение записей)");
}

TEST(RecordDrag, CopyAndMove)
{
    CCorvaneDoc doc;
    BookGroup* source = AddGroup(doc, nullptr, "Источник");
    BookGroup* target = AddGroup(doc, nullptr, "Цель");
    BookGroup* rtf = AddGroup(doc, nullptr, "RTF", GroupType::RtfNote);
    for (const char* h : {"a", "b", "c", "d"})
        AddRecord(doc, source, RecordKind::Company, h);
    source->records[1].deleted = 1;
    doc.SetModified(false);

    // Refused targets and a cancelled drag change nothing at all.
    EXPECT_EQ(DropRecords(doc, *source, {0}, doc, *source, DropEffect::Copy), 0u);
    EXPECT_EQ(DropRecords(doc, *source, {0}, doc, *rtf, DropEffect::Move), 0u);
    EXPECT_EQ(DropRecords(doc, *source, {0}, doc, *doc.Root(), DropEffect::Move), 0u);
    EXPECT_EQ(DropRecords(doc, *source, {0}, doc, *target, DropEffect::None), 0u);
    EXPECT_EQ(DropRecords(doc, *source, {0}, doc, *target, DropEffect::Link), 0u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Headings(*source), (std::vector<std::string> {"a", "c", "d"}));

    // Position 1 is deleted, so only "a" and "c" are copied; the source keeps them.
    EXPECT_EQ(DropRecords(doc, *source, {0, 1, 2}, doc, *target, DropEffect::Copy), 2u);
    EXPECT_EQ(Headings(*target), (std::vector<std::string> {"a", "c"}));
    EXPECT_EQ(Headings(*source), (std::vector<std::string> {"a", "c", "d"}));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(AllIds(doc).size(), CountIds(doc));

    // Moved records join the target in the group's order, c before d, though the list named 3
    // first.
    EXPECT_EQ(DropRecords(doc, *source, {3, 2}, doc, *target, DropEffect::Move), 2u);
    EXPECT_EQ(Headings(*target), (std::vector<std::string> {"a", "c", "c", "d"}));
    EXPECT_EQ(Headings(*source), (std::vector<std::string> {"a"}));
    EXPECT_EQ(AllIds(doc).size(), CountIds(doc));
}

TEST(RecordDrag, OntoAGroupOfAnotherBook)
{
    CCorvaneDoc a, b;
    BookGroup* source = AddGroup(a, nullptr, "Источник");
    AddRecord(a, source, RecordKind::Person, "Кто-то");
    BookGroup* target = AddGroup(b, nullptr, "Цель");
    a.SetModified(false);
    Recorder ra, rb;
    a.AddObserver(&ra);
    b.AddObserver(&rb);
    EXPECT_EQ(DropRecords(a, *source, {0}, b, *target, DropEffect::Move), 1u);
    EXPECT_EQ(Headings(*target), (std::vector<std::string> {"Кто-то"}));
    // The moved record takes the target book's next id, as deleting takes new ids from nextId
    // above.
    EXPECT_EQ(target->records[0].id, b.nextId); // a fresh id of the target book
    EXPECT_TRUE(Headings(*source).empty());
    EXPECT_TRUE(a.IsModified());
    EXPECT_TRUE(b.IsModified());
    // Each book notifies only its own observers, about its own group.
    EXPECT_EQ(ra.changed, (std::vector<BookGroup*> {source}));
    EXPECT_EQ(rb.changed, (std::vector<BookGroup*> {target}));
    a.RemoveObserver(&ra);
    b.RemoveObserver(&rb);
}

// ---- Look of a row -----------------------------------------------------------

TEST(RecordRow, PreviewText)
{
    const std::string dots(26, '.');
    struct Case {
        std::string info, preview, measure;
    };
    // Up to three lines are shown; if any text follows the third line, 26 dots are added to the
    // preview but not to the text used for measuring. A bare "\n" also ends a line, and a trailing
    // "\r\n" after the third line counts as more text.
    const Case cases[] = {
        {"", "", ""},
        {"one", "one", "one"},
        {"one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree"},
        {"one\r\ntwo\r\nthree\r\nfour", "one\r\ntwo\r\nthree" + dots, "one\r\ntwo\r\nthree"},
        {"one\r\ntwo\r\nthree\r\nfour\r\nfive", "one\r\ntwo\r\nthree" + dots, "one\r\ntwo\r\nthree"},
        {"a\nb\nc\nd", "a\nb\nc" + dots, "a\nb\nc"},
        {"\r\n\r\n\r\nfourth", "\r\n\r\n" + dots, "\r\n\r\n"},
        {"one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree" + dots, "one\r\ntwo\r\nthree"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RecordPreviewText(c.info), c.preview) << c.info;
        EXPECT_EQ(RecordPreviewMeasureText(c.info), c.measure) << c.info;
    }
}

TEST(RecordRow, IconsAndColours)
{
    const RecordListColours defaults;
    EXPECT_EQ(defaults.person, 0xD4FFFFu);
    EXPECT_EQ(defaults.company, 0xD0FDCCu);
    EXPECT_EQ(defaults.note, 0xFFE3FFu);
    EXPECT_EQ(defaults.link, 0xFFEBD9u);
    EXPECT_EQ(defaults.noteText, 0u);

    RecordListColours mine;
    mine.person = 1;
    mine.company = 2;
    mine.note = 3;
    mine.link = 4;
    const struct {
        RecordKind kind;
        int icon;
        uint32_t colour;
    } cases[] = {{RecordKind::Person, 1, 1},
                 {RecordKind::Company, 2, 2},
                 {RecordKind::Note, 3, 3},
                 {RecordKind::Link, 4, 4},
                 {static_cast<RecordKind>(3), 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(RecordIconIndex(c.kind), c.icon);
        EXPECT_EQ(RecordRowColour(c.kind, mine), c.colour);
    }
    // With the default colours, 0xD0FDCC equals ColourRef(204, 253, 208): the low byte, 0xCC, is
    // the first argument and the high byte, 0xD0, the last.
    EXPECT_EQ(RecordRowColour(RecordKind::Company), ColourRef(204, 253, 208));
}

} // namespace
