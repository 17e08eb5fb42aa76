/*
 * Holds the program's command table and the menu, tray menu and toolbar layouts built from its
 * ids. Each command entry carries its id, menu text, a two-part prompt (status text, then tooltip
 * text after a newline), a key sequence, an icon name and an owner (frame or book). FindCommand
 * indexes the table by id on first use, and MenuText, StatusText and ToolTipText derive the shown
 * strings from one entry, passing them through Cp. Menus are trees of MenuItem, where an item
 * names a table command by id, a kSubmenu item carries its own text and children, and kSeparator
 * and kRecentFiles mark places. Every table is a function-local static, built on its first call
 * and returned by reference.
 */
#include "app/main/commands.h"

#include "base/text.h"

#include <unordered_map>

namespace corvane::app {

// The table is a function-local static, so it is built once, on first call, and its entries keep
// their addresses for the rest of the program; FindCommand stores pointers to them and depends on
// that. Entries are grouped by the menu they mostly appear in, but nothing reads the table's order
// except FindCommand, which keeps the first of any repeated id.
const std::vector<CommandDef>& Commands()
{
    using O = CommandOwner;
    // Fields in order: id, menu text, prompt, key, icon name, owner. A nullptr menu text
    // (ID_SAVE_DOC, ID_ESCAPE, ID_RECREATE_TRAY_ICON) makes MenuText fall back to the status part
    // of the prompt; a nullptr key or icon means the command has none. The key written in brackets
    // inside a prompt is only text for the user and is not read as the shortcut:
    // ID_GROUP_PROPERTIES shows "Alt+Enter" while its key field is "Alt+Return". Icon names may
    // repeat, as "mail" and "web" do.
    static const std::vector<CommandDef> table = {
        // File
        {ID_FILE_NEW, "&Создать", "Создать новую книгу\nСоздать книгу (Ctrl+N)", "Ctrl+N", "new", O::Frame},
        {ID_FILE_OPEN, "&Открыть...", "Открыть существующую книгу\nОткрыть книгу (Ctrl+O)", "Ctrl+O", "open", O::Frame},
        {ID_FILE_CLOSE, "&Закрыть", "Закрыть активную книгу\nЗакрыть книгу", nullptr, "close", O::Frame},
        {ID_FILE_SAVE, "&Сохранить", "Сохранить активную книгу\nСохранить книгу (Ctrl+S)", "Ctrl+S", "save", O::Book},
        {ID_FILE_SAVE_AS, "Сохранить &как...", "Сохранить активную книгу под новым именем\nСохранить как", nullptr,
         "saveas", O::Book},
        {ID_FILE_PRINT, "&Печать...", "Печать выбранной группы\nПечать (Ctrl+P)", "Ctrl+P", "print", O::Book},
        {ID_FILE_SEND_MAIL, "&Отправить по E-Mail...", "Отправить книгу по электронной почте\nОтправить по E-Mail",
         nullptr, "mail", O::Book},
        {ID_OPEN_BROWSER, "&Открыть обозреватель...", "Открыть встроенный обозреватель\nОбозреватель", nullptr,
         "browser", O::Frame},
        {ID_PROTECT, "&Защита документа...", "Установить или снять пароль книги\nЗащита документа", nullptr, "protect",
         O::Book},
        {ID_BOOK_PROPERTIES, "&Свойства файла...",
         "Свойства книги: автор, организация, комментарий, сжатие\nСвойства файла", nullptr, "bookprops", O::Book},
        {ID_APP_EXIT, "&Выход", "Закрыть все книги и выйти из программы\nВыход", nullptr, "exit", O::Frame},
        {ID_SAVE_DOC, nullptr, "Save doc", nullptr, nullptr, O::Book},
        // Edit
        {ID_EDIT_UNDO, "&Отменить", "Отменить последнее действие\nОтменить (Ctrl+Z)", "Ctrl+Z", "undo", O::Book},
        {ID_EDIT_REDO, "&Повторить", "Повторить отмененное действие\nПовторить (Ctrl+Y)", "Ctrl+Y", "redo", O::Book},
        {ID_EDIT_CUT, "&Вырезать", "Вырезать выделенное в буфер обмена\nВырезать (Ctrl+X)", "Ctrl+X", "cut", O::Book},
        {ID_EDIT_COPY, "&Скопировать", "Скопировать выделенное в буфер обмена\nСкопировать (Ctrl+C)", "Ctrl+C", "copy",
         O::Book},
        {ID_EDIT_PASTE, "Вс&тавить", "Вставить из буфера обмена\nВставить (Ctrl+V)", "Ctrl+V", "paste", O::Book},
        {ID_EDIT_CLEAR, "&Удалить", "Удалить выделенное\nУдалить (Del)", "Del", "delete", O::Book},
        {ID_EDIT_SELECT_ALL, "&Выделить все", "Выделить все\nВыделить все (Ctrl+A)", "Ctrl+A", nullptr, O::Book},
        {ID_EMPTY_TRASH, "&Очистить корзину", "Удалить все содержимое корзины\nОчистить корзину", nullptr, "emptytrash",
         O::Book},
        {ID_GROUP_COPY, "&Скопировать группу",
         "Запомнить выбранную группу для вставки\nСкопировать группу (Ctrl+Shift+C)", "Ctrl+Shift+C", "groupcopy",
         O::Book},
        {ID_GROUP_PASTE, "&Вставить группу",
         "Вставить скопированную группу в выбранную\nВставить группу (Ctrl+Shift+V)", "Ctrl+Shift+V", "grouppaste",
         O::Book},
        {ID_CALENDAR_COPY, "&Скопировать календарь", "Скопировать все записи календаря книги\nСкопировать календарь",
         nullptr, nullptr, O::Book},
        {ID_CALENDAR_PASTE, "&Вставить календарь",
         "Добавить скопированные записи календаря в эту книгу\nВставить календарь", nullptr, nullptr, O::Book},
        {ID_SEARCH_FILE, "&Поиск по всему файлу...", "Поиск по всему файлу\nПоиск по всему файлу (F3)", "F3", "search",
         O::Book},
        // View
        {ID_VIEW_TOOLBAR, "&Панель инструментов", "Показать или скрыть панель инструментов\nПанель инструментов",
         nullptr, nullptr, O::Frame},
        {ID_VIEW_LINKS_BAR, "&Панель ссылок и заданий",
         "Показать или скрыть панель ссылок и заданий\nПанель ссылок и заданий", nullptr, nullptr, O::Frame},
        {ID_VIEW_CONTACT_BAR, "&Панель переходов", "Показать или скрыть панель переходов\nПанель переходов", nullptr,
         nullptr, O::Frame},
        {ID_VIEW_FORMAT_BAR, "&Панель форматирования",
         "Показать или скрыть панель форматирования\nПанель форматирования", nullptr, nullptr, O::Frame},
        {ID_VIEW_SEARCH_BAR, "&Панель поиска", "Показать или скрыть панель поиска\nПанель поиска", nullptr, nullptr,
         O::Frame},
        {ID_VIEW_STATUS_BAR, "&Строка состояния", "Показать или скрыть строку состояния\nСтрока состояния", nullptr,
         nullptr, O::Frame},
        {ID_VIEW_NAV_PANE, "&Область задач и ярлыков",
         "Показать или скрыть область задач и ярлыков\nОбласть задач и ярлыков", nullptr, nullptr, O::Book},
        {ID_SORT_BY_DATE, "по &дате создания", "Сортировать записи по дате создания\nПо дате создания", nullptr,
         nullptr, O::Book},
        {ID_SORT_BY_TYPE, "по &типу записи", "Сортировать записи по типу\nПо типу записи", nullptr, nullptr, O::Book},
        {ID_SORT_BY_SURNAME, "по &фамилии", "Сортировать записи по фамилии (заголовку)\nПо фамилии", nullptr, nullptr,
         O::Book},
        {ID_SORT_BY_NAME, "по &имени", "Сортировать записи по имени\nПо имени", nullptr, nullptr, O::Book},
        {ID_SORT_ASCENDING, "по &возрастанию", "Сортировать по возрастанию\nПо возрастанию", nullptr, "sortup",
         O::Book},
        {ID_SORT_DESCENDING, "по &убыванию", "Сортировать по убыванию\nПо убыванию", nullptr, "sortdown", O::Book},
        {ID_SORT_TOGGLE, "Изменить порядок сортировки",
         "Изменить порядок сортировки записей\nИзменить порядок сортировки записей", nullptr, "sort", O::Book},
        {ID_OPTIONS, "&Настройки...", "Настройки программы\nНастройки (F8)", "F8", "options", O::Frame},
        // Group
        {ID_ADD_GROUP, "Добавить группу", "Добавить группу в выбранную\nДобавить группу (Alt+Ins)", "Alt+Ins",
         "addgroup", O::Book},
        {ID_ADD_RTF_GROUP, "Добавить группу RTF", "Добавить группу с форматированным текстом\nДобавить группу RTF",
         nullptr, "addrtf", O::Book},
        {ID_RENAME_GROUP, "Переименовать", "Переименовать выбранную группу\nПереименовать (F2)", "F2", nullptr,
         O::Book},
        {ID_DELETE_GROUP, "Удалить группу", "Удалить выбранную группу\nУдалить группу (Ctrl+Del)", "Ctrl+Del",
         "delgroup", O::Book},
        {ID_GROUP_PROPERTIES, "&Свойства...", "Свойства выбранной группы\nСвойства (Alt+Enter)", "Alt+Return",
         "properties", O::Book},
        {ID_SEARCH_IN_GROUP, "&Поиск в группе...", "Поиск записей в выбранной группе\nПоиск в группе", nullptr, nullptr,
         O::Book},
        {ID_ADD_SHORTCUT, "&Создать ярлык для группы",
         "Создать ярлык выбранной группы в области ярлыков\nСоздать ярлык", nullptr, nullptr, O::Book},
        {ID_MANAGE_SHORTCUTS, "&Управление ярлыками...", "Переименовать и удалить ярлыки групп\nУправление ярлыками",
         nullptr, "shortcuts", O::Book},
        {ID_ASSIGN_NOTES, "Назначить группой \"Заметки\"",
         "Назначить выбранную группу группой \"Заметки\"\nНазначить группой \"Заметки\"", nullptr, nullptr, O::Book},
        {ID_ASSIGN_FAVOURITES, "Назначить группой \"Избранное\"",
         "Назначить выбранную группу группой \"Избранное\"\nНазначить группой \"Избранное\"", nullptr, nullptr,
         O::Book},
        {ID_ASSIGN_ARCHIVE, "Назначить группой \"Архив\"",
         "Назначить выбранную группу группой \"Архив\"\nНазначить группой \"Архив\"", nullptr, nullptr, O::Book},
        {ID_ASSIGN_FAMILY, "Назначить группой \"Родные и близкие\"",
         "Назначить выбранную группу группой \"Родные и близкие\"\nНазначить группой \"Родные и близкие\"", nullptr,
         nullptr, O::Book},
        {ID_GOTO_NOTES, "Перейти к группе \"Заметки\"", "Перейти к группе \"Заметки\"\nЗаметки", nullptr, "notes",
         O::Book},
        {ID_GOTO_FAVOURITES, "Перейти к группе \"Избранное\"", "Перейти к группе \"Избранное\"\nИзбранное", nullptr,
         "favourites", O::Book},
        {ID_GOTO_ARCHIVE, "Перейти к группе \"Архив\"", "Перейти к группе \"Архив\"\nАрхив", nullptr, "archive",
         O::Book},
        {ID_GOTO_FAMILY, "Перейти к группе \"Родные и близкие\"",
         "Перейти к группе \"Родные и близкие\"\nРодные и близкие", nullptr, "family", O::Book},
        {ID_FILE_CATALOGUE, "&Создать каталог файлов...",
         "Создать каталог файлов папки в выбранной группе\nСоздать каталог файлов (Ctrl+R)", "Ctrl+R", "catalogue",
         O::Book},
        {ID_EXPORT_GROUP, "&Экспорт группы в файл...", "Записать выбранную группу в новую книгу\nЭкспорт группы в файл",
         nullptr, "export", O::Book},
        {ID_FILTER_EXPORT_HTML, "&В формат HTML или RTF...",
         "Преобразовать группу в формат HTML или RTF\nПреобразовать в HTML или RTF", nullptr, "html", O::Book},
        {ID_FAVOURITES_IMPORT, "&Импорт избранного...",
         "Импортировать избранное обозревателя в группу \"Избранное\"\nИмпорт избранного", nullptr, "favimport",
         O::Book},
        {ID_FAVOURITES_EXPORT, "&Экспорт в избранное...",
         "Экспортировать группу \"Избранное\" в папку избранного\nЭкспорт в избранное", nullptr, nullptr, O::Book},
        {ID_BOOKMARKS_IMPORT, "Импорт &закладок...",
         "Импортировать файл закладок в группу \"Избранное\"\nИмпорт закладок", nullptr, nullptr, O::Book},
        {ID_BOOKMARKS_EXPORT, "Экспорт группы \"Избранное\" в &файл...",
         "Экспортировать группу \"Избранное\" в файл закладок\nЭкспорт группы \"Избранное\" в файл", nullptr, nullptr,
         O::Book},
        {ID_CSV_EXPORT, "Экспорт в &CSV...", "Экспортировать записи группы в файл CSV\nЭкспорт в CSV", nullptr, nullptr,
         O::Book},
        {ID_CSV_IMPORT, "Импорт из C&SV...", "Импортировать записи из файла CSV\nИмпорт из CSV", nullptr, nullptr,
         O::Book},
        // Records
        {ID_RECORDS, "&Просмотр и добавление записей...",
         "Просмотр, изменение и добавление записей группы\nУправление записями", nullptr, "records", O::Book},
        {ID_ADD_PERSON, "Добавить &персону...", "Добавить запись о человеке\nДобавить персону", nullptr, "person",
         O::Book},
        {ID_ADD_COMPANY, "Добавить &организацию...", "Добавить запись об организации\nДобавить организацию", nullptr,
         "company", O::Book},
        {ID_ADD_NOTE, "Добавить &заметку...", "Добавить заметку\nДобавить заметку", nullptr, "note", O::Book},
        {ID_ADD_LINK, "Добавить &ссылку...", "Добавить ссылку на страницу или файл\nДобавить ссылку", nullptr, "link",
         O::Book},
        {ID_RECORD_PROPERTIES, "&Свойства записи...", "Свойства выбранной записи\nСвойства записи", nullptr, "recprops",
         O::Book},
        {ID_RECORD_ICQ, "&ICQ", "Открыть страницу контакта ICQ\nICQ", nullptr, "icq", O::Book},
        {ID_RECORD_MAIL, "&Написать письмо", "Написать письмо по адресу выбранной записи\nНаписать письмо", nullptr,
         "mail", O::Book},
        {ID_RECORD_PAGE, "&Открыть страницу", "Открыть веб-страницу выбранной записи\nОткрыть страницу", nullptr, "web",
         O::Book},
        {ID_RECORD_DIAL, "&Позвонить", "Набрать телефонный номер выбранной записи\nПозвонить", nullptr, "phone",
         O::Book},
        // Calendar
        {ID_CALENDAR, "&Показать планировщик...", "Показать планировщик книги\nКалендарь", nullptr, "calendar",
         O::Book},
        {ID_DIARY, "Показать &ежедневник...", "Показать ежедневник книги\nЕжедневник", nullptr, "diary", O::Book},
        {ID_TODAY, "Показать список заданий на &сегодня...", "Показать задания и напоминания на сегодня\nСегодня",
         nullptr, "today", O::Book},
        // Format
        {ID_FORMAT_BOLD, "&Полужирный", "Полужирный шрифт\nПолужирный (Ctrl+B)", "Ctrl+B", "bold", O::Book},
        {ID_FORMAT_ITALIC, "&Курсив", "Курсив\nКурсив (Ctrl+I)", "Ctrl+I", "italic", O::Book},
        {ID_FORMAT_UNDERLINE, "&Подчеркнутый", "Подчеркнутый шрифт\nПодчеркнутый (Ctrl+U)", "Ctrl+U", "underline",
         O::Book},
        {ID_FORMAT_STRIKE, "&Перечеркнутый", "Перечеркнутый шрифт\nПеречеркнутый", nullptr, "strike", O::Book},
        {ID_FORMAT_FONT, "&Шрифт...", "Выбрать шрифт выделенного текста\nШрифт", nullptr, nullptr, O::Book},
        {ID_FORMAT_LEFT, "&По левому краю", "Выровнять абзац по левому краю\nПо левому краю", nullptr, "alignleft",
         O::Book},
        {ID_FORMAT_CENTER, "&По центру", "Выровнять абзац по центру\nПо центру", nullptr, "aligncenter", O::Book},
        {ID_FORMAT_RIGHT, "&По правому краю", "Выровнять абзац по правому краю\nПо правому краю", nullptr, "alignright",
         O::Book},
        {ID_FORMAT_PARAGRAPH, "&Параграф...", "Отступы абзаца\nПараграф", nullptr, nullptr, O::Book},
        {ID_FORMAT_SUPERSCRIPT, "&Надстрочный", "Надстрочный текст\nНадстрочный", nullptr, "superscript", O::Book},
        {ID_FORMAT_SUBSCRIPT, "&Подстрочный", "Подстрочный текст\nПодстрочный", nullptr, "subscript", O::Book},
        {ID_FORMAT_BULLETS, "&Маркированный список", "Маркированный список\nМаркированный список", nullptr, "bullets",
         O::Book},
        {ID_FORMAT_NUMBERING, "&Нумерованный список", "Нумерованный список\nНумерованный список", nullptr, "numbering",
         O::Book},
        {ID_FORMAT_COLOUR, "&Цвет шрифта...", "Цвет выделенного текста\nЦвет шрифта", nullptr, "fontcolour", O::Book},
        {ID_FORMAT_HIGHLIGHT, "&Цвет подсветки шрифта...", "Цвет подсветки выделенного текста\nЦвет подсветки", nullptr,
         "highlight", O::Book},
        {ID_FORMAT_CAPITALS, "&Изменить регистр", "Все буквы прописные\nИзменить регистр", nullptr, nullptr, O::Book},
        {ID_FORMAT_FONT_NAME, "Шрифт", "Шрифт выделенного текста\nШрифт", nullptr, nullptr, O::Book},
        {ID_FORMAT_FONT_SIZE, "Размер", "Размер шрифта выделенного текста\nРазмер шрифта", nullptr, nullptr, O::Book},
        {ID_INSERT_DATE_TIME, "Вставить дату-время", "Вставить текущую дату или время\nВставить дату-время", nullptr,
         "datetime", O::Book},
        {ID_SEARCH_TEXT, "Текст для поиска", "Текст для поиска по всему файлу\nТекст для поиска", nullptr, nullptr,
         O::Book},
        // Window
        {ID_BOOK_MINIMIZE, "Свернуть книгу", "Свернуть окно активной книги\nСвернуть книгу", nullptr, "winmin",
         O::Frame},
        {ID_BOOK_RESTORE, "Восстановить книгу", "Восстановить окно активной книги\nВосстановить книгу", nullptr,
         "winrestore", O::Frame},
        {ID_WINDOW_CASCADE, "&Каскадом", "Расположить окна книг каскадом\nКаскадом", nullptr, nullptr, O::Frame},
        {ID_WINDOW_TILE_HORZ, "&Мозаикой", "Расположить окна книг мозаикой\nМозаикой", nullptr, nullptr, O::Frame},
        {ID_WINDOW_ARRANGE, "&Упорядочить значки", "Упорядочить значки свернутых книг\nУпорядочить значки", nullptr,
         nullptr, O::Frame},
        // Help
        {ID_HELP_INDEX, "&Справка", "Открыть справку программы\nСправка (F1)", "F1", "help", O::Frame},
        {ID_HOME_PAGE, "&Домашняя страница", "Открыть домашнюю страницу программы\nДомашняя страница", nullptr, "web",
         O::Frame},
        {ID_WHATS_NEW, "&История изменений", "Показать историю изменений программы\nИстория изменений", nullptr,
         nullptr, O::Frame},
        {ID_CHECK_UPDATE, "&Проверить обновления", "Проверить наличие новой версии программы\nПроверить обновления",
         nullptr, nullptr, O::Frame},
        {ID_APP_ABOUT, "&О программе...", "Сведения о программе и ее версии\nО программе", nullptr, "about", O::Frame},
        // Keys and hidden commands
        {ID_ESCAPE, nullptr, "Esc", "Esc", nullptr, O::Frame},
        {ID_RECREATE_TRAY_ICON, nullptr, "Tray", nullptr, nullptr, O::Frame},
    };
    return table;
}

// Looks a command up in constant time through a map built once from Commands(). Any id not in the
// table gives nullptr, so callers must check before use; for example FindCommand(ID_FILE_SAVE)
// gives the entry whose key is "Ctrl+S", while an id of 0 gives nullptr unless some command id
// equals 0.
const CommandDef* FindCommand(int id)
{
    // The immediately called lambda fills the map inside the static's initialization, so the map
    // is built exactly once even with several first callers, and later calls only search it.
    static const std::unordered_map<int, const CommandDef*> index = [] {
        std::unordered_map<int, const CommandDef*> m;
        // Iterating by reference makes each stored pointer point into the static table itself;
        // iterating by value would store addresses of a loop copy that is gone after each step.
        for (const CommandDef& c : Commands())
            m.emplace(c.id, &c);
        return m;
    }();
    const auto it = index.find(id);
    return it == index.end() ? nullptr : it->second;
}

// For an entry with no menu text the label is the status part of its prompt, so ID_SAVE_DOC gives
// "Save doc" and ID_ESCAPE gives "Esc". The '&' in menu texts is returned as it stands.
std::string MenuText(const CommandDef& command)
{
    return command.menuText ? Cp(command.menuText) : StatusText(command);
}

// Takes the prompt up to its first newline. With no newline, find gives npos and substr(0, npos)
// keeps the whole prompt, so "Tray" stays "Tray"; "Создать новую книгу\nСоздать книгу (Ctrl+N)"
// gives "Создать новую книгу". A null prompt gives an empty string.
std::string StatusText(const CommandDef& command)
{
    // A null prompt is swapped for an empty literal before Cp is called, so Cp is never handed a
    // null pointer.
    const std::string prompt = Cp(command.prompt ? command.prompt : "");
    return prompt.substr(0, prompt.find('\n'));
}

// Takes the prompt after its first newline, or the whole prompt when it has none, so "Esc" gives
// "Esc" and "Печать выбранной группы\nПечать (Ctrl+P)" gives "Печать (Ctrl+P)". Only the first
// newline splits: any later newline stays in the tooltip.
std::string ToolTipText(const CommandDef& command)
{
    const std::string prompt = Cp(command.prompt ? command.prompt : "");
    const auto nl = prompt.find('\n');
    const std::string tip = nl == std::string::npos ? prompt : prompt.substr(nl + 1);
    // Cut to at most 80 elements of the std::string, which counts bytes, not letters, so with a
    // multi-byte encoding the limit covers fewer letters. A shorter tip is returned whole.
    return tip.substr(0, 80);
}

namespace {

// A submenu item: its id is kSubmenu, it carries its own label rather than a table entry's, and
// its children are moved in so nested lists are not copied twice.
MenuItem Sub(const char* text, std::vector<MenuItem> children)
{
    return MenuItem {kSubmenu, text, std::move(children)};
}

// An item that refers to a table command by id and leaves its own text null; TrayMenu shows that a
// non-null text can be given instead.
MenuItem C(int id)
{
    return MenuItem {id, nullptr, {}};
}

// One separator item, copied into every menu list that uses it; separators carry no text and no
// children.
const MenuItem kSep {kSeparator, nullptr, {}};

// The six toolbar and status bar toggles come first in both cases; with a book open the navigation
// pane toggle, a separator and the sort submenu follow, giving 9 items instead of 6.
std::vector<MenuItem> ViewItems(bool withBook)
{
    std::vector<MenuItem> items = {C(ID_VIEW_TOOLBAR),    C(ID_VIEW_LINKS_BAR),  C(ID_VIEW_CONTACT_BAR),
                                   C(ID_VIEW_FORMAT_BAR), C(ID_VIEW_SEARCH_BAR), C(ID_VIEW_STATUS_BAR)};
    if (withBook) {
        items.push_back(C(ID_VIEW_NAV_PANE));
        items.push_back(kSep);
        // Sub takes its children by value, so the static SortMenu list is copied into this submenu
        // here, not shared.
        items.push_back(Sub("&Сортировка записей", SortMenu()));
    }
    return items;
}

// The same help layout serves both main menus; each call builds a fresh list, which Sub then moves
// in.
std::vector<MenuItem> HelpItems()
{
    return {C(ID_HELP_INDEX), kSep, C(ID_HOME_PAGE), C(ID_WHATS_NEW), C(ID_CHECK_UPDATE), kSep, C(ID_APP_ABOUT)};
}

} // namespace

// Four sort keys, a separator, then the two directions. ID_SORT_TOGGLE is not in this menu; it
// appears only on the main toolbar.
const std::vector<MenuItem>& SortMenu()
{
    static const std::vector<MenuItem> menu = {
        C(ID_SORT_BY_DATE),   C(ID_SORT_BY_TYPE),   C(ID_SORT_BY_SURNAME), C(ID_SORT_BY_NAME), kSep,
        C(ID_SORT_ASCENDING), C(ID_SORT_DESCENDING)};
    return menu;
}

// The main menu while no book is open. Checked entry by entry, every command in it has owner
// Frame, including the six ViewItems(false) toggles. The bare {kRecentFiles} item marks where the
// recent book list belongs in the File menu.
const std::vector<MenuItem>& MenuWithoutBook()
{
    static const std::vector<MenuItem> menu = {
        Sub("&Файл",
            {C(ID_FILE_NEW), C(ID_FILE_OPEN), kSep, C(ID_OPEN_BROWSER), kSep, {kRecentFiles}, kSep, C(ID_APP_EXIT)}),
        Sub("&Вид", ViewItems(false)),
        Sub("&Сервис", {C(ID_OPTIONS)}),
        Sub("&Справка", HelpItems()),
    };
    return menu;
}

// The main menu while a book is open: the frame commands plus the Book-owned ones, with
// "Специальные группы", "Избранное" and "CSV" nested as submenus of the group menu. ID_SAVE_DOC,
// ID_ESCAPE and ID_RECREATE_TRAY_ICON appear in no menu or toolbar, and ID_SORT_TOGGLE,
// ID_FORMAT_FONT_NAME, ID_FORMAT_FONT_SIZE, ID_INSERT_DATE_TIME and ID_SEARCH_TEXT appear only on
// toolbars.
const std::vector<MenuItem>& MenuWithBook()
{
    static const std::vector<MenuItem> menu = {
        Sub("&Файл", {C(ID_FILE_NEW),
                      C(ID_FILE_OPEN),
                      C(ID_FILE_CLOSE),
                      C(ID_FILE_SAVE),
                      C(ID_FILE_SAVE_AS),
                      kSep,
                      C(ID_SEARCH_FILE),
                      kSep,
                      C(ID_FILE_PRINT),
                      C(ID_FILE_SEND_MAIL),
                      C(ID_OPEN_BROWSER),
                      kSep,
                      C(ID_PROTECT),
                      C(ID_BOOK_PROPERTIES),
                      kSep,
                      {kRecentFiles},
                      kSep,
                      C(ID_APP_EXIT)}),
        Sub("&Правка", {C(ID_EDIT_UNDO), C(ID_EDIT_REDO), kSep, C(ID_EDIT_CUT), C(ID_EDIT_COPY), C(ID_EDIT_PASTE),
                        C(ID_EDIT_CLEAR), C(ID_EDIT_SELECT_ALL), kSep, C(ID_GROUP_COPY), C(ID_GROUP_PASTE), kSep,
                        C(ID_CALENDAR_COPY), C(ID_CALENDAR_PASTE), kSep, C(ID_EMPTY_TRASH)}),
        Sub("&Вид", ViewItems(true)),
        Sub("&Группа", {C(ID_ADD_GROUP), C(ID_ADD_RTF_GROUP), C(ID_RENAME_GROUP), C(ID_DELETE_GROUP), kSep,
                        C(ID_SEARCH_IN_GROUP), kSep, C(ID_ADD_SHORTCUT), C(ID_MANAGE_SHORTCUTS), kSep,
                        Sub("&Специальные группы",
                            {C(ID_ASSIGN_NOTES), C(ID_ASSIGN_FAVOURITES), C(ID_ASSIGN_ARCHIVE), C(ID_ASSIGN_FAMILY),
                             kSep, C(ID_GOTO_NOTES), C(ID_GOTO_FAVOURITES), C(ID_GOTO_ARCHIVE), C(ID_GOTO_FAMILY)}),
                        kSep, C(ID_FILE_CATALOGUE), C(ID_EXPORT_GROUP), C(ID_FILTER_EXPORT_HTML),
                        Sub("&Избранное", {C(ID_FAVOURITES_IMPORT), C(ID_BOOKMARKS_IMPORT), C(ID_FAVOURITES_EXPORT),
                                           C(ID_BOOKMARKS_EXPORT)}),
                        Sub("&CSV", {C(ID_CSV_EXPORT), C(ID_CSV_IMPORT)}), kSep, C(ID_GROUP_PROPERTIES)}),
        Sub("&Записи",
            {C(ID_RECORDS), kSep, C(ID_ADD_PERSON), C(ID_ADD_COMPANY), C(ID_ADD_NOTE), C(ID_ADD_LINK), kSep,
             C(ID_RECORD_ICQ), C(ID_RECORD_MAIL), C(ID_RECORD_PAGE), C(ID_RECORD_DIAL), kSep, C(ID_RECORD_PROPERTIES)}),
        Sub("&Календарь", {C(ID_CALENDAR), C(ID_DIARY), C(ID_TODAY)}),
        Sub("Фор&мат", {C(ID_FORMAT_FONT),
                        kSep,
                        C(ID_FORMAT_BOLD),
                        C(ID_FORMAT_ITALIC),
                        C(ID_FORMAT_UNDERLINE),
                        C(ID_FORMAT_STRIKE),
                        C(ID_FORMAT_CAPITALS),
                        kSep,
                        C(ID_FORMAT_SUPERSCRIPT),
                        C(ID_FORMAT_SUBSCRIPT),
                        kSep,
                        C(ID_FORMAT_LEFT),
                        C(ID_FORMAT_CENTER),
                        C(ID_FORMAT_RIGHT),
                        C(ID_FORMAT_PARAGRAPH),
                        kSep,
                        C(ID_FORMAT_BULLETS),
                        C(ID_FORMAT_NUMBERING),
                        kSep,
                        C(ID_FORMAT_COLOUR),
                        C(ID_FORMAT_HIGHLIGHT)}),
        Sub("&Сервис", {C(ID_OPTIONS)}),
        Sub("&Окно", {C(ID_BOOK_MINIMIZE), C(ID_BOOK_RESTORE), kSep, C(ID_WINDOW_CASCADE), C(ID_WINDOW_TILE_HORZ),
                      C(ID_WINDOW_ARRANGE)}),
        Sub("&Справка", HelpItems()),
    };
    return menu;
}

// Exit comes first. The search item is written out in full to give its own shorter label,
// "&Поиск...", in place of the table's "&Поиск по всему файлу...", while still sending
// ID_SEARCH_FILE.
const std::vector<MenuItem>& TrayMenu()
{
    static const std::vector<MenuItem> menu = {C(ID_APP_EXIT), C(ID_OPTIONS),
                                               MenuItem {ID_SEARCH_FILE, "&Поиск...", {}}, C(ID_APP_ABOUT)};
    return menu;
}

// Each bar gives the View command that toggles it, an object name, its button ids in order, and a
// fourth field set to true only for LinksBar. WindowBar's toggle is 0, so no View command toggles
// it. ID_VIEW_STATUS_BAR has no bar here, while each of the other five View toggles has exactly
// one. In the button lists, 0 stands between groups of related commands, the way kSep does in
// menus.
const std::vector<ToolBarDef>& ToolBars()
{
    static const std::vector<ToolBarDef> bars = {
        {0, "WindowBar", {ID_BOOK_MINIMIZE, ID_BOOK_RESTORE, ID_FILE_CLOSE}},
        {ID_VIEW_TOOLBAR,
         "MainBar",
         {ID_FILE_NEW,
          ID_FILE_OPEN,
          ID_FILE_SAVE,
          0,
          ID_EDIT_UNDO,
          ID_EDIT_REDO,
          0,
          ID_SEARCH_FILE,
          0,
          ID_GROUP_COPY,
          ID_GROUP_PASTE,
          0,
          ID_EDIT_CLEAR,
          ID_EDIT_CUT,
          ID_EDIT_COPY,
          ID_EDIT_PASTE,
          0,
          ID_FILE_PRINT,
          ID_FILTER_EXPORT_HTML,
          ID_FILE_CATALOGUE,
          0,
          ID_ADD_GROUP,
          ID_ADD_RTF_GROUP,
          ID_DELETE_GROUP,
          0,
          ID_RECORDS,
          ID_ADD_PERSON,
          ID_ADD_COMPANY,
          ID_ADD_NOTE,
          ID_ADD_LINK,
          0,
          ID_FAVOURITES_IMPORT,
          ID_SORT_TOGGLE,
          0,
          ID_PROTECT,
          ID_OPTIONS,
          ID_APP_ABOUT}},
        {ID_VIEW_LINKS_BAR,
         "LinksBar",
         {ID_GOTO_ARCHIVE, ID_GOTO_FAVOURITES, ID_GOTO_NOTES, ID_GOTO_FAMILY, 0, ID_CALENDAR, ID_TODAY},
         true},
        {ID_VIEW_CONTACT_BAR, "ContactBar", {ID_RECORD_ICQ, ID_RECORD_MAIL, ID_RECORD_PAGE, ID_RECORD_DIAL}},
        {ID_VIEW_FORMAT_BAR,
         "FormatBar",
         {ID_FORMAT_FONT_NAME,
          ID_FORMAT_FONT_SIZE,
          0,
          ID_FORMAT_BOLD,
          ID_FORMAT_ITALIC,
          ID_FORMAT_UNDERLINE,
          ID_FORMAT_STRIKE,
          0,
          ID_FORMAT_LEFT,
          ID_FORMAT_CENTER,
          ID_FORMAT_RIGHT,
          0,
          ID_FORMAT_NUMBERING,
          ID_FORMAT_BULLETS,
          0,
          ID_FORMAT_COLOUR,
          ID_FORMAT_HIGHLIGHT,
          0,
          ID_FORMAT_SUPERSCRIPT,
          ID_FORMAT_SUBSCRIPT,
          0,
          ID_INSERT_DATE_TIME}},
        {ID_VIEW_SEARCH_BAR, "SearchBar", {ID_SEARCH_TEXT, ID_SEARCH_FILE}},
    };
    return bars;
}

} // namespace corvane::app
