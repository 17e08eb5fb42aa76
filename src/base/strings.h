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
    IDS_PROTECT_TITLE = 2063, // "Защита документа"
    IDS_PASSWORD_AGAIN = 2065, // "Повторите ввод пароля!"
    IDS_PASSWORD_SET = 2066, // "Пароль установлен!"
    IDS_PASSWORD_REMOVED = 2067, // "Пароль снят! (или не установлен)"
    IDS_DELETE_GROUP = 2081, // "Удалить группу"
    IDS_GROUP_NAME = 2082, // "Группа%d"
    IDS_EXPORT_ROOT = 2084, // "Нельзя экспортировать корневую группу книги!"
    IDS_EXPORT_GROUP_TITLE = 2085, // "Экспортировать группу в файл..."
    IDS_BAD_SIGNATURE = 2098,
    IDS_BAD_VERSION = 2099,
    IDS_DRAG_GROUP = 2110,
    IDS_TRASH_NAME = 2150, // "Корзина"
    IDS_EMPTY_TRASH = 2152,
    IDS_DELETE_TRASH = 2153,
    IDS_CREATE_TRASH = 2154,
    IDS_PROPERTIES_TITLE = 2160, // "Свойства: "
    IDS_GROUP_INFO = 2080, // "Информация о группе"
    IDS_EXPORT_SAME_FILE = 2086, // "Нельзя экспортировать группу в файл самой книги!"
    IDS_DELETE_RECORD = 2231, // "Удалить запись?"
    IDS_DELETE_RECORDS = 2232, // "Удалить выделенные записи?"
    IDS_DRAG_RECORDS = 2233, // "Копирование записей (если нажата кнопка Shift, то перемещение записей)"
    IDS_NO_TASKS_TODAY = 2234, // "На сегодня заданий и напоминаний нет!"
    IDS_NO_TASK_DESCRIPTION = 2235, // "(Описание задания отсутствует)"
    IDS_CATALOG_NOT_FOUND = 2290, // "Каталог "%s" не найден!"
    IDS_CATALOG_FOLDER = 2291, // "Обработка папки "
    IDS_BACKUP_NO_FOLDER = 2292, // "Невозможно создать каталог для резервных копий!"
    IDS_BACKUP_COPY_FAILED = 2293, // "Невозможно создать резервную копию файла - ошибка копирования!"
    // Application shell.
    IDS_APP_PRODUCT = 128, // "Corvane v2.5.3"
    IDS_HOME_PAGE_URL = 2076,
    IDS_UPDATE_AVAILABLE = 2181, // "Доступно обновление!..." with the latest version for %s
    IDS_UPDATE_URL = 2184, // the update address on the program's site
    IDS_APP_TITLE = 57344, // "Corvane2"
    IDS_FILE_MOVED = 3401, // "Файл "%s" был перемещен или удален!"
    IDS_HELP_MISSING = 3402,
    IDS_WHATSNEW_MISSING = 3403,
    IDS_OPEN_FILE_TITLE = 3404, // "Открыть файл..."
    IDS_SAVE_FILE_TITLE = 3405, // "Сохранить файл как..."
    IDS_FILTER_BOOKS = 3406, // "Книги Corvane (*.cvb)"
    IDS_FILTER_ALL = 3407, // "Все файлы (*.*)"
    IDS_OPEN_DIALOG_TITLE = 3408, // "Открыть..."
    IDS_BROWSE_FOLDERS = 3409, // "Обзор папок..."
    IDS_CREATE_BOOK = 3410, // "Создать новую книгу"
    IDS_CHOOSE_FOLDER = 3411, // "Выберите каталог для поиска..."
    IDS_PASSWORD_LABEL = 3412, // "Пароль:"
    IDS_CONFIRM_LABEL = 3413, // "Подтверждение:"
    IDS_PASSWORD_OK_TIP = 3414,
    IDS_VERSION = 3415, // "Версия"
    IDS_BUTTON_OK = 3416,
    IDS_BUTTON_CANCEL = 3417,
    IDS_BUTTON_YES = 3418,
    IDS_BUTTON_NO = 3419,
    IDS_NEW_BOOK_NAME = 3420, // "Tessaly"
    IDS_LINK_FAILED = 3421, // "Не удалось открыть "%s"!"
    IDS_READY = 3422, // "Готово"
    IDS_BOOK_GROUPS = 3423, // "Групп: %d"
    IDS_BOOK_RECORDS = 3424, // "Записей: %d"
    IDS_OPEN_FAILED = 3425, // "Не удалось открыть книгу "%s"."
};

} // namespace corvane
