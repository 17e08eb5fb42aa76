// The CSV dialog's field boxes follow the records list's columns.
#include "appcore/csvpreset.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;
using namespace corvane::app;

namespace {

// One column is switched on at a time over a baseline with all of them off, then all of them at
// once, so a column mapped to a wrong field or to two fields fails.
TEST(CsvPreset, EachListColumnSwitchesItsOwnFieldAndTheHomeAddressStaysOff)
{
    // Pairs a pointer to an int member of AppSettings with the CSV field it should switch on, so
    // one loop drives every column.
    struct Case {
        int AppSettings::*setting;
        CsvColumn column;
    };
    const Case cases[] = {
        {&AppSettings::rcFam, CsvLastName},     {&AppSettings::rcName, CsvFirstName},
        {&AppSettings::rcName2, CsvMiddleName}, {&AppSettings::rcPhone, CsvHomePhone},
        {&AppSettings::rcMob, CsvMobilePhone},  {&AppSettings::rcWorkPhone, CsvBusinessPhone},
        {&AppSettings::rcMail, CsvEmail},       {&AppSettings::rcWww, CsvWebPage},
        {&AppSettings::rcIcq, CsvIcq},
    };
    // The baseline starts from the defaults and clears every mapped column, leaving rcDate on to
    // show that it turns on no field.
    AppSettings none = DefaultSettings({});
    for (const Case& c : cases)
        none.*c.setting = 0;
    none.rcDate = 1; // a list column the file has no field for
    for (const Case& c : cases) {
        AppSettings s = none;
        // Each case copies the baseline and sets only its own member, so at most its own field may
        // be true.
        s.*c.setting = 1;
        const CsvOptions options = CsvOptionsFromListColumns(s);
        // Every field is checked, not only the expected one; for rcMob, only
        // fields[CsvMobilePhone] may be true.
        for (int column = 0; column < CsvColumnCount; ++column)
            EXPECT_EQ(options.fields[size_t(column)], column == c.column)
                << "setting for column " << c.column << ", field " << column;
    }

    AppSettings all = DefaultSettings({});
    for (const Case& c : cases)
        all.*c.setting = 1;
    const CsvOptions options = CsvOptionsFromListColumns(all);
    EXPECT_FALSE(options.fields[CsvHomeStreet]);
    // With all nine mapped columns on, every field except the home street is true, giving
    // CsvColumnCount minus one.
    EXPECT_EQ(std::count(options.fields.begin(), options.fields.end(), true), CsvColumnCount - 1);
    EXPECT_FALSE(options.emailOnly);
    EXPECT_FALSE(options.russian);
}

TEST(CsvPreset, TheDefaultColumnsGiveTheirFields)
{
    // Surname, name, phone, mobile and e-mail are the list's columns at first.
    const CsvOptions options = CsvOptionsFromListColumns(DefaultSettings({}));
    // Indexed by CsvColumn; the five true entries are the fields of the default list columns.
    const std::array<bool, CsvColumnCount> expected {true, false, true, true, false, true, true, false, false, false};
    EXPECT_EQ(options.fields, expected);
}

} // namespace
