// The program's texts by their string-table number (Windows-1251).
#pragma once

#include <string>

namespace corvane {

// The text with that number; an empty text for an unknown number.
const std::string& Str(int id);
// printf-style formatting of a program text (one %d or %s argument at most
// per call is what the texts use).
std::string Format(const std::string& pattern, long long value);
std::string Format(const std::string& pattern, const std::string& value);

enum StringId : int {
    IDS_PROTECT_TITLE = 2063,      // "Защита документа"
    IDS_PASSWORD_AGAIN = 2065,     // "Повторите ввод пароля!"
    IDS_PASSWORD_SET = 2066,       // "Пароль установлен!"
    IDS_PASSWORD_REMOVED = 2067,   // "Пароль снят! (или не установлен)"
    IDS_DELETE_GROUP = 2081,       // "Удалить группу"
    IDS_GROUP_NAME = 2082,         // "Группа%d"
    IDS_EXPORT_ROOT = 2084,        // "Нельзя экспортировать корневую группу книги!"
    IDS_EXPORT_GROUP_TITLE = 2085, // "Экспортировать группу в файл..."
    IDS_BAD_SIGNATURE = 2098,
    IDS_BAD_VERSION = 2099,
    IDS_DRAG_GROUP = 2110,
    IDS_TRASH_NAME = 2150,         // "Корзина"
    IDS_EMPTY_TRASH = 2152,
    IDS_DELETE_TRASH = 2153,
    IDS_CREATE_TRASH = 2154,
    IDS_PROPERTIES_TITLE = 2160,   // "Свойства: "
    IDS_GROUP_INFO = 2080,         // "Информация о группе"
    IDS_DELETE_RECORD = 2231,      // "Удалить запись?"
    IDS_DELETE_RECORDS = 2232,     // "Удалить выделенные записи?"
    IDS_DRAG_RECORDS = 2233,       // "Копирование записей (если нажата кнопка Shift, то перемещение записей)"
    IDS_NO_TASKS_TODAY = 2234,     // "На сегодня заданий и напоминаний нет!"
    IDS_NO_TASK_DESCRIPTION = 2235, // "(Описание задания отсутствует)"
    IDS_CATALOG_NOT_FOUND = 2290,  // "Каталог "%s" не найден!"
    IDS_CATALOG_FOLDER = 2291,     // "Обработка папки "
    IDS_BACKUP_NO_FOLDER = 2292,   // "Невозможно создать каталог для резервных копий!"
    IDS_BACKUP_COPY_FAILED = 2293, // "Невозможно создать резервную копию файла - ошибка копирования!"
};

} // namespace corvane
