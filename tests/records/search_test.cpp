// The search of records and groups: matching, rows, types and the filter,
// sorting, the group list and the jump to a hit.
#include "book/grouptree.h"
#include "base/text.h"
#include "records/search.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;

namespace {

std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}

// The book "Адреса":
//   Друзья: Иванова Анна (person, phone 495-ИВ), Иванов (deleted),
//           ООО Иваново (company), Ивановский сайт (link, empty info)
//     Школа: Заметка про Ивана (note), Ссылка (link with address)
//   Заметки (Notes), Иван RTF (RTF group), Корзина Ивана (trash)
struct SearchBook {
    CCorvaneDoc doc;
    BookGroup* friends = nullptr;
    BookGroup* school = nullptr;
    BookGroup* notes = nullptr;
    BookGroup* rtf = nullptr;
    BookGroup* trash = nullptr;

    SearchBook()
    {
        doc.SetTitle(Cp("Адреса"));
        friends = AddGroup(doc, nullptr, "Друзья");
        school = AddGroup(doc, friends, "Школа");
        notes = AddGroup(doc, nullptr, "Заметки", GroupType::Notes);
        rtf = AddGroup(doc, nullptr, "Иван RTF", GroupType::RtfNote);
        rtf->rtfText = "{\\rtf1 Ivan}";
        trash = AddGroup(doc, nullptr, "Корзина Ивана", GroupType::Trash);

        BookRecord& anna = AddRecord(doc, friends, RecordKind::Person, "Иванова", "Анна");
        anna.phone = Cp("495-ИВ");
        ExtraValues extra;
        extra[ExtraMiddleName] = Cp("Сергеевна");
        anna.extra = JoinExtra(extra);
        AddRecord(doc, friends, RecordKind::Person, "Иванов").deleted = 1;
        AddRecord(doc, friends, RecordKind::Company, "ООО Иваново");
        AddRecord(doc, friends, RecordKind::Link, "Ивановский сайт");
        AddRecord(doc, school, RecordKind::Note, "Заметка").info = Cp("про Ивана");
        AddRecord(doc, school, RecordKind::Link, "Ссылка").info = MakeLinkInfo("http://ivan.example/" + Cp("иван"), "");
    }
};

struct Row {
    std::string record, group, type;
    bool isGroup;
    friend bool operator==(const Row&, const Row&) = default;
};

std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << "{" << r.record << " | " << r.group << " | " << r.type << (r.isGroup ? " | group" : "") << "}";
}

std::vector<Row> Rows(const SearchResults& results)
{
    std::vector<Row> rows;
    for (size_t i = 0; i < results.size(); ++i)
        rows.push_back(
            {U(results.RecordText(i)), U(results.GroupText(i)), U(results.TypeText(i)), results.rows[i].isGroup});
    return rows;
}

std::vector<std::string> Column(const SearchResults& results, int column)
{
    std::vector<std::string> texts;
    for (size_t i = 0; i < results.size(); ++i)
        texts.push_back(U(results.Text(i, column)));
    return texts;
}

SearchOptions Text(const std::string& utf8)
{
    SearchOptions o;
    o.text = Cp(utf8);
    return o;
}

// The reference for the matcher: upper-case both sides, then find.
bool NaiveContains(const std::string& hay, const std::string& needle, bool matchCase)
{
    if (needle.empty())
        return false;
    return matchCase ? hay.find(needle) != std::string::npos
                     : UpperCase(hay).find(UpperCase(needle)) != std::string::npos;
}

} // namespace

TEST(SearchMatcher, AgreesWithUpperCaseAndFindOnRandomTexts)
{
    // Letters that differ only in case, "ё"/"Ё", Latin, digits and bytes
    // above 0x80 without a case pair; texts across the 16-byte blocks.
    const std::string alphabet = Cp("аАбБёЁяЯ") + "aAzZ0 \x98\xB5\xFF\xDF";
    std::mt19937 rng(1251);
    auto text = [&](size_t length) {
        std::string s;
        for (size_t i = 0; i < length; ++i)
            s += alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string hay = text(rng() % 70);
        std::string needle;
        if (!hay.empty() && rng() % 2) {
            // A piece of the text, with the case of some letters flipped.
            const size_t from = rng() % hay.size();
            needle = hay.substr(from, 1 + rng() % std::min<size_t>(20, hay.size() - from));
            for (char& c : needle)
                if (rng() % 3 == 0)
                    c = c == UpperChar(c) ? LowerChar(c) : UpperChar(c);
        } else {
            needle = text(1 + rng() % 4);
        }
        for (bool matchCase : {false, true}) {
            const TextMatcher m(needle, matchCase);
            ASSERT_EQ(m.In(hay), NaiveContains(hay, needle, matchCase))
                << "case " << matchCase << " needle '" << U(needle) << "' in '" << U(hay) << "'";
        }
    }
}

TEST(SearchMatcher, EdgesOfTheText)
{
    const std::string hay = std::string(40, 'x') + Cp("Ёлка");
    EXPECT_TRUE(TextMatcher(Cp("ёЛКА"), false).In(hay)); // at the very end
    EXPECT_FALSE(TextMatcher(Cp("ёЛКА"), true).In(hay));
    EXPECT_TRUE(TextMatcher(Cp("Ёлка"), true).In(hay));
    EXPECT_TRUE(TextMatcher("X", false).In(hay)); // at the very start
    EXPECT_FALSE(TextMatcher("", false).In(hay)); // an empty text finds nothing
    EXPECT_FALSE(TextMatcher("a", false).In(""));
    EXPECT_FALSE(TextMatcher(hay + "x", false).In(hay)); // longer than the text
    EXPECT_TRUE(TextMatcher(hay, false).In(hay));
    // A zero byte is a byte like any other.
    EXPECT_TRUE(TextMatcher(std::string("b\0c", 3), true).In(std::string("ab\0cd", 5)));
}

TEST(Search, FindsRecordsAndGroupsInSearchOrderWithPathAndType)
{
    SearchBook b;
    const SearchResults r = Search(b.doc, nullptr, Text("иван"));
    const std::vector<Row> expected = {
        {"Иванова", "Адреса\\Друзья", "Человек", false},
        {"ООО Иваново", "Адреса\\Друзья", "Организация", false},
        {"Ивановский сайт", "Адреса\\Друзья", "Файл", false},
        {"Заметка", "Адреса\\Друзья\\Школа", "Заметка", false},
        {"Ссылка", "Адреса\\Друзья\\Школа", "Ссылка", false},
        {"Иван RTF", "Адреса\\Иван RTF", "Группа RTF", true},
        {"Корзина Ивана", "Адреса\\Корзина Ивана", "Корзина", true},
    };
    EXPECT_EQ(Rows(r), expected);
    // Keys are the ids; a record row lies in its group, a group row is the group.
    EXPECT_EQ(r.rows[0].key, b.friends->records[0].id);
    EXPECT_EQ(r.rows[0].group, b.friends);
    EXPECT_EQ(r.rows[5].key, b.rtf->id);
    EXPECT_EQ(r.rows[5].group, b.rtf);
    // Rows of one group share one path text.
    EXPECT_EQ(r.rows[0].path, r.rows[2].path);
    EXPECT_EQ(r.paths.size(), 4u);
    EXPECT_EQ(U(SearchResultCaption(Cp("иван"), r.size())), "Результат поиска записи \"иван\" - (Найдено: 7)");
    EXPECT_EQ(U(SearchIdleCaption()), "Поиск записи...");
}

TEST(Search, FieldsCaseAndOneRowPerRecord)
{
    SearchBook b;
    struct Case {
        const char* text;
        bool allFields, matchCase;
        std::vector<std::string> records;
    } const cases[] = {
        // Surname and phone both hold it: one row.
        {"ив",
         false,
         false,
         {"Иванова", "ООО Иваново", "Ивановский сайт", "Заметка", "Ссылка", "Иван RTF", "Корзина Ивана"}},
        {"ИВ", false, true, {"Иванова"}}, // only the phone has it in capitals
        {"иванов", false, true, {}},
        {"Иванов", false, true, {"Иванова", "ООО Иваново", "Ивановский сайт"}},
        // The patronymic only with all fields.
        {"сергеевна", false, false, {}},
        {"сергеевна", true, false, {"Иванова"}},
        {"ivan", false, false, {"Ссылка"}}, // the link's address; the RTF text is not searched
        {"нигде", true, false, {}},
        {"", true, false, {}},
    };
    for (const auto& c : cases) {
        SearchOptions o = Text(c.text);
        o.allFields = c.allFields;
        o.matchCase = c.matchCase;
        EXPECT_EQ(Column(Search(b.doc, nullptr, o), 0), c.records) << c.text;
    }
}

TEST(Search, TheFilterAndItsInversion)
{
    SearchBook b;
    AddRecord(b.doc, b.notes, RecordKind::Note, "Ивану позвонить");
    b.notes->name = Cp("Заметки Ивана");
    auto run = [&](bool inverted, std::vector<SearchEntry> marked) {
        SearchOptions o = Text("иван");
        o.filter.enabled = true;
        o.filter.inverted = inverted;
        o.filter.marked.fill(false);
        for (SearchEntry e : marked)
            o.filter.Mark(e, true);
        return Column(Search(b.doc, nullptr, o), 0);
    };
    using E = SearchEntry;
    EXPECT_EQ(run(false, {E::Note}), (std::vector<std::string> {"Заметка", "Ивану позвонить"}));
    EXPECT_EQ(run(true, {E::Note}), (std::vector<std::string> {"Иванова", "ООО Иваново", "Ивановский сайт", "Ссылка",
                                                               "Заметки Ивана", "Иван RTF", "Корзина Ивана"}));
    EXPECT_EQ(run(false, {E::File, E::Link}), (std::vector<std::string> {"Ивановский сайт", "Ссылка"}));
    // Groups pass "Группа", and an RTF group, the root and the trash their
    // own entry as well; what kind of group it is never counts as a record
    // kind.
    EXPECT_EQ(run(false, {E::Group}), (std::vector<std::string> {"Заметки Ивана"}));
    EXPECT_EQ(run(false, {E::Group, E::RtfGroup, E::Trash}),
              (std::vector<std::string> {"Заметки Ивана", "Иван RTF", "Корзина Ивана"}));
    EXPECT_EQ(run(false, {E::RtfGroup, E::Trash}), (std::vector<std::string> {}));
    EXPECT_EQ(run(true, {E::Trash}),
              (std::vector<std::string> {"Иванова", "ООО Иваново", "Ивановский сайт", "Заметка", "Ссылка",
                                         "Ивану позвонить", "Заметки Ивана", "Иван RTF"}));
    EXPECT_EQ(run(true, {E::Group}), (std::vector<std::string> {"Иванова", "ООО Иваново", "Ивановский сайт", "Заметка",
                                                                "Ссылка", "Ивану позвонить"}));
    // Everything marked: nothing dropped; with inversion: everything dropped.
    std::vector<E> all;
    for (int i = 0; i < kSearchEntryCount; ++i)
        all.push_back(static_cast<E>(i));
    EXPECT_EQ(run(false, all).size(), 9u);
    EXPECT_EQ(run(true, all).size(), 0u);
    // The filter switched off drops nothing, whatever is marked.
    SearchOptions off = Text("иван");
    off.filter.marked.fill(false);
    off.filter.inverted = true;
    EXPECT_EQ(Search(b.doc, nullptr, off).size(), 9u);
}

TEST(Search, TheRootIsFoundAsTheRootGroup)
{
    SearchBook b;
    SearchOptions o = Text("адреса");
    const SearchResults r = Search(b.doc, nullptr, o);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(Rows(r)[0], (Row {"Адреса", "Адреса", "Корневая группа", true}));
    EXPECT_EQ(r.rows[0].group, b.doc.Root());
}

TEST(Search, SearchesTheChosenGroupAndItsSubtreeOnly)
{
    SearchBook b;
    EXPECT_EQ(Column(Search(b.doc, b.school, Text("а")), 0), (std::vector<std::string> {"Заметка", "Ссылка", "Школа"}));
    // A group that has left the book since the list was filled: the root.
    std::unique_ptr<BookGroup> removed = b.doc.RemoveGroup(b.school);
    EXPECT_EQ(Search(b.doc, removed.get(), Text("иван")).size(), 5u);
}

TEST(Search, SortsEachColumnWithoutRegardToCaseKeepingEqualRowsInOrder)
{
    CCorvaneDoc doc;
    doc.SetTitle(Cp("Книга"));
    BookGroup* b = AddGroup(doc, nullptr, "бета");
    BookGroup* a = AddGroup(doc, nullptr, "Альфа");
    AddRecord(doc, b, RecordKind::Note, "яблоко x");
    AddRecord(doc, b, RecordKind::Person, "Арбуз x");
    AddRecord(doc, a, RecordKind::Company, "арбуз x");
    AddRecord(doc, a, RecordKind::Link, "Банан x").info = "u";
    AddRecord(doc, a, RecordKind::Person, "ЯБЛОКО x");
    SearchOptions o = Text("x");
    o.sortColumn = 0;
    EXPECT_EQ(Column(Search(doc, nullptr, o), 0),
              (std::vector<std::string> {"Арбуз x", "арбуз x", "Банан x", "яблоко x", "ЯБЛОКО x"}));
    o.sortColumn = 1;
    const SearchResults byGroup = Search(doc, nullptr, o);
    EXPECT_EQ(Column(byGroup, 1), (std::vector<std::string> {"Книга\\Альфа", "Книга\\Альфа", "Книга\\Альфа",
                                                             "Книга\\бета", "Книга\\бета"}));
    EXPECT_EQ(Column(byGroup, 0), (std::vector<std::string> {"арбуз x", "Банан x", "ЯБЛОКО x", "яблоко x", "Арбуз x"}));
    o.sortColumn = 2;
    const SearchResults byType = Search(doc, nullptr, o);
    EXPECT_EQ(Column(byType, 2), (std::vector<std::string> {"Заметка", "Организация", "Ссылка", "Человек", "Человек"}));
    EXPECT_EQ(Column(byType, 0)[3], "Арбуз x"); // search order among equal types
    EXPECT_EQ(Column(byType, 0)[4], "ЯБЛОКО x");
    // No sort column: search order.
    o.sortColumn = -1;
    EXPECT_EQ(Column(Search(doc, nullptr, o), 0)[0], "яблоко x");
}

TEST(Search, LongTextsAreCutInTheRecordColumn)
{
    CCorvaneDoc doc;
    doc.SetTitle("T");
    BookGroup* g = AddGroup(doc, nullptr, "g");
    AddRecord(doc, g, RecordKind::Note, std::string(500, 'z'));
    const SearchResults r = Search(doc, nullptr, Text("zz"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r.RecordText(0), std::string(kSearchColumnLimit, 'z'));
}

TEST(Search, AGroupPathGoesUpToTheBookTitle)
{
    SearchBook b;
    EXPECT_EQ(U(GroupPathText(*b.school)), "Адреса\\Друзья\\Школа");
    EXPECT_EQ(U(GroupPathText(*b.doc.Root())), "Адреса");
}

TEST(SearchScope, SpecialGroupsTheRootAndTheCallersGroup)
{
    SearchBook b;
    BookGroup* family = AddGroup(b.doc, nullptr, "Родные", GroupType::Family);
    auto names = [](const std::vector<SearchScopeEntry>& list) {
        std::vector<std::string> n;
        for (const auto& e : list)
            n.push_back(U(e.text));
        return n;
    };
    // No favourites and no archive in this book: skipped.
    EXPECT_EQ(names(SearchScopeList(b.doc)),
              (std::vector<std::string> {"Корзина Ивана", "Родные", "Заметки", "Адреса"}));
    const auto withGroup = SearchScopeList(b.doc, b.school);
    EXPECT_EQ(names(withGroup), (std::vector<std::string> {"Корзина Ивана", "Родные", "Заметки", "Адреса", "Школа"}));
    EXPECT_EQ(withGroup.back().group, b.school);
    EXPECT_EQ(withGroup[0].image, GroupImage(GroupType::Trash));
    // A group in two roles is listed twice.
    EXPECT_EQ(names(SearchScopeList(b.doc, family)).back(), "Родные");
    EXPECT_EQ(SearchScopeList(b.doc, family).size(), 5u);
}

TEST(SearchJumpTo, FindsTheGroupAndTheRecordOrSaysTheyAreGone)
{
    SearchBook b;
    SearchResults r = Search(b.doc, nullptr, Text("заметка"));
    ASSERT_EQ(r.size(), 1u);
    SearchJump j = ResolveSearchRow(b.doc, r.rows[0]);
    EXPECT_EQ(j.group, b.school);
    EXPECT_FALSE(j.isGroup);
    EXPECT_EQ(j.recordId, b.school->records[0].id);
    // The record deleted since: the group, first row.
    b.school->records[0].deleted = 1;
    j = ResolveSearchRow(b.doc, r.rows[0]);
    EXPECT_EQ(j.group, b.school);
    EXPECT_EQ(j.recordId, 99999);
    // The group removed since: nowhere to go.
    SearchResults g = Search(b.doc, nullptr, Text("школа"));
    ASSERT_EQ(g.size(), 1u);
    EXPECT_TRUE(ResolveSearchRow(b.doc, g.rows[0]).isGroup);
    EXPECT_EQ(ResolveSearchRow(b.doc, g.rows[0]).group, b.school);
    std::unique_ptr<BookGroup> removed = b.doc.RemoveGroup(b.friends);
    EXPECT_EQ(ResolveSearchRow(b.doc, g.rows[0]).group, nullptr);
    EXPECT_EQ(ResolveSearchRow(b.doc, r.rows[0]).group, nullptr);
}

// A save renumbers every record: a key taken before it can name another
// record afterwards, so rows of an earlier search lead nowhere until the
// search runs again.
TEST(SearchJumpTo, RowsFromBeforeARenumberLeadNowhere)
{
    SearchBook b;
    SearchResults r = Search(b.doc, nullptr, Text("анна"));
    ASSERT_EQ(r.size(), 1u);
    const int32_t oldKey = r.rows[0].key;
    EXPECT_FALSE(SearchResultsStale(b.doc, r));
    EXPECT_EQ(ResolveSearchRow(b.doc, r, 0).recordId, oldKey);

    b.doc.Renumber();
    // The old key now names another live record of the book.
    const BookRecord* other = nullptr;
    b.doc.ForEachGroup([&](BookGroup& g) {
        for (const BookRecord& rec : g.records)
            if (rec.IsLive() && rec.id == oldKey)
                other = &rec;
    });
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(U(other->heading), "ООО Иваново");

    EXPECT_TRUE(SearchResultsStale(b.doc, r));
    const SearchJump stale = ResolveSearchRow(b.doc, r, 0);
    EXPECT_EQ(stale.group, nullptr);
    EXPECT_EQ(ResolveSearchRow(b.doc, r, 5).group, nullptr); // out of range

    // Running the search again finds the record under its new id.
    r = Search(b.doc, nullptr, Text("анна"));
    const SearchJump fresh = ResolveSearchRow(b.doc, r, 0);
    EXPECT_EQ(fresh.group, b.friends);
    EXPECT_EQ(fresh.recordId, b.friends->records[0].id);
    EXPECT_NE(fresh.recordId, oldKey);
}

TEST(SearchEntries, TextsAndAliases)
{
    const char* texts[] = {"Человек", "Организация", "Заметка",    "Ссылка",          "Файл",
                           "Событие", "Группа",      "Группа RTF", "Корневая группа", "Корзина"};
    const char* aliases[] = {"person", "company", "note", "link", "file", "event", "group", "rtf", "root", "trash"};
    for (int i = 0; i < kSearchEntryCount; ++i) {
        const auto e = static_cast<SearchEntry>(i);
        EXPECT_EQ(U(SearchEntryText(e)), texts[i]);
        SearchEntry parsed = SearchEntry::None;
        EXPECT_TRUE(ParseSearchEntry(Cp(texts[i]), parsed));
        EXPECT_EQ(parsed, e);
        parsed = SearchEntry::None;
        EXPECT_TRUE(ParseSearchEntry(UpperCase(aliases[i]), parsed));
        EXPECT_EQ(parsed, e);
    }
    SearchEntry parsed;
    EXPECT_TRUE(ParseSearchEntry(Cp("группа rtf"), parsed));
    EXPECT_EQ(parsed, SearchEntry::RtfGroup);
    EXPECT_FALSE(ParseSearchEntry("people", parsed));
    EXPECT_FALSE(ParseSearchEntry("", parsed));
    EXPECT_EQ(SearchEntryText(SearchEntry::None), "");
}
