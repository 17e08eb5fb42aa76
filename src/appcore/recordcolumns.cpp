/*
 * Turns the "RC..." switches of AppSettings into the list's visible columns, gives each column's
 * header and each record's cell text, and converts the user's column widths between their stored
 * text and a map. VisibleColumns, ColumnHeaderText and CellText all index by the RecordColumn
 * numbers, so the header table's order must follow that enum. ParseColumnWidths and
 * FormatColumnWidths turn a valid map into text and back, and the map keeps the pairs sorted by
 * column.
 */
#include "appcore/recordcolumns.h"

#include <cstdio>
#include <cstdlib>

namespace corvane::app {

namespace {

std::string Two(int v)
{
    char buf[8];
    // Only the last two digits are kept, so a year of 2024 shows as "24" and a minute of 5 shows
    // as "05".
    std::snprintf(buf, sizeof buf, "%02d", v % 100);
    return buf;
}

} // namespace

std::vector<int> VisibleColumns(const AppSettings& s)
{
    std::vector<int> c {ColType};
    // Each pair ties a column to its switch, and the array's order is the order the shown columns
    // take after the type column.
    const std::pair<int, int> switches[] = {
        {ColHeading, s.rcFam}, {ColName, s.rcName},           {ColMiddleName, s.rcName2}, {ColPhone, s.rcPhone},
        {ColMobile, s.rcMob},  {ColWorkPhone, s.rcWorkPhone}, {ColEmail, s.rcMail},       {ColWww, s.rcWww},
        {ColIcq, s.rcIcq},     {ColCreated, s.rcDate},
    };
    for (auto [column, on] : switches)
        if (on)
            c.push_back(column);
    return c;
}

const char* ColumnHeaderText(int column)
{
    static const char* const headers[] = {"Тип",         "Фамилия (организация, название, тема)",
                                          "Имя (адрес)", "Отчество",
                                          "Телефон",     "Мобильный (факс)",
                                          "Рабочий",     "E-Mail",
                                          "WWW",         "ICQ #",
                                          "Создано  "};
    // An index outside 0..ColCount-1 gets the empty text instead of a read past the table's eleven
    // entries.
    return column >= 0 && column < ColCount ? headers[column] : "";
}

std::string CellText(const BookRecord& r, int column)
{
    switch (column) {
    case ColHeading: return r.heading;
    case ColName: return r.name;
    case ColMiddleName: return r.Extra(ExtraMiddleName);
    case ColPhone: return r.phone;
    case ColMobile: return r.Extra(ExtraMobile);
    case ColWorkPhone: return r.Extra(ExtraWorkPhone);
    case ColEmail: return r.Extra(ExtraEmail);
    case ColWww: return r.Extra(ExtraInternet);
    case ColIcq: return r.Extra(ExtraIcq);
    case ColCreated:
        return Two(r.created.day) + "." + Two(r.created.month) + "." + Two(r.created.year) + " " + Two(r.created.hour)
               + ":" + Two(r.created.minute);
    // ColType lands here too, so its cells are empty text.
    default: return {};
    }
}

std::map<int, int> ParseColumnWidths(const std::string& text)
{
    std::map<int, int> widths;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pair = text.substr(start, end - start);
        const size_t colon = pair.find(':');
        if (colon != std::string::npos) {
            char* rest = nullptr;
            const long column = std::strtol(pair.c_str(), &rest, 10);
            // Only the width's end is checked. "2:120" passes, strtol stops at 'a' in "5:abc", and
            // "11:50" names no column, so "2:120,5:abc,11:50" gives just {2: 120}.
            const long width = std::strtol(pair.c_str() + colon + 1, &rest, 10);
            if (rest && *rest == '\0' && column >= 0 && column < ColCount && width >= 8 && width <= 4000)
                widths[int(column)] = int(width);
        }
        // A piece without a colon, such as an empty one between two commas, is skipped. After the
        // last piece, start passes the end and the loop stops.
        start = end + 1;
    }
    return widths;
}

std::string FormatColumnWidths(const std::map<int, int>& widths)
{
    std::string text;
    // The map yields columns in ascending order, so the text is always sorted by column.
    for (const auto& [column, width] : widths) {
        if (!text.empty())
            text += ',';
        text += std::to_string(column) + ':' + std::to_string(width);
    }
    return text;
}

} // namespace corvane::app
