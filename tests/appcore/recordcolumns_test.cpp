// The records list's columns without a window: which columns the settings
// show, what a record's cells say, and the stored column widths.
#include "appcore/recordcolumns.h"
#include "base/text.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::app;

namespace {

TEST(RecordColumns, TheSettingsChooseTheColumnsInTheirOrder)
{
    AppSettings s = DefaultSettings({});
    // The defaults give these columns in this fixed order, and ColType leads even though no
    // setting names it.
    EXPECT_EQ(VisibleColumns(s),
              (std::vector<int> {ColType, ColHeading, ColName, ColPhone, ColMobile, ColEmail, ColCreated}));

    // All ten setting-backed columns are cleared here.
    for (int* on : {&s.rcFam, &s.rcName, &s.rcName2, &s.rcPhone, &s.rcMob, &s.rcWorkPhone, &s.rcMail, &s.rcWww,
                    &s.rcIcq, &s.rcDate})
        *on = 0;
    // The type column cannot be switched off.
    EXPECT_EQ(VisibleColumns(s), (std::vector<int> {ColType}));

    s.rcDate = 1;
    s.rcName2 = 1;
    s.rcIcq = 1;
    // The result follows the fixed column order rather than the order the settings were set, so
    // ColMiddleName comes before ColIcq and ColCreated stays last.
    EXPECT_EQ(VisibleColumns(s), (std::vector<int> {ColType, ColMiddleName, ColIcq, ColCreated}));

    EXPECT_STREQ(ColumnHeaderText(ColMiddleName), "Отчество");
    EXPECT_STREQ(ColumnHeaderText(ColCreated), "Создано  ");
    // Out-of-range indices, ColCount and -1, give an empty header instead of failing.
    EXPECT_STREQ(ColumnHeaderText(ColCount), "");
    EXPECT_STREQ(ColumnHeaderText(-1), "");
}

TEST(RecordColumns, CellsShowTheRecordsFieldsAndTheCreationTime)
{
    BookRecord r;
    r.heading = Cp("Иванов");
    r.name = Cp("Пётр");
    r.phone = "+7 (495) 111-22-33";
    ExtraValues extra;
    extra[ExtraMiddleName] = Cp("Сергеевич");
    extra[ExtraMobile] = "8-900";
    extra[ExtraWorkPhone] = "22-33";
    extra[ExtraEmail] = "petr@example.ru";
    extra[ExtraInternet] = "https://example.org/";
    extra[ExtraIcq] = "123-456";
    // The optional fields are packed into the one extra string, and CellText must pick each
    // column's value back out of it.
    r.extra = JoinExtra(extra);
    // Traced against the expected cell "05.03.24 09:07": the first value is the year, the second
    // the month, the fourth the day, the fifth the hour and the sixth the minute.
    r.created = {2024, 3, 0, 5, 9, 7, 0, 0};

    const std::pair<int, std::string> cases[] = {
        {ColType, ""},
        {ColHeading, "Иванов"},
        {ColName, "Пётр"},
        {ColMiddleName, "Сергеевич"},
        {ColPhone, "+7 (495) 111-22-33"},
        {ColMobile, "8-900"},
        {ColWorkPhone, "22-33"},
        {ColEmail, "petr@example.ru"},
        {ColWww, "https://example.org/"},
        {ColIcq, "123-456"},
        {ColCreated, "05.03.24 09:07"},
        {ColCount, ""},
    };
    // Cells are converted before comparing with UTF-8 text; ColType and ColCount give empty text.
    for (const auto& [column, text] : cases)
        EXPECT_EQ(Cp1251ToUtf8(CellText(r, column)), text) << "column " << column;

    // Two digits of the year, also across a century.
    r.created = {2100, 12, 0, 31, 23, 59, 0, 0};
    // Compared without conversion, since the formatted time holds only digits and punctuation.
    EXPECT_EQ(CellText(r, ColCreated), "31.12.00 23:59");
}

TEST(RecordColumns, StoredWidthsKeepOnlyPairsThatMakeSense)
{
    // A pair is dropped if its column is not a number ("x:1"), its width is empty ("3:"), its
    // column is 99, or its width is 3; the surviving pairs keep their columns as keys.
    EXPECT_EQ(ParseColumnWidths("4:200,10:95,x:1,3:,99:40,2:3"), (std::map<int, int> {{4, 200}, {10, 95}}));
    EXPECT_EQ(ParseColumnWidths(""), (std::map<int, int> {}));
    // A width of 8 and of 4000 is kept, while a width of 4001 and a column of -1 are not.
    EXPECT_EQ(ParseColumnWidths("1:8,2:4000,3:4001,-1:50"), (std::map<int, int> {{1, 8}, {2, 4000}}));
    // Pairs are written in ascending column order as column:width, separated by commas.
    EXPECT_EQ(FormatColumnWidths({{4, 200}, {10, 95}}), "4:200,10:95");
    const std::map<int, int> widths {{0, 30}, {5, 140}, {10, 95}};
    // Parsing what was formatted gives back the same map, column 0 included.
    EXPECT_EQ(ParseColumnWidths(FormatColumnWidths(widths)), widths);
}

} // namespace
