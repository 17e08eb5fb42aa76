// The values of the property windows: counts, the book's sheet and the
// record properties.
#include "base/text.h"
#include "records/properties.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;

namespace {
// Converts the code-page 1251 strings that the code returns into UTF-8, so they compare with the
// UTF-8 literals here.
std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}
} // namespace

TEST(GroupCountsTest, GroupsBelowAndLiveRecordsInTheSubtree)
{
    CCorvaneDoc doc;
    BookGroup* leaf = AddGroup(doc, nullptr, "Лист");
    for (int i = 0; i < 4; ++i)
        AddRecord(doc, leaf, RecordKind::Person, "x").deleted = i == 2 ? 1 : 0;
    // A leaf with three live records and one deleted.
    EXPECT_EQ(CountGroupContents(*leaf).groups, 0u);
    EXPECT_EQ(CountGroupContents(*leaf).records, 3u);

    // Tree A{a, B{deleted b, C{c, c2}}, D}. The counts cover all descendants, not only children: A
    // has the groups B, C and D (3) and the records a, c and c2 (3), while the deleted b is
    // skipped.
    BookGroup* a = AddGroup(doc, nullptr, "A");
    AddRecord(doc, a, RecordKind::Note, "a");
    BookGroup* b = AddGroup(doc, a, "B");
    AddRecord(doc, b, RecordKind::Note, "b").deleted = 1;
    BookGroup* c = AddGroup(doc, b, "C");
    AddRecord(doc, c, RecordKind::Link, "c");
    AddRecord(doc, c, RecordKind::Link, "c2");
    AddGroup(doc, a, "D");
    EXPECT_EQ(CountGroupContents(*a).groups, 3u);
    EXPECT_EQ(CountGroupContents(*a).records, 3u);
    EXPECT_EQ(CountGroupContents(*b).groups, 1u);
    EXPECT_EQ(CountGroupContents(*b).records, 2u);
    // The root sees 5 groups (Лист, A, B, C, D) and 6 live records: 3 in Лист and 3 under A.
    const GroupCounts book = CountGroupContents(*doc.Root());
    EXPECT_EQ(book.groups, 5u);
    EXPECT_EQ(book.records, 6u);
}

TEST(BookPropertiesTest, TheRootsValuesUnderTheFileCaption)
{
    CCorvaneDoc doc;
    test::FillSampleBook(doc);
    doc.SetTitle(Cp("Книга.cvb"));
    doc.version = 2;
    const GroupProperties p = ReadBookProperties(doc);
    EXPECT_EQ(U(p.caption), "Свойства файла: Книга.cvb");
    EXPECT_EQ(U(p.header), "Свойства файла: \"Книга.cvb\"");
    EXPECT_EQ(p.helpTopic, "compress.htm");
    EXPECT_TRUE(p.isRoot);
    EXPECT_TRUE(p.compress);
    EXPECT_EQ(U(p.author), "Анна Петрова");
    EXPECT_EQ(U(p.company), "ООО «Ромашка»");
    EXPECT_EQ(p.comment, doc.comment);
    // The creation time shows an unpadded day ("6 Марта"), unlike the zero-padded day in a note
    // subject.
    EXPECT_EQ(U(p.createdText), "6 Марта 2005 г., 14:20:05");
    EXPECT_EQ(p.image, 0);
}

TEST(RecordPropertiesTest, KindGroupAndDateTexts)
{
    CCorvaneDoc doc;
    BookGroup* g = AddGroup(doc, nullptr, "Друзья");
    struct Case {
        RecordKind kind;
        const char* type;
        int icon;
    } const cases[] = {
        {RecordKind::Person, "Человек", 1}, {RecordKind::Company, "Организация", 2}, {RecordKind::Note, "Заметка", 3},
        {RecordKind::Link, "Ссылка", 4},    {static_cast<RecordKind>(3), "", 0},
    };
    // Each case adds one more record to the same group. The RecordKind value 3 gets an empty type
    // text and icon 0.
    for (const auto& c : cases) {
        BookRecord& r = AddRecord(doc, g, c.kind, "x");
        r.created = MakeTime(2006, 1, 1, 9, 5, 7);
        r.modified = MakeTime(2026, 12, 12, 23, 59, 0);
        const RecordProperties p = ReadRecordProperties(*g, r);
        EXPECT_EQ(U(p.caption), "Свойства записи в группе \"Друзья\"");
        EXPECT_EQ(U(p.type), c.type);
        EXPECT_EQ(p.icon, c.icon);
        EXPECT_EQ(U(p.group), "Друзья");
        EXPECT_EQ(U(p.created), "1 Января 2006 г., 09:05:07");
        EXPECT_EQ(U(p.modified), "12 Декабря 2026 г., 23:59:00");
    }
}
