/*
 * Helpers shared by the favourites exchange: trimming and case-ignoring search of text, the
 * address a link record holds, and the results reported to the user. Failure, NoFavourites and
 * NoFolder build a result that ends an exchange at once. During a run, NoteFailure only counts
 * failures and keeps the first one's text. Finish then turns the counts into the status and the
 * message, so it has to run after the last NoteFailure.
 */
#include "exchange/favouritesshared.h"

#include "base/strings.h"
#include "base/text.h"
#include "exchange/html.h"
#include "exchange/shortcuts.h"

#include <algorithm>
#include <cstring>

namespace corvane::favourites {

// Blanks are space, tab, CR, LF and form feed; an all-blank input gives an empty view into `s`.
std::string_view Trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Compares each window of needle's length from `from` on with EqualsNoCase. An empty needle is
// found at `from` itself, whatever its value; a `from` too near the end gives npos.
size_t FindNoCase(std::string_view s, std::string_view needle, size_t from)
{
    if (needle.empty())
        return from;
    for (size_t i = from; i + needle.size() <= s.size(); ++i)
        if (EqualsNoCase(s.substr(i, needle.size()), needle))
            return i;
    return std::string_view::npos;
}

std::string UrlOf(const BookRecord& r)
{
    std::string url = LinkUrl(r.info);
    // Any CR or LF in LinkUrl's result is removed, so the address is one line.
    url.erase(std::remove_if(url.begin(), url.end(), [](char c) { return c == '\r' || c == '\n'; }), url.end());
    return url;
}

const std::string& Done()
{
    // Converted to Windows-1251 once, on the first call.
    static const std::string text = Cp("Готово");
    return text;
}

FavouritesResult Failure(FavouritesStatus status, std::string message)
{
    FavouritesResult r;
    r.set_code(status);
    r.message() = std::move(message);
    return r;
}

FavouritesResult NoFavourites()
{
    return Failure(FavouritesStatus::NoFavourites, Cp("В книге нет группы \"Избранное\"!"));
}

FavouritesResult NoFolder(const std::string& folder)
{
    return Failure(FavouritesStatus::NoFolder, Cp("Папка \"") + SystemTextToCp1251(folder) + Cp("\" не найдена!"));
}

// Examples: no failures and 2 merged folders gives "Готово." followed by the merge sentence; the
// dot is added only when such a sentence follows. 3 failures gives the count sentence with 3, then
// "Первая ошибка: " and the first failure's text when it is not empty.
void Finish(FavouritesResult& r)
{
    if (r.failures == 0) {
        r.set_code(FavouritesStatus::Ok);
        r.message() = Done();
        if (r.foldersMerged > 0 || r.filesTooLarge > 0)
            r.message() += '.';
    } else {
        r.set_code(FavouritesStatus::Incomplete);
        r.message() = Format(Cp("Готово с ошибками: не удалось прочитать или записать объектов: %d."), r.failures);
        if (!r.firstFailure.empty())
            r.message() += Cp(" Первая ошибка: ") + r.firstFailure;
    }
    if (r.foldersMerged > 0)
        r.message() += Format(Cp(" Папки, вложенные глубже %d уровней, не стали группами: их ссылки добавлены в "),
                              static_cast<long long>(kMaxGroupDepth))
                       + Format(Cp("самую глубокую допустимую группу (папок: %d)."), r.foldersMerged);
    if (r.filesTooLarge > 0)
        r.message() +=
            Format(Cp(" Пропущены файлы ярлыков больше %d КБ: "), static_cast<long long>(kMaxShortcutFile / 1024))
            + Format(Cp("%d, первый: \""), r.filesTooLarge) + r.firstTooLarge + "\".";
}

void NoteFailure(FavouritesResult& r, std::string what)
{
    // Post-increment: only the call that finds the count at 0 keeps its text; later failures are
    // only counted.
    if (r.failures++ == 0)
        r.firstFailure = std::move(what);
}

std::string PathText(const std::filesystem::path& path)
{
    return "\"" + SystemTextToCp1251(path.string()) + "\"";
}

// Empty when there is no error.
std::string ErrorText(const std::error_code& ec)
{
    // The C library's texts are ASCII in the C locale the program runs in.
    return ec ? std::string(std::strerror(ec.value())) : std::string();
}

} // namespace corvane::favourites
