/*
 * Implements the four commands on the book's favourites group and registers them. Each command
 * first looks up the favourites slot and does nothing without it. The folder commands prompt for a
 * folder starting at FavouritesStartFolder, the bookmarks commands prompt for an HTML file, and
 * all of them hand the work to the exchange layer with the document. The imports then show the
 * group in the tree and the list, and every command that gets past its prompts ends in Report.
 */
#include "app/exchange/favouritescommands.h"

#include "exchange/dialogrules.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/common/messages.h"
#include "app/main/commands.h"
#include "base/text.h"
#include "exchange/favourites.h"
#include "platform/gui/qtext.h"

#include <QDir>
#include <QFileInfo>

namespace corvane::app {

namespace {

BookGroup* Favourites(CCorvaneFrame& frame)
{
    // Null when the book has no favourites group; every command and its enabled state test this.
    return frame.Doc()->Slot(SpecialSlot::Favourites);
}

corvane::StatusText StatusLine(CCorvaneFrame& frame)
{
    // Captures the frame by reference, so the callback is only good while the frame lives; it is
    // passed to calls that run to completion here.
    return [&frame](const std::string& text) { frame.Context().ShowStatus(ToQ(text)); };
}

// "Готово" in the status line; what went wrong, or what was left out, also
// in a box.
void Report(CCorvaneFrame& frame, const FavouritesResult& result)
{
    // The status line always gets the message.
    frame.Context().ShowStatus(ToQ(result.message()));
    // A failure gets a warning box; a success gets an information box only when folders were
    // merged or files were too large, and otherwise shows in the status line alone.
    if (!result.ok())
        ShowMessage(result.message(), MsgButtons::Ok, MsgIcon::Warning);
    else if (result.foldersMerged > 0 || result.filesTooLarge > 0)
        ShowMessage(result.message(), MsgButtons::Ok, MsgIcon::Information);
}

// After an import: the tree shows the favourites group open, and the list
// shows its new records when it is the group on view.
void ShowImported(CCorvaneFrame& frame, BookGroup* favourites)
{
    if (!favourites)
        return;
    frame.Tree()->expand(frame.Tree()->Model()->IndexOf(favourites));
    // The list is refreshed only when it already shows the favourites group; another group on view
    // is left alone.
    if (frame.Contents()->ShownGroup() == favourites)
        frame.Contents()->ShowGroup(favourites, CContentsView::kFirstRow);
}

const std::vector<PromptFilter>& HtmlFilters()
{
    // Built once on first use and shared by both bookmark prompts; the HTML entry comes from
    // ConvertTexts(false), as the print window's "Преобразовать" uses.
    static const std::vector<PromptFilter> filters = [] {
        const FileFilter html = ConvertTexts(false).filter;
        const FileFilter all = AllFilesFilter();
        return std::vector<PromptFilter> {{html.text, html.patterns}, {all.text, all.patterns}};
    }();
    return filters;
}

} // namespace

std::string FavouritesStartFolder()
{
    const QString home = QDir::homePath();
    // Qt takes forward slashes on every platform.
    const QString favourites = home + QStringLiteral("/Favorites");
    return PathFromQ(QFileInfo(favourites).isDir() ? favourites : home);
}

void ImportFavourites(CCorvaneFrame& frame)
{
    BookGroup* favourites = Favourites(frame);
    if (!favourites)
        return;
    std::string folder = FavouritesStartFolder();
    // The folder is passed in and out: it starts the prompt and holds the choice afterwards.
    if (!DoPromptFolder(folder, Cp("Выберите папку \"Избранное\" для импорта...")))
        return;
    const FavouritesResult r = ImportFavouritesFolder(*frame.Doc(), folder, StatusLine(frame));
    // Runs before Report, so the tree and the list are updated before any box appears, and it runs
    // whatever the result.
    ShowImported(frame, favourites);
    Report(frame, r);
}

void ExportFavourites(CCorvaneFrame& frame)
{
    if (!Favourites(frame))
        return;
    // Anything but OK at the question ends the export before any folder is asked for.
    if (ShowMessage(Cp("Экспортировать группу \"Избранное\" активной книги?"), MsgButtons::OkCancel, MsgIcon::Question)
        != MsgResult::Ok)
        return;
    std::string folder = FavouritesStartFolder();
    if (!DoPromptFolder(folder, Cp("Выберите папку для экспорта группы \"Избранное\"...")))
        return;
    Report(frame, ExportFavouritesFolder(*frame.Doc(), folder, StatusLine(frame)));
}

void ImportBookmarksFile(CCorvaneFrame& frame)
{
    BookGroup* favourites = Favourites(frame);
    if (!favourites)
        return;
    FilePromptRequest request;
    request.title = Cp("Импортировать закладки в группу Избранное...");
    // The bookmarks file to read must exist.
    request.flags = PromptFileMustExist;
    request.open = true;
    request.filters = HtmlFilters();
    request.defaultExtension = "htm";
    if (!DoPrompt(request))
        return;
    const FavouritesResult r = ImportBookmarks(*frame.Doc(), request.path);
    ShowImported(frame, favourites);
    Report(frame, r);
}

void ExportBookmarksFile(CCorvaneFrame& frame)
{
    if (!Favourites(frame))
        return;
    FilePromptRequest request;
    // The save prompt proposes this name.
    request.path = "bookmarks.htm";
    request.title = Cp("Экспортировать группу Избранное в файл...");
    request.flags = PromptOverwrite;
    request.open = false;
    request.filters = HtmlFilters();
    request.defaultExtension = "htm";
    if (!DoPrompt(request))
        return;
    // The chosen path goes through BookmarksFileName before it is written.
    Report(frame, ExportBookmarks(*frame.Doc(), BookmarksFileName(request.path)));
}

void AddFavouritesCommands(CCorvaneFrame& frame, CommandMap& commands)
{
    // The lambdas keep a pointer, so the frame must outlive the command map.
    CCorvaneFrame* f = &frame;
    // The first field follows whether the book has a favourites group, and all four commands share
    // it; the second is always false.
    const auto withFavourites = [f] { return CommandState {Favourites(*f) != nullptr, false}; };
    commands.Add(
        ID_FAVOURITES_IMPORT, [f] { ImportFavourites(*f); }, withFavourites);
    commands.Add(
        ID_FAVOURITES_EXPORT, [f] { ExportFavourites(*f); }, withFavourites);
    commands.Add(
        ID_BOOKMARKS_IMPORT, [f] { ImportBookmarksFile(*f); }, withFavourites);
    commands.Add(
        ID_BOOKMARKS_EXPORT, [f] { ExportBookmarksFile(*f); }, withFavourites);
}

} // namespace corvane::app
