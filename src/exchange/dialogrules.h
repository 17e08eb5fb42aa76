// What the convert, print and CSV dialogs decide without a window: the file
// they propose for a group, their captions and filters, the checks of the
// path the user typed and the refusals of groups they cannot work on.
//
// Paths are the system's own bytes (UTF-8), texts for the user
// Windows-1251.
#pragma once

#include "book/document.h"

#include <string>
#include <string_view>

namespace corvane {

// A group's tree text made fit to be a file's name on every system the
// program runs on: "/", "\", ":", "*", "?", '"', "<", ">", "|" and control
// characters become "_", dots and spaces at the end are dropped, and an
// empty result becomes "БезИмени". Windows-1251.
std::string FileTitleOfGroup(const BookGroup& group);

// `folder`, "/", the group's file title and ".ext".
std::string ProposedGroupFile(const std::string& folder, const BookGroup& group, std::string_view ext);

// A path as typed into a dialog's path field: leading and trailing blanks
// dropped, "~" or "~/..." taken from `home`, and a relative path taken
// relative to `baseFolder` (the folder of the proposed file), not to the
// folder the program happens to run in.
std::string ResolveTypedPath(std::string_view typed, const std::string& baseFolder, const std::string& home);

// A filter of a file dialog: what the user reads and the patterns it stands
// for (separated by spaces).
struct FileFilter {
    std::string text; // Windows-1251, e.g. "Файлы HTML (*.htm, *.html)"
    std::string patterns; // e.g. "*.htm *.html"
};

// ---- convert ---------------------------------------------------------------------

struct ConvertDialogTexts {
    std::string caption; // "Преобразование группы книги в формат HTML..." / "...RTF..."
    std::string openAfterwards; // "... в обозревателе" / "... в редакторе"
    FileFilter filter; // HTML or RTF files; "Все файлы (*.*)" follows
    const char* extension; // "htm" or "rtf"
};
ConvertDialogTexts ConvertTexts(bool rtf);
// "Преобразовать в файл...": the title of the save dialogs of converting and
// printing.
std::string ConvertBrowseTitle();
FileFilter AllFilesFilter();

// The values the convert dialog starts with.
struct ConvertDefaults {
    bool rtf = false; // the group is a rich-text note group
    std::string title; // the group's name (Windows-1251)
    std::string path; // documents folder / the group's file title .htm or .rtf
    bool openAfterwards = true;
    bool allFields = true;
};
ConvertDefaults MakeConvertDefaults(const BookGroup& group, const std::string& documentsFolder);

// "Нельзя преобразовать корневую группу книги!"; empty for any other group.
std::string ConvertRefusal(const BookGroup& group);

// ---- print -----------------------------------------------------------------------

// The name of the page inside the private folder printing writes it to.
constexpr const char* kPrintPageName = "tessaly_print_template.html";
// The print window's caption, "Печать группы книги...".
std::string PrintCaption();

// ---- CSV -------------------------------------------------------------------------

// "Преобразовать в файл CSV..." (export) or "Импорт данных из файла CSV..."
// (import): the dialog's caption and the title of its file dialog.
std::string CsvCaption(bool import);
FileFilter CsvFilter(); // "Файлы CSV (*.csv)"

// Why the CSV commands refuse a group: a rich-text note group (both), the
// root (both: the book keeps no records in it), the trash (import only).
// Empty when the group may be used.
std::string CsvRefusal(const BookGroup& group, bool import);

// Whether OK may close the CSV dialog with this (resolved) path: import
// needs an existing regular file; export needs a file name part that does
// not name a folder and a folder that exists.
bool CsvPathAcceptable(const std::string& path, bool import);
// "Введите корректное имя файла! (Возможно файл не найден!)"
std::string CsvBadPathMessage();

} // namespace corvane
