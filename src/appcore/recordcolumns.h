// The columns of the records list and what their cells say: which columns
// the "RC..." settings show, the text of a record's cell, and the widths the
// user gave columns as they are stored.
#pragma once

#include "appcore/settings.h"
#include "book/document.h"

#include <map>
#include <string>
#include <vector>

namespace corvane::app {

// The columns of the list, in order; which are shown follows the "RC..."
// settings when the list is made.
enum RecordColumn : int {
    ColType = 0,
    ColHeading,
    ColName,
    ColMiddleName,
    ColPhone,
    ColMobile,
    ColWorkPhone,
    ColEmail,
    ColWww,
    ColIcq,
    ColCreated,
    ColCount
};
// The type column always, then those the settings switch on, in order.
std::vector<int> VisibleColumns(const AppSettings& settings);
// The header's text (UTF-8); empty for an unknown column.
const char* ColumnHeaderText(int column);
// The text a cell shows ("Создано" as "%d.%m.%y %H:%M"); empty for the type
// column and an unknown one.
std::string CellText(const BookRecord& record, int column);

// The widths the user gave columns: "column:width" pairs, comma separated;
// pairs that do not parse, name no column or give a width outside 8..4000
// are left out.
std::map<int, int> ParseColumnWidths(const std::string& text);
std::string FormatColumnWidths(const std::map<int, int>& widths);

} // namespace corvane::app
