/*
 * Sets the CSV dialog's starting field boxes from the list-column settings: each nonzero column
 * flag switches its field on, and the home address field is always off.
 */
#include "appcore/csvpreset.h"

namespace corvane::app {

CsvOptions CsvOptionsFromListColumns(const AppSettings& s)
{
    CsvOptions options;
    auto& f = options.fields;
    f[CsvLastName] = s.rcFam != 0;
    f[CsvFirstName] = s.rcName != 0;
    f[CsvMiddleName] = s.rcName2 != 0;
    f[CsvHomePhone] = s.rcPhone != 0;
    f[CsvMobilePhone] = s.rcMob != 0;
    f[CsvBusinessPhone] = s.rcWorkPhone != 0;
    f[CsvEmail] = s.rcMail != 0;
    f[CsvWebPage] = s.rcWww != 0;
    f[CsvIcq] = s.rcIcq != 0;
    f[CsvHomeStreet] = false;
    return options;
}

} // namespace corvane::app
