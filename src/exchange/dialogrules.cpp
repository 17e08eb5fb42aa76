/*
 * Gives the export, conversion, print and CSV dialogs their captions, file filters, proposed file
 * paths and refusal messages, all as Windows-1251 texts. Proposed paths are built from a group's
 * name made usable as a file title and converted to UTF-8 for the disk. A typed path is trimmed
 * and resolved against a home and a base folder. The CSV refusals use the same texts and the same
 * group tests as the CSV import and export.
 */
#include "exchange/dialogrules.h"

#include "base/strings.h"
#include "base/text.h"
#include "platform/core/files.h"
#include "platform/core/folders.h"

namespace corvane {

std::string FileTitleOfGroup(const BookGroup& group)
{
    std::string title;
    title.reserve(group.name.size());
    for (const char c : group.name) {
        const auto u = static_cast<unsigned char>(c);
        // Control characters, DEL and characters that file names cannot hold each become "_":
        // "a/b." becomes "a_b".
        const bool bad = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        title += bad ? '_' : c;
    }
    // A name of dots only would name the folder itself or its parent.
    while (!title.empty() && (title.back() == '.' || title.back() == ' '))
        title.pop_back();
    if (title.empty())
        title = Cp("БезИмени");
    return title;
}

std::string ProposedGroupFile(const std::string& folder, const BookGroup& group, std::string_view ext)
{
    std::string path = folder;
    // With an empty folder the result is a bare file name; a "/" is added only when missing.
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += Cp1251ToUtf8(FileTitleOfGroup(group));
    path += '.';
    path += ext;
    return path;
}

std::string ResolveTypedPath(std::string_view typed, const std::string& baseFolder, const std::string& home)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!typed.empty() && blank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && blank(typed.back()))
        typed.remove_suffix(1);
    if (typed.empty())
        return {};
    // Only "~" alone or "~/..." is expanded, and only when a home is known; "~user" stays literal.
    if (!home.empty() && (typed == "~" || typed.substr(0, 2) == "~/"))
        return home + std::string(typed.substr(1));
    // Absolute paths, and every path when there is no base folder, are returned as typed after
    // trimming.
    if (typed.front() == '/' || baseFolder.empty())
        return std::string(typed);
    // "docs/a.csv" with base "/home/u" gives "/home/u/docs/a.csv".
    std::string path = baseFolder;
    if (path.back() != '/')
        path += '/';
    path += typed;
    return path;
}

ConvertDialogTexts ConvertTexts(bool rtf)
{
    if (rtf)
        return {Cp("Преобразование группы книги в формат RTF..."),
                Cp("Открыть после преобразования в редакторе"),
                {Cp("Файлы RTF (*.rtf)"), "*.rtf"},
                "rtf"};
    return {Cp("Преобразование группы книги в формат HTML..."),
            Cp("Открыть после преобразования в обозревателе"),
            {Cp("Файлы HTML (*.htm, *.html)"), "*.htm *.html"},
            "htm"};
}

std::string ConvertBrowseTitle()
{
    return Cp("Преобразовать в файл...");
}

FileFilter AllFilesFilter()
{
    return {Str(IDS_FILTER_ALL), "*"};
}

ConvertDefaults MakeConvertDefaults(const BookGroup& group, const std::string& documentsFolder)
{
    ConvertDefaults d;
    // Rich-text groups convert to RTF; every other group converts to HTML with the ".htm"
    // extension.
    d.rtf = group.type == GroupType::RtfNote;
    d.title = group.name;
    d.path = ProposedGroupFile(documentsFolder, group, d.rtf ? "rtf" : "htm");
    return d;
}

std::string ConvertRefusal(const BookGroup& group)
{
    // An empty string means the group may be converted; a group without a parent or of root type
    // is refused.
    if (group.parent && group.type != GroupType::Root)
        return {};
    return Cp("Нельзя преобразовать корневую группу книги!");
}

std::string PrintCaption()
{
    return Cp("Печать группы книги...");
}

std::string CsvCaption(bool import)
{
    return import ? Cp("Импорт данных из файла CSV...") : Cp("Преобразовать в файл CSV...");
}

FileFilter CsvFilter()
{
    return {Cp("Файлы CSV (*.csv)"), "*.csv"};
}

std::string CsvRefusal(const BookGroup& group, bool import)
{
    // The checks run in the same order as ImportRefusal in the CSV code: rich text first, then the
    // root, then CanImportInto.
    if (group.type == GroupType::RtfNote)
        return Cp("Нльзя экспортировать/импортировать файл CSV для группы RTF!");
    if (!group.parent || group.type == GroupType::Root)
        return import ? Cp("В корневую группу книги нельзя импортировать записи: книга не хранит "
                           "в ней записей. Выберите другую группу.")
                      : Str(IDS_EXPORT_ROOT);
    // For import, any other refused group gets the trash message.
    if (import && !CanImportInto(&group))
        return Cp("В корзину нельзя импортировать записи! Выберите другую группу.");
    return {};
}

bool CsvPathAcceptable(const std::string& path, bool import)
{
    if (path.empty())
        return false;
    // Import needs an existing regular file.
    if (import)
        return platform::IsRegularFile(path);
    const std::string name = platform::FileNameOf(path);
    // Export needs a real file name that is not an existing folder, inside a folder that exists.
    if (name.empty() || name == "." || name == ".." || platform::IsDirectory(path))
        return false;
    return platform::IsDirectory(platform::DirectoryOf(path));
}

std::string CsvBadPathMessage()
{
    return Cp("Введите корректное имя файла! (Возможно файл не найден!)");
}

} // namespace corvane
