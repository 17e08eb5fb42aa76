// The program's commands: one definition per command (identifier, menu
// text, status-line text and tool tip, shortcut, picture), from which the
// menus, tool bars and accelerators are built.
#pragma once

#include <string>
#include <vector>

namespace corvane::app {

enum CommandId : int {
    ID_SAVE_DOC = 130,
    ID_PROTECT = 160,
    ID_OPTIONS = 161,
    ID_RECREATE_TRAY_ICON = 1125,
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT = 57607,
    ID_FILE_SEND_MAIL = 57612,
    ID_FILE_MRU_FILE1 = 57616, // to 57631
    ID_EDIT_CLEAR = 57632,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_WINDOW_ARRANGE = 57649,
    ID_WINDOW_CASCADE = 57650,
    ID_WINDOW_TILE_HORZ = 57651,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_INDEX = 57670,
    ID_FORMAT_FONT = 57696,
    ID_FILTER_EXPORT_HTML = 32803,
    ID_ADD_GROUP = 32771,
    ID_ADD_RTF_GROUP = 32772,
    ID_GROUP_PROPERTIES = 32773,
    ID_RENAME_GROUP = 32774,
    ID_DELETE_GROUP = 32775,
    ID_SEARCH_IN_GROUP = 32776,
    ID_FILE_CATALOGUE = 32777,
    ID_EXPORT_GROUP = 32780,
    ID_ASSIGN_NOTES = 32781,
    ID_ASSIGN_FAVOURITES = 32782,
    ID_ASSIGN_ARCHIVE = 32783,
    ID_ASSIGN_FAMILY = 32784,
    ID_GOTO_FAVOURITES = 32794,
    ID_GOTO_ARCHIVE = 32795,
    ID_GOTO_FAMILY = 32796,
    ID_GOTO_NOTES = 32797,
    ID_SEARCH_FILE = 32798,
    ID_FAVOURITES_EXPORT = 32802,
    ID_FAVOURITES_IMPORT = 32804,
    ID_BOOKMARKS_IMPORT = 32805,
    ID_BOOKMARKS_EXPORT = 32806,
    ID_SORT_ASCENDING = 32835,
    ID_SORT_DESCENDING = 32836,
    ID_SORT_TOGGLE = 32837,
    ID_RECORDS = 32838,
    ID_ADD_PERSON = 32839,
    ID_ADD_COMPANY = 32840,
    ID_ADD_LINK = 32842,
    ID_ADD_NOTE = 32843,
    ID_SORT_BY_DATE = 32844,
    ID_SORT_BY_SURNAME = 32833,
    ID_SORT_BY_NAME = 32834,
    ID_RECORD_PROPERTIES = 32854,
    ID_CALENDAR = 32863,
    ID_FORMAT_BOLD = 32815,
    ID_FORMAT_ITALIC = 32816,
    ID_FORMAT_UNDERLINE = 32817,
    ID_FORMAT_STRIKE = 32818,
    ID_FORMAT_LEFT = 32819,
    ID_FORMAT_CENTER = 32820,
    ID_FORMAT_RIGHT = 32821,
    ID_FORMAT_PARAGRAPH = 32822,
    ID_FORMAT_SUPERSCRIPT = 32823,
    ID_FORMAT_SUBSCRIPT = 32824,
    ID_FORMAT_BULLETS = 32825,
    ID_FORMAT_NUMBERING = 32826,
    ID_FORMAT_COLOUR = 32827,
    ID_FORMAT_HIGHLIGHT = 32828,
    ID_FORMAT_CAPITALS = 32829,
    ID_FORMAT_FONT_NAME = 32830,
    ID_FORMAT_FONT_SIZE = 32831,
    ID_INSERT_DATE_TIME = 32832,
    ID_GROUP_COPY = 59145,
    ID_GROUP_PASTE = 59147,
    ID_DIARY = 59148,
    ID_TODAY = 59149,
    ID_CALENDAR_PASTE = 59150,
    ID_CALENDAR_COPY = 59151,
    ID_VIEW_LINKS_BAR = 59154,
    ID_VIEW_FORMAT_BAR = 59155,
    ID_CSV_IMPORT = 59160,
    ID_CSV_EXPORT = 59161,
    ID_BOOK_PROPERTIES = 59162,
    ID_OPEN_BROWSER = 59163,
    ID_HOME_PAGE = 59177,
    ID_VIEW_NAV_PANE = 59181,
    ID_MANAGE_SHORTCUTS = 59182,
    ID_ADD_SHORTCUT = 59183,
    ID_WHATS_NEW = 59185,
    ID_ESCAPE = 59186,
    ID_EMPTY_TRASH = 59187,
    ID_BOOK_MINIMIZE = 59188,
    ID_BOOK_RESTORE = 59189,
    ID_CHECK_UPDATE = 59192,
    ID_RECORD_ICQ = 59193,
    ID_RECORD_MAIL = 59194,
    ID_RECORD_PAGE = 59195,
    ID_RECORD_DIAL = 59196,
    ID_VIEW_CONTACT_BAR = 59198,
    ID_SORT_BY_TYPE = 59215,
    ID_SEARCH_TEXT = 59234,
    ID_VIEW_SEARCH_BAR = 59238,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_SHORTCUT_FIRST = 15000,
    ID_SHORTCUT_LAST = 15199,
};

// Who carries a command out.
enum class CommandOwner {
    Frame, // the main window or the application, available now
    Book, // the active book window
};

struct CommandDef {
    int id;
    const char* menuText; // UTF-8, "&" marks the access key
    const char* prompt; // UTF-8 "status-line text\ntool tip"
    const char* shortcut; // portable key text ("Ctrl+N") or nullptr
    const char* icon; // picture name in the resources, or nullptr
    CommandOwner owner;
};

const std::vector<CommandDef>& Commands();
const CommandDef* FindCommand(int id);

// Windows-1251 texts of a command.
std::string MenuText(const CommandDef& command);
// The part of the prompt before "\n" (the whole prompt when it has none).
std::string StatusText(const CommandDef& command);
// The part after "\n", at most 80 characters (the status text when the
// prompt has no second part).
std::string ToolTipText(const CommandDef& command);

// Menus: an item is a command, a separator (id 0), a submenu (id -1, with
// children) or the place of the recent books (id -2).
struct MenuItem {
    int id;
    const char* text = nullptr; // UTF-8: a submenu's title, or a command's own text in this menu
    std::vector<MenuItem> children;
};
constexpr int kSeparator = 0;
constexpr int kSubmenu = -1;
constexpr int kRecentFiles = -2;

// The menu bar without a book (128) and with one (129), the tray menu
// (188) and the sort menu (196).
const std::vector<MenuItem>& MenuWithoutBook();
const std::vector<MenuItem>& MenuWithBook();
const std::vector<MenuItem>& TrayMenu();
const std::vector<MenuItem>& SortMenu();

// Tool bars: the command ids of their buttons in order (0 = separator).
struct ToolBarDef {
    int viewCommand; // 0 when the bar cannot be hidden from the View menu
    const char* name; // object name, stored with the window state
    std::vector<int> buttons;
    bool textButtons = false;
};
const std::vector<ToolBarDef>& ToolBars();

} // namespace corvane::app
