/*
 * Carries out the records-list operations on a group's record array. Sorting builds one RecordKey
 * per record up front (MakeKeys, using CalendarTimes to cache local-time conversions per day for
 * the creation key), stable-sorts an index order and moves the records only when that order is not
 * the identity. Deleting, cutting and dragging turn the selection into sorted, unique live
 * positions. They append fresh-id copies first and only then mark the originals deleted, so no
 * position ever shifts. Changes to a book's groups go through ChangeRecords of the document that
 * holds the group.
 */
#include "records/recordops.h"

#include "base/strings.h"
#include "base/text.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace corvane {
namespace {

// The sort key of one record, computed once before sorting.
struct RecordKey {
    // Filled only for the Created key; it stays 0 otherwise, so it never decides the order for the
    // other keys.
    int64_t time = 0;
    int32_t kind = 0;
    uint64_t prefix = 0; // the first eight bytes of `first`, zero-padded
    // Views into the records' own strings: the keys are valid only while the records vector is
    // unchanged, which is why the sort computes its whole order before any record moves.
    std::string_view first;
    std::string_view second;
};

// The first eight bytes as one number that compares like them: different
// prefixes order two texts as their bytes do; equal ones leave it open.
uint64_t Prefix(std::string_view text)
{
    // Big-endian packing with zero padding: "Ab" gives 0x4162000000000000, which is below the
    // packed value of "Abc", as the bytes order them.
    uint64_t p = 0;
    for (size_t i = 0; i < 8; ++i)
        p = (p << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return p;
}

// Decides field by field, in this order: time, kind, packed prefix, then full bytes. The full byte
// comparison runs only when the first eight bytes are equal. Keys that are equal in every field
// return 0, and the stable sort then keeps array order.
int CompareKeys(const RecordKey& a, const RecordKey& b)
{
    if (a.time != b.time)
        return a.time < b.time ? -1 : 1;
    if (a.kind != b.kind)
        return a.kind < b.kind ? -1 : 1;
    if (a.prefix != b.prefix)
        return a.prefix < b.prefix ? -1 : 1;
    if (int c = CompareBytes(a.first, b.first))
        return c;
    return CompareBytes(a.second, b.second);
}

// Gregorian rule, month 1 to 12 required: February has 29 days in 2000 and 28 in 1900.
int RealMonthLength(int year, int month)
{
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    return lengths[month - 1];
}

// ToCalendarTime for many stamps, each converted once. Converting a local
// time goes through the time zone rules and is slow. Records made together
// (an import, a file catalogue) share their day: within a day whose clock
// does not change (86,400 seconds from its midnight to the next) a time is
// its midnight plus the seconds of the day, so such a day is converted once
// for all its records. A day with one record, a day whose clock changes and
// a stamp with fields out of range take the full conversion.
class CalendarTimes {
public:
    // Counts the regular creation stamps per day, so Of knows which days hold two or more records
    // and are worth caching.
    explicit CalendarTimes(const std::vector<BookRecord>& records)
    {
        for (const auto& r : records)
            if (Regular(r.created))
                ++perDay_[DayKey(r.created)].count;
    }

    int64_t Of(const SystemTime& t)
    {
        // Stamps before 1900 all map to 0, so they sort as the oldest.
        if (t.year < 1900)
            return 0;
        if (!Regular(t))
            return ToCalendarTime(t);
        Day& day = perDay_[DayKey(t)];
        // A day with fewer than two stamps would cost two conversions (midnight and the next
        // midnight) to save one, so it takes the direct conversion instead.
        if (day.count < 2)
            return ToCalendarTime(t);
        // The first stamp of a shared day converts its midnight and the following midnight once;
        // later stamps of that day reuse the cached result.
        if (!day.known) {
            SystemTime midnight;
            midnight.year = t.year;
            midnight.month = t.month;
            midnight.day = t.day;
            SystemTime next = midnight;
            ++next.day; // the conversion carries a day past the month's end over
            day.midnight = ToCalendarTime(midnight);
            // A day on which the clock moves forward one hour spans 82,800 seconds; it is not
            // steady, and its stamps take the full conversion.
            day.steady = ToCalendarTime(next) - day.midnight == 86400;
            day.known = true;
        }
        if (!day.steady)
            return ToCalendarTime(t);
        // Example: 14:20:05 gives midnight plus 14·3600 + 20·60 + 5 = 51,605 seconds.
        return day.midnight + t.hour * 3600 + t.minute * 60 + t.second;
    }

private:
    struct Day {
        size_t count = 0;
        bool known = false;
        bool steady = false;
        int64_t midnight = 0;
    };

    static bool Regular(const SystemTime& t)
    {
        return t.year >= 1900 && t.month >= 1 && t.month <= 12 && t.day >= 1
               && t.day <= RealMonthLength(t.year, t.month) && t.hour <= 23 && t.minute <= 59 && t.second <= 59;
    }
    // Day in the low five bits (1 to 31), month in the next four, year above them: 6 March 2005
    // gives 2005·512 + 3·32 + 6 = 1,026,662.
    static uint32_t DayKey(const SystemTime& t) { return (uint32_t {t.year} << 9) | (uint32_t {t.month} << 5) | t.day; }

    std::unordered_map<uint32_t, Day> perDay_;
};

std::vector<RecordKey> MakeKeys(const std::vector<BookRecord>& records, RecordSortKey key)
{
    std::vector<RecordKey> keys(records.size());
    // Built only for the Created key, so the other keys pay nothing for the per-day counting.
    std::optional<CalendarTimes> times;
    if (key == RecordSortKey::Created)
        times.emplace(records);
    for (size_t i = 0; i < records.size(); ++i) {
        const BookRecord& r = records[i];
        RecordKey& k = keys[i];
        switch (key) {
        case RecordSortKey::Created:
            k.time = times->Of(r.created); // 0 below the year 1900
            break;
        case RecordSortKey::Surname:
            k.first = r.heading;
            k.second = r.name;
            break;
        case RecordSortKey::Name:
            k.first = r.name;
            k.second = r.heading;
            break;
        // No second text here, so records of the same kind and heading keep their array order.
        case RecordSortKey::Kind:
            k.kind = static_cast<int32_t>(r.kind);
            k.first = r.heading;
            break;
        }
        // For Created, `first` is empty, so the prefix is 0 and only the time and array order
        // decide.
        k.prefix = Prefix(k.first);
    }
    return keys;
}

// Sorted, unique positions inside the array.
std::vector<size_t> Positions(const RecordSelection& selection, size_t size)
{
    // Out-of-range positions are dropped, then sort and unique make a position that is listed
    // twice act once.
    std::vector<size_t> p;
    p.reserve(selection.size());
    for (size_t i : selection)
        if (i < size)
            p.push_back(i);
    std::sort(p.begin(), p.end());
    p.erase(std::unique(p.begin(), p.end()), p.end());
    return p;
}

std::vector<size_t> LivePositions(const BookGroup& group, const RecordSelection& selection)
{
    std::vector<size_t> p = Positions(selection, group.records.size());
    // Positions of records already deleted are dropped, so they are neither copied nor counted.
    p.erase(std::remove_if(p.begin(), p.end(), [&](size_t i) { return group.records[i].deleted != 0; }), p.end());
    return p;
}

// The id comes from the document passed in (the target book when pasting or dropping). The deleted
// flag is cleared so that a copy is always live.
BookRecord FreshCopy(const BookRecord& r, CCorvaneDoc& doc)
{
    BookRecord copy = r;
    copy.id = doc.NextId();
    copy.deleted = 0;
    return copy;
}

void MarkDeleted(CCorvaneDoc& doc, BookGroup& group, const std::vector<size_t>& positions)
{
    if (positions.empty())
        return;
    // All positions are flagged inside a single ChangeRecords call rather than one call per
    // record.
    doc.ChangeRecords(&group, [&] {
        for (size_t i : positions)
            group.records[i].deleted = 1;
    });
}

// Returns the position of the third '\n', or npos when there are fewer than three: "a\nb\nc\nd"
// gives 5.
size_t ThirdLineBreak(const std::string& info)
{
    size_t pos = std::string::npos;
    size_t from = 0;
    for (int n = 0; n < 3; ++n) {
        pos = info.find('\n', from);
        if (pos == std::string::npos)
            return pos;
        from = pos + 1;
    }
    return pos;
}

} // namespace

// ---- Sorting -------------------------------------------------------------------

std::vector<size_t> SortedRecordOrder(const std::vector<BookRecord>& records, RecordSortKey key,
                                      SortDirection direction)
{
    // Keys are computed once, and the comparators only index into them.
    const std::vector<RecordKey> keys = MakeKeys(records, key);
    std::vector<size_t> order(records.size());
    std::iota(order.begin(), order.end(), size_t {0});
    // The descending comparator reverses the comparison instead of reversing the ascending result,
    // so equal keys keep their array order in both directions.
    if (direction == SortDirection::Ascending)
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b]) > 0; });
    return order;
}

namespace {
bool IsIdentity(const std::vector<size_t>& order)
{
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] != i)
            return false;
    return true;
}

// Builds the new array by moving each record out of its old slot. The old array holds moved-from
// records until it is replaced.
void ApplyOrder(std::vector<BookRecord>& records, const std::vector<size_t>& order)
{
    std::vector<BookRecord> sorted;
    sorted.reserve(records.size());
    for (size_t i : order)
        sorted.push_back(std::move(records[i]));
    records = std::move(sorted);
}
} // namespace

void SortRecords(std::vector<BookRecord>& records, RecordSortKey key, SortDirection direction)
{
    const std::vector<size_t> order = SortedRecordOrder(records, key, direction);
    // An order that is already sorted leaves the array untouched.
    if (!IsIdentity(order))
        ApplyOrder(records, order);
}

bool SortGroupRecords(CCorvaneDoc& doc, BookGroup& group, RecordSortKey key, SortDirection direction)
{
    const std::vector<size_t> order = SortedRecordOrder(group.records, key, direction);
    // Returning before ChangeRecords means observers are not told and the book stays unmodified.
    if (IsIdentity(order))
        return false;
    doc.ChangeRecords(&group, [&] { ApplyOrder(group.records, order); });
    return true;
}

// ---- Deleting ------------------------------------------------------------------

std::string DeleteRecordsQuestion(size_t selectedCount, bool remNote, bool remMulti, bool listHasFocus)
{
    // Example: three records selected, remMulti off, list focused gives an empty text, so no
    // question is asked.
    if (selectedCount == 0)
        return std::string();
    if (selectedCount == 1)
        return (remNote || !listHasFocus) ? Str(IDS_DELETE_RECORD) : std::string();
    return (remMulti || !listHasFocus) ? Str(IDS_DELETE_RECORDS) : std::string();
}

DeleteRecordsResult DeleteRecords(CCorvaneDoc& doc, BookGroup& group, const RecordSelection& selection,
                                  const DeleteSettings& settings, TreeQuestions& questions)
{
    DeleteRecordsResult result;
    const std::vector<size_t> positions = LivePositions(group, selection);
    if (positions.empty())
        return result;

    // Read before EnsureTrash, so trashCreated is true only when this call created the trash.
    const bool hadTrash = doc.Slot(SpecialSlot::Trash) != nullptr;
    BookGroup* trash = EnsureTrash(doc, settings, questions);
    result.trashCreated = trash && !hadTrash;

    // Records deleted inside the trash (or a group below it) are not copied
    // into the trash again.
    if (settings.useTrash && trash && !IsInsideTrash(doc, group)) {
        // The copies are taken before MarkDeleted flags the originals.
        doc.ChangeRecords(trash, [&] {
            for (size_t i : positions)
                trash->records.push_back(FreshCopy(group.records[i], doc));
        });
        result.copiedToTrash = positions.size();
    }

    MarkDeleted(doc, group, positions);
    result.deleted = positions.size();
    return result;
}

// ---- Record clipboard ----------------------------------------------------------

size_t CopyRecords(CCorvaneDoc& doc, const BookGroup& group, const RecordSelection& selection,
                   RecordClipboard& clipboard)
{
    // The clipboard is emptied even when no live record is selected; the result is then 0 and an
    // empty clipboard.
    clipboard.clear();
    for (size_t i : LivePositions(group, selection))
        clipboard.push_back(FreshCopy(group.records[i], doc));
    return clipboard.size();
}

size_t CutRecords(CCorvaneDoc& doc, BookGroup& group, const RecordSelection& selection, RecordClipboard& clipboard)
{
    const size_t count = CopyRecords(doc, group, selection, clipboard);
    // The group has not changed since the copy, so the positions are recomputed to the same list.
    MarkDeleted(doc, group, LivePositions(group, selection));
    return count;
}

PasteResult PasteRecords(CCorvaneDoc& doc, BookGroup& target, const RecordClipboard& clipboard)
{
    PasteResult result;
    if (target.type == GroupType::Root || target.type == GroupType::RtfNote)
        return result;
    // Checked first so that a clipboard holding only deleted records never reaches ChangeRecords.
    const bool any = std::any_of(clipboard.begin(), clipboard.end(), [](const BookRecord& r) { return r.IsLive(); });
    if (!any)
        return result;
    doc.ChangeRecords(&target, [&] {
        for (const BookRecord& r : clipboard) {
            if (!r.IsLive())
                continue;
            target.records.push_back(FreshCopy(r, doc));
            // The post-increment tests the old count, so only the first appended copy sets
            // firstId.
            if (result.count++ == 0)
                result.firstId = target.records.back().id;
        }
    });
    return result;
}

// ---- Dragging ------------------------------------------------------------------

size_t DropRecords(CCorvaneDoc& sourceDoc, BookGroup& source, const RecordSelection& selection, CCorvaneDoc& targetDoc,
                   BookGroup& target, DropEffect effect)
{
    // Any effect other than Copy or Move, or a target RecordDropEffect rejects, returns 0 before
    // anything changes.
    if ((effect != DropEffect::Copy && effect != DropEffect::Move)
        || RecordDropEffect(source, &target, false) == DropEffect::None)
        return 0;
    const std::vector<size_t> positions = LivePositions(source, selection);
    if (positions.empty())
        return 0;
    // Copies take ids from targetDoc. The source is flagged afterwards, through sourceDoc.
    targetDoc.ChangeRecords(&target, [&] {
        for (size_t i : positions)
            target.records.push_back(FreshCopy(source.records[i], targetDoc));
    });
    if (effect == DropEffect::Move)
        MarkDeleted(sourceDoc, source, positions);
    return positions.size();
}

// ---- Look of a row -------------------------------------------------------------

std::string RecordPreviewMeasureText(const std::string& info)
{
    // "a\r\nb\r\nc\r\nd" is cut at the third '\n', leaving "a\r\nb\r\nc\r". The trailing '\r' is
    // then removed, giving "a\r\nb\r\nc".
    const size_t cut = ThirdLineBreak(info);
    if (cut == std::string::npos)
        return info;
    std::string text = info.substr(0, cut);
    if (!text.empty() && text.back() == '\r')
        text.pop_back();
    return text;
}

std::string RecordPreviewText(const std::string& info)
{
    // Dots are added only when info has at least three line breaks; shorter text is returned
    // whole.
    if (ThirdLineBreak(info) == std::string::npos)
        return info;
    return RecordPreviewMeasureText(info) + std::string(26, '.');
}

int RecordIconIndex(RecordKind kind)
{
    // The returned numbers are positions in the list's image list; 0 covers values outside the
    // enum.
    switch (kind) {
    case RecordKind::Person: return 1;
    case RecordKind::Company: return 2;
    case RecordKind::Note: return 3;
    case RecordKind::Link: return 4;
    }
    return 0;
}

uint32_t RecordRowColour(RecordKind kind, const RecordListColours& colours)
{
    // Any value outside the four kinds falls through to 0 (black).
    switch (kind) {
    case RecordKind::Person: return colours.person;
    case RecordKind::Company: return colours.company;
    case RecordKind::Note: return colours.note;
    case RecordKind::Link: return colours.link;
    }
    return 0;
}

} // namespace corvane
