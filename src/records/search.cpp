/*
 * Finds the live records and groups under a scope group whose texts contain a search text, then
 * sorts the rows by one column. Search walks the tree depth first without recursion and hands each
 * group to a Walker. The Walker tests the record fields and the group name with one TextMatcher,
 * applies the type filter and appends SearchRows. Each group's path text is built once, when that
 * group gives its first row, and its rows share it by index. The results keep the book's id
 * generation, so ResolveSearchRow can refuse rows made before a renumbering.
 */
#include "records/search.h"

#include "book/grouptree.h"
#include "base/text.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace corvane {
namespace {

struct EntryName {
    const char* text; // UTF-8 here, Windows-1251 once converted
    const char* alias;
};
// Indexed by SearchEntry value, so the order must follow the enum; SearchEntryText,
// ParseSearchEntry and the type sort all rely on it.
constexpr EntryName kEntries[kSearchEntryCount] = {
    {"Человек", "person"}, {"Организация", "company"}, {"Заметка", "note"},
    {"Ссылка", "link"},    {"Файл", "file"},           {"Событие", "event"},
    {"Группа", "group"},   {"Группа RTF", "rtf"},      {"Корневая группа", "root"},
    {"Корзина", "trash"},
};

// Converts each entry text once, on first use, and keeps the array for the program's life, so
// callers may hold the returned references. Slot kSearchEntryCount is the fallback for any value
// outside the table, None included.
const std::array<std::string, kSearchEntryCount + 1>& EntryTexts()
{
    static const std::array<std::string, kSearchEntryCount + 1> texts = [] {
        std::array<std::string, kSearchEntryCount + 1> t;
        for (int i = 0; i < kSearchEntryCount; ++i)
            t[static_cast<size_t>(i)] = Cp(kEntries[i].text);
        return t; // the last one stays empty: the text of None
    }();
    return texts;
}

// The type of a record row, decided by its kind.
SearchEntry RecordType(const BookRecord& r)
{
    switch (r.kind) {
    case RecordKind::Person: return SearchEntry::Person;
    case RecordKind::Company: return SearchEntry::Company;
    case RecordKind::Note: return SearchEntry::Note;
    // A link whose info is empty is shown and filtered as a file, not as a link.
    case RecordKind::Link: return r.info.empty() ? SearchEntry::File : SearchEntry::Link;
    }
    // Any other kind value becomes None unless it is 5, and the Walker never filters a None row
    // away.
    if (static_cast<int32_t>(r.kind) == 5)
        return SearchEntry::Event;
    return SearchEntry::None;
}

std::string Cut(const std::string& text)
{
    // Cuts by bytes; in single-byte Windows-1251 text that keeps the first 299 characters.
    return text.size() <= kSearchColumnLimit ? text : text.substr(0, kSearchColumnLimit);
}

// Eight folded bytes from `from` on as one number that orders like them
// (zero past the end of the text).
uint64_t FoldedBytes(std::string_view text, size_t from)
{
    uint64_t p = 0;
    // Big-endian packing makes numeric order equal byte order. For example "ab" from 0 gives
    // 0x4142 followed by six zero bytes, so a shorter text sorts before a longer one with the same
    // start.
    for (size_t i = from; i < from + 8; ++i)
        p = (p << 8) | (i < text.size() ? static_cast<unsigned char>(UpperChar(text[i])) : 0u);
    return p;
}

// Visits groups one at a time and remembers whether the current group already has its path in the
// results.
class Walker {
public:
    Walker(const SearchOptions& options, SearchResults& out)
        : options_(options), matcher_(options.text, options.matchCase), out_(out)
    {
    }

    void Group(const BookGroup& g)
    {
        // Reset per group, so the first Add for this group pushes a new path. A group with no hits
        // adds no path at all.
        pathIndex_ = kNoPath;
        for (const auto& r : g.records) {
            if (!r.IsLive())
                continue;
            if (!Hit(r))
                continue;
            const SearchEntry type = RecordType(r);
            // None rows skip the filter, so the filter never drops them.
            if (type != SearchEntry::None && !options_.filter.Passes(type))
                continue;
            Add(g, r.id, type, false, r.heading);
        }
        // The group's own row is checked after its records, so in search order it follows them.
        if (matcher_.In(g.name)) {
            // Every group passes the "Группа" entry; an RTF group, the root
            // and the trash their own entry as well.
            SearchEntry type = SearchEntry::Group;
            // Example: with the filter on and not inverted, Group marked and Trash unmarked, the
            // trash group passes here but is dropped below.
            if (!options_.filter.Passes(type))
                return;
            const SearchEntry own = g.type == GroupType::RtfNote ? SearchEntry::RtfGroup
                                    : g.type == GroupType::Root  ? SearchEntry::RootGroup
                                    : g.type == GroupType::Trash ? SearchEntry::Trash
                                                                 : SearchEntry::None;
            if (own != SearchEntry::None) {
                if (!options_.filter.Passes(own))
                    return;
                // A special group's row takes its own type, so its "Тип" column and its sort rank
                // show that entry, not "Группа".
                type = own;
            }
            Add(g, g.id, type, true, g.name);
        }
    }

private:
    static constexpr uint32_t kNoPath = UINT32_MAX;

    bool Hit(const BookRecord& r) const
    {
        // Stops at the first field that matches; the additional values are read only with "Все
        // поля".
        return matcher_.In(r.heading) || matcher_.In(r.name) || matcher_.In(r.phone) || matcher_.In(r.info)
               || (options_.allFields && matcher_.In(r.extra));
    }

    void Add(const BookGroup& g, int32_t key, SearchEntry type, bool isGroup, const std::string& text)
    {
        if (pathIndex_ == kNoPath) {
            pathIndex_ = static_cast<uint32_t>(out_.paths.size());
            out_.paths.push_back(GroupPathText(g));
        }
        SearchRow row;
        // SearchRow holds a non-const pointer; ResolveSearchRow checks that the group is still in
        // the book before handing it on.
        row.group = const_cast<BookGroup*>(&g);
        row.key = key;
        row.path = pathIndex_;
        row.type = type;
        row.isGroup = isGroup;
        row.record = Cut(text);
        out_.rows.push_back(std::move(row));
    }

    const SearchOptions& options_;
    TextMatcher matcher_;
    SearchResults& out_;
    uint32_t pathIndex_ = kNoPath;
};

} // namespace

const std::string& SearchEntryText(SearchEntry entry)
{
    const int i = static_cast<int>(entry);
    // None and any value out of range read the empty last slot.
    return EntryTexts()[(i >= 0 && i < kSearchEntryCount) ? static_cast<size_t>(i) : kSearchEntryCount];
}

bool ParseSearchEntry(std::string_view text, SearchEntry& entry)
{
    for (int i = 0; i < kSearchEntryCount; ++i)
        if (EqualsNoCase(text, kEntries[i].alias) || EqualsNoCase(text, EntryTexts()[static_cast<size_t>(i)])) {
            entry = static_cast<SearchEntry>(i);
            return true;
        }
    return false;
}

bool SearchFilter::Passes(SearchEntry entry) const
{
    if (!enabled)
        return true;
    const int i = static_cast<int>(entry);
    if (i < 0 || i >= kSearchEntryCount)
        return true;
    // With the filter on, a row passes when its mark differs from the inversion. Marked and not
    // inverted passes; marked and inverted drops.
    return marked[static_cast<size_t>(i)] != inverted;
}

// ---- TextMatcher ------------------------------------------------------------

TextMatcher::TextMatcher(std::string_view needle, bool matchCase)
{
    // The fold table is the identity when case counts, otherwise code-page upper case. The needle
    // and every haystack byte go through the same table.
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<unsigned char>(b);
        fold_[c] = matchCase ? c : static_cast<unsigned char>(UpperChar(static_cast<char>(c)));
    }
    needle_.reserve(needle.size());
    for (char c : needle)
        needle_ += static_cast<char>(fold_[static_cast<unsigned char>(c)]);
    // With an empty needle first_ and last_ stay zero; In returns false before reading them.
    if (needle_.empty())
        return;
    // Collects the bytes that fold to target. Ignoring case, 'A' gets 'A' and 'a'; with case
    // counting there is one byte, copied into both slots so the two SSE compares test the same
    // value. More than two bytes cannot be covered by two compares, so wide_ turns the vector scan
    // off.
    auto variants = [this](unsigned char target, unsigned char(&out)[2]) {
        int n = 0;
        for (int b = 0; b < 256; ++b)
            if (fold_[static_cast<size_t>(b)] == target) {
                if (n < 2)
                    out[n] = static_cast<unsigned char>(b);
                ++n;
            }
        if (n == 1)
            out[1] = out[0];
        if (n > 2)
            wide_ = true;
    };
    variants(static_cast<unsigned char>(needle_.front()), first_);
    variants(static_cast<unsigned char>(needle_.back()), last_);
}

// Checks only bytes 1 to m - 2; every caller has already compared the first and the last. For a
// needle of one or two bytes nothing is left to check.
bool TextMatcher::Verify(const char* at) const
{
    const auto* h = reinterpret_cast<const unsigned char*>(at);
    const auto* n = reinterpret_cast<const unsigned char*>(needle_.data());
    for (size_t k = 1; k + 1 < needle_.size(); ++k)
        if (fold_[h[k]] != n[k])
            return false;
    return true;
}

bool TextMatcher::Scalar(const unsigned char* h, size_t from, size_t n) const
{
    const size_t m = needle_.size();
    const auto first = static_cast<unsigned char>(needle_.front());
    const auto last = static_cast<unsigned char>(needle_.back());
    // from lets the scan go on where the vector loop stopped; i + m <= n keeps the last compared
    // byte inside the haystack.
    for (size_t i = from; i + m <= n; ++i)
        if (fold_[h[i]] == first && fold_[h[i + m - 1]] == last && Verify(reinterpret_cast<const char*>(h + i)))
            return true;
    return false;
}

bool TextMatcher::In(std::string_view haystack) const
{
    const size_t m = needle_.size();
    const size_t n = haystack.size();
    if (m == 0 || n < m)
        return false;
    const auto* h = reinterpret_cast<const unsigned char*>(haystack.data());
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: a place is a candidate when its byte folds to
    // the needle's first byte and the byte m - 1 further on to its last one.
    if (!wide_) {
        const __m128i f0 = _mm_set1_epi8(static_cast<char>(first_[0]));
        const __m128i f1 = _mm_set1_epi8(static_cast<char>(first_[1]));
        const __m128i l0 = _mm_set1_epi8(static_cast<char>(last_[0]));
        const __m128i l1 = _mm_set1_epi8(static_cast<char>(last_[1]));
        // Both loads read 16 bytes, the second from i + m - 1, and this bound keeps them inside
        // the haystack. With m = 3 and n = 20, i = 0 runs (18 <= 20), i = 16 does not (34 > 20),
        // and Scalar takes positions 16 and 17.
        for (; i + m - 1 + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(h + i + m - 1));
            const __m128i ef = _mm_or_si128(_mm_cmpeq_epi8(a, f0), _mm_cmpeq_epi8(a, f1));
            const __m128i el = _mm_or_si128(_mm_cmpeq_epi8(b, l0), _mm_cmpeq_epi8(b, l1));
            // Bit k marks a candidate at i + k. countr_zero picks the lowest and mask &= mask - 1
            // clears it, so candidates are verified from left to right.
            auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(ef, el)));
            while (mask) {
                if (Verify(haystack.data() + i + static_cast<size_t>(std::countr_zero(mask))))
                    return true;
                mask &= mask - 1;
            }
        }
    }
#endif
    // Checks the positions the vector loop left over, or all of them when wide_ is set or SSE2 is
    // not available.
    return Scalar(h, i, n);
}

// ---- results ------------------------------------------------------------------

const std::string& SearchResults::Text(size_t row, int column) const
{
    switch (column) {
    case 1: return GroupText(row);
    case 2: return TypeText(row);
    // Any column other than 1 and 2 reads the record text.
    default: return RecordText(row);
    }
}

void SearchResults::Sort(int column)
{
    // Column -1 and any other value outside 0 to 2 keep the search order.
    if (column < 0 || column > 2 || rows.size() < 2)
        return;
    const size_t n = rows.size();
    // Sorts a permutation of row indices, then moves each row exactly once.
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    if (column == 0) {
        // The first sixteen folded bytes decide most comparisons; the whole
        // texts only the rest.
        struct Key {
            uint64_t high, low;
            uint32_t row;
        };
        std::vector<Key> keys(n);
        for (size_t i = 0; i < n; ++i)
            keys[i] = {FoldedBytes(rows[i].record, 0), FoldedBytes(rows[i].record, 8), static_cast<uint32_t>(i)};
        std::stable_sort(keys.begin(), keys.end(), [this](const Key& a, const Key& b) {
            if (a.high != b.high)
                return a.high < b.high;
            if (a.low != b.low)
                return a.low < b.low;
            // Only texts whose first sixteen folded bytes are equal reach the full comparison.
            return CompareNoCase(rows[a.row].record, rows[b.row].record) < 0;
        });
        for (size_t i = 0; i < n; ++i)
            order[i] = keys[i].row;
    } else {
        // Few distinct texts: rank them once, then order the rows by rank.
        std::vector<uint32_t> rank;
        if (column == 1) {
            std::vector<uint32_t> byText(paths.size());
            std::iota(byText.begin(), byText.end(), 0u);
            std::stable_sort(byText.begin(), byText.end(),
                             [&](uint32_t a, uint32_t b) { return CompareNoCase(paths[a], paths[b]) < 0; });
            rank.assign(paths.size(), 0);
            for (size_t k = 0; k < byText.size(); ++k)
                rank[byText[k]] = k == 0 || CompareNoCase(paths[byText[k - 1]], paths[byText[k]]) != 0
                                      ? static_cast<uint32_t>(k)
                                      : rank[byText[k - 1]];
        } else {
            const auto& texts = EntryTexts();
            rank.assign(texts.size(), 0);
            // An entry's rank is how many entry texts compare strictly below it, so equal texts
            // get equal ranks. The array also covers the empty None slot.
            for (size_t a = 0; a < texts.size(); ++a)
                for (size_t b = 0; b < texts.size(); ++b)
                    if (CompareNoCase(texts[b], texts[a]) < 0)
                        ++rank[a];
        }
        auto rankOf = [&](uint32_t r) {
            if (column == 1)
                return rank[rows[r].path];
            const int t = static_cast<int>(rows[r].type);
            // A row typed None, or out of range, takes the None slot's rank.
            return rank[(t >= 0 && t < kSearchEntryCount) ? static_cast<size_t>(t) : kSearchEntryCount];
        };
        // Stable, so rows of equal rank keep their search order.
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return rankOf(a) < rankOf(b); });
    }
    std::vector<SearchRow> sorted;
    sorted.reserve(n);
    for (uint32_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

// ---- searching ----------------------------------------------------------------

std::string GroupPathText(const BookGroup& group)
{
    std::vector<const BookGroup*> chain;
    size_t length = 0;
    // Climbs the parent links to the root, counting each name plus one separator so the string is
    // allocated once.
    for (const BookGroup* g = &group; g; g = g->parent) {
        chain.push_back(g);
        length += g->name.size() + 1;
    }
    std::string path;
    path.reserve(length);
    // Walks the chain backwards, root first, with a backslash between names and none after the
    // last.
    for (size_t i = chain.size(); i-- > 0;) {
        path += chain[i]->name;
        if (i)
            path += '\\';
    }
    return path;
}

SearchResults Search(const CCorvaneDoc& doc, const BookGroup* scope, const SearchOptions& options)
{
    SearchResults results;
    // The generation is recorded even when nothing is searched, so empty results are not stale
    // either.
    results.idGeneration = doc.IdGeneration();
    if (options.text.empty())
        return results;
    // The group list may still hold a group that has been deleted since.
    if (!scope || !ContainsGroup(doc, scope))
        scope = doc.Root();
    Walker walker(options, results);
    // Depth first without recursion: a group, then each child's subtree in
    // tree order.
    std::vector<std::pair<const BookGroup*, size_t>> stack;
    // The scope is visited before it is pushed; each group is visited right before its children
    // are walked.
    walker.Group(*scope);
    stack.emplace_back(scope, 0);
    while (!stack.empty()) {
        auto& [g, next] = stack.back();
        if (next == g->children.size()) {
            stack.pop_back();
            continue;
        }
        // next is advanced before the push below, because emplace_back may reallocate the stack
        // and leave g and next dangling.
        const BookGroup* child = g->children[next++].get();
        walker.Group(*child);
        stack.emplace_back(child, 0);
    }
    // With sortColumn -1 the rows stay in tree order.
    results.Sort(options.sortColumn);
    return results;
}

std::string SearchResultCaption(const std::string& text, size_t count)
{
    // Only the fixed parts go through Cp; the search text and the count are appended as they are.
    return Cp("Результат поиска записи \"") + text + Cp("\" - (Найдено: ") + std::to_string(count) + ")";
}

std::string SearchIdleCaption()
{
    return Cp("Поиск записи...");
}

std::vector<SearchScopeEntry> SearchScopeList(const CCorvaneDoc& doc, BookGroup* callerGroup)
{
    std::vector<SearchScopeEntry> list;
    auto add = [&list](BookGroup* g) {
        // Slots the book lacks return null and are left out.
        if (g)
            list.push_back({g, g->name, GroupImage(g->type)});
    };
    for (SpecialSlot slot :
         {SpecialSlot::Trash, SpecialSlot::Family, SpecialSlot::Notes, SpecialSlot::Favourites, SpecialSlot::Archive})
        add(doc.Slot(slot));
    add(doc.Root());
    // A caller group no longer in the book is not listed, so the root is then the last, selected,
    // entry.
    if (callerGroup && ContainsGroup(doc, callerGroup))
        add(callerGroup);
    return list;
}

SearchJump ResolveSearchRow(const CCorvaneDoc& doc, const SearchRow& row)
{
    SearchJump jump;
    jump.isGroup = row.isGroup;
    // A group that has left the book gives a jump with no group and the default record id.
    if (!ContainsGroup(doc, row.group))
        return jump;
    jump.group = row.group;
    // Only a live record with the row's key is taken; otherwise recordId keeps 99999, the first
    // row.
    if (!row.isGroup)
        for (const auto& r : row.group->records)
            if (r.IsLive() && r.id == row.key) {
                jump.recordId = r.id;
                break;
            }
    return jump;
}

SearchJump ResolveSearchRow(const CCorvaneDoc& doc, const SearchResults& results, size_t row)
{
    // A row past the end or a stale result gives a default jump, whose group is nullptr.
    if (row >= results.size() || SearchResultsStale(doc, results))
        return {};
    return ResolveSearchRow(doc, results.rows[row]);
}

bool SearchResultsStale(const CCorvaneDoc& doc, const SearchResults& results)
{
    return results.idGeneration != doc.IdGeneration();
}

} // namespace corvane
