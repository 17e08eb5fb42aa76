// The search of "Поиск записи...": finds, in a group and every group below
// it, the live records and the groups whose texts contain a text, with the
// type filter and its inversion, and sorts the rows by a column.
//
// The search reads the book's texts where they are: nothing is copied but
// the texts of the rows it finds.
#pragma once

#include "book/document.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The context help topic while the search window is shown.
constexpr const char* kSearchHelpTopic = "search.htm";

// The entries of the filter list, in their order; also the type of a row
// (its "Тип" text and icon).
enum class SearchEntry : int {
    Person = 0, // "Человек"
    Company, // "Организация"
    Note, // "Заметка"
    Link, // "Ссылка"
    File, // "Файл": a link without an address
    Event, // "Событие"
    Group, // "Группа"
    RtfGroup, // "Группа RTF"
    RootGroup, // "Корневая группа"
    Trash, // "Корзина"
    Count,
    None = -1, // a record of an unknown kind: no type, no filter entry
};
constexpr int kSearchEntryCount = static_cast<int>(SearchEntry::Count);

// The Russian text of an entry (Windows-1251); empty for None.
const std::string& SearchEntryText(SearchEntry entry);
// An entry by its Russian text (Windows-1251) or by its alias: person,
// company, note, link, file, event, group, rtf, root, trash. Letter case
// does not matter. False when nothing matches.
bool ParseSearchEntry(std::string_view text, SearchEntry& entry);

struct SearchFilter {
    bool enabled = false; // "Включить"
    bool inverted = false; // "Инверсия фильтра"
    std::array<bool, kSearchEntryCount> marked = {true, true, true, true, true, true, true, true, true, true};

    // Consulting an entry: with the filter on, an unmarked entry drops the
    // row (a marked one when inverted); with the filter off nothing drops.
    bool Passes(SearchEntry entry) const;
    void Mark(SearchEntry entry, bool on) { marked[static_cast<size_t>(entry)] = on; }
};

struct SearchOptions {
    std::string text; // "Искать:" (Windows-1251)
    bool allFields = false; // "Все поля": the ten additional values too
    bool matchCase = false; // "С учетом регистра"
    SearchFilter filter;
    int sortColumn = -1; // 0 record, 1 group, 2 type; -1 keeps the search order
};

// A substring test over Windows-1251 text, either exact or without regard
// to letter case (code-page upper case on both sides).
class TextMatcher {
public:
    TextMatcher(std::string_view needle, bool matchCase);
    // True when haystack contains the needle; an empty needle is contained
    // in no text.
    bool In(std::string_view haystack) const;

private:
    bool Verify(const char* at) const;
    bool Scalar(const unsigned char* h, size_t from, size_t n) const;

    std::string needle_; // folded when the case is ignored
    std::array<unsigned char, 256> fold_ {};
    // The bytes that fold to the needle's first and last byte (at most two
    // each; `wide_` when a byte has more, then only the scalar scan runs).
    unsigned char first_[2] {}, last_[2] {};
    bool wide_ = false;
};

struct SearchRow {
    BookGroup* group = nullptr; // where the hit lies; for a group row the group itself
    int32_t key = 0; // the record's or the group's id
    uint32_t path = 0; // index of the group column's text in SearchResults::paths
    SearchEntry type = SearchEntry::None;
    bool isGroup = false;
    std::string record; // the first column: heading or group name, at most 299 characters
};

// The rows of one search. Rows of one group share their group column text.
struct SearchResults {
    std::vector<SearchRow> rows;
    std::vector<std::string> paths;
    // The book's id generation when the search ran: a save renumbers the
    // records, and the keys then no longer name them.
    uint32_t idGeneration = 0;

    size_t size() const { return rows.size(); }
    const std::string& RecordText(size_t row) const { return rows[row].record; }
    const std::string& GroupText(size_t row) const { return paths[rows[row].path]; }
    const std::string& TypeText(size_t row) const { return SearchEntryText(rows[row].type); }
    // The text of a column (0, 1 or 2).
    const std::string& Text(size_t row, int column) const;

    // Sorts the rows by a column's text without regard to case; rows with
    // equal texts keep their order. A column other than 0, 1, 2 does nothing.
    void Sort(int column);
};

// The longest text of the record column.
constexpr size_t kSearchColumnLimit = 299;

// "Адреса\Друзья\Школа": the group's name after its ancestors' names, the
// root's name (the book's title) first.
std::string GroupPathText(const BookGroup& group);

// Runs the search below scope (nullptr, or a group no longer in the book:
// the root) and sorts the rows by options.sortColumn. An empty search text
// finds nothing.
SearchResults Search(const CCorvaneDoc& doc, const BookGroup* scope, const SearchOptions& options);

// "Результат поиска записи "%s" - (Найдено: %d)"
std::string SearchResultCaption(const std::string& text, size_t count);
// "Поиск записи...": the caption before a search and after clearing.
std::string SearchIdleCaption();

// The entries of the "Группа:" list: the trash, "Родные и близкие",
// "Заметки", "Избранное", "Архив" (those the book has), the root, then the
// caller's group when given. The last entry is the selected one.
struct SearchScopeEntry {
    BookGroup* group = nullptr;
    std::string text; // the group's tree text
    int image = 0; // the group's tree image
};
std::vector<SearchScopeEntry> SearchScopeList(const CCorvaneDoc& doc, BookGroup* callerGroup = nullptr);

// Where a double click on a row leads: the group to select and, for a
// record, the id to select in its records list (99999, the first row, when
// the record is no longer there). group is nullptr when the row's group has
// left the book since the search.
struct SearchJump {
    BookGroup* group = nullptr;
    bool isGroup = false;
    int32_t recordId = 99999;
};
SearchJump ResolveSearchRow(const CCorvaneDoc& doc, const SearchRow& row);
// The same for a row of `results`; rows of a search made before the book
// was last renumbered (saved) lead nowhere: their keys may name other
// records now.
SearchJump ResolveSearchRow(const CCorvaneDoc& doc, const SearchResults& results, size_t row);
// True when the results were made before the book was last renumbered.
bool SearchResultsStale(const CCorvaneDoc& doc, const SearchResults& results);

} // namespace corvane
