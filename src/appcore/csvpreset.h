// The field boxes the CSV dialog starts with: the columns the records list
// shows ("Столбцы в списке" of the settings).
#pragma once

#include "appcore/settings.h"
#include "exchange/csv.h"

namespace corvane::app {

// Фамилия, Имя, Отчество, Телефон, Мобильный тел., Рабочий тел., E-Mail,
// WWW and ICQ # as the list's columns are switched on; "Дом. адрес", which
// the list has no column for, off. The export options start off.
CsvOptions CsvOptionsFromListColumns(const AppSettings& settings);

} // namespace corvane::app
