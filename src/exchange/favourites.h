// Exchange of the favourites group with browsers: a folder tree of Internet
// shortcut files (".url", section "InternetShortcut", value "URL") read into
// the group and written back from it, and a bookmarks HTML file written from
// the group and read into it.
//
// Folders correspond to ordinary groups of the same name, shortcuts to link
// records whose title is the file name without its extension. Imports reuse
// a group of the same name (case ignored) and skip a link already there (the
// same title and address, case ignored), so importing twice adds nothing.
#pragma once

#include "book/document.h"

#include <functional>
#include <string>
#include <string_view>

namespace corvane {

enum class FavouritesStatus {
    Ok,
    NoFavourites, // the book has no favourites group
    NoFolder,     // the folder does not exist
    CannotRead,   // the bookmarks file could not be read
    WriteFailed,  // the bookmarks file could not be written
    Incomplete,   // some shortcut files or folders could not be written or read
};

struct FavouritesResult {
    FavouritesStatus status = FavouritesStatus::Ok;
    std::string message; // for the user (Windows-1251): "Готово" or what went wrong
    int groupsCreated = 0;
    int linksAdded = 0;
    int linksSkipped = 0; // already in the group, or a shortcut without an address
    int filesWritten = 0; // shortcut files written
    int failures = 0;     // files or folders that could not be read or written
    std::string firstFailure; // the first of them and why (Windows-1251)
    // Folders nested deeper than a book may hold groups: not made as groups,
    // their links went into the deepest group allowed.
    int foldersMerged = 0;
    int filesTooLarge = 0;    // shortcut files larger than kMaxShortcutFile, skipped
    std::string firstTooLarge; // the path of the first of them (Windows-1251)

    bool ok() const { return status == FavouritesStatus::Ok; }
    explicit operator bool() const { return ok(); }
};

// Texts for the status line ("Обработка папки ...", Windows-1251).
using StatusText = std::function<void(const std::string&)>;

// ---- Internet shortcut files ----------------------------------------------

// Longest address read from a shortcut file.
constexpr size_t kMaxShortcutUrl = 2099;
// Largest shortcut file read; a larger one is skipped with a note.
constexpr size_t kMaxShortcutFile = 64 * 1024;

// The value "URL" of the section "InternetShortcut" (names without regard to
// case, blanks around the value and one pair of enclosing quotes removed),
// in Windows-1251; empty when there is none.
std::string ReadInternetShortcutUrl(std::string_view fileText);
// The file's text with "URL" of "InternetShortcut" set to `url`, keeping
// everything else of an existing file.
std::string UpdateInternetShortcut(std::string_view fileText, std::string_view url);

// A name of the book (Windows-1251) as a safe name in a folder, in the
// file system's encoding (UTF-8), with `suffix` appended: path separators
// and control characters become "_", a name of dots only (or empty) gets a
// "_" in front, and the result fits the file system's limit of 255 bytes.
std::string SafeFileName(std::string_view name, std::string_view suffix = {});
// A name read from a folder as a text of the book (Windows-1251).
std::string NameFromDisk(std::string_view diskName);

// ---- folders of shortcut files ----------------------------------------------

// Imports `folder` (recursively) into the favourites group of the book.
// Folders nested deeper than the book can hold groups are not made as
// groups: their links go into the deepest group allowed, and the result
// says so. A shortcut file larger than kMaxShortcutFile is skipped.
FavouritesResult ImportFavouritesFolder(CCorvaneDoc& doc, const std::string& folder, const StatusText& status = {});
FavouritesResult ImportFolderIntoGroup(CCorvaneDoc& doc, BookGroup& group, const std::string& folder,
                                       const StatusText& status = {});

// Writes the favourites group into `folder`: one shortcut file per live link
// (only its address, the first line of its text), one subfolder per child
// group. Nothing is written outside `folder`; symbolic links met there are
// neither followed nor replaced by folders.
FavouritesResult ExportFavouritesFolder(const CCorvaneDoc& doc, const std::string& folder,
                                        const StatusText& status = {});
FavouritesResult ExportGroupToFolder(const BookGroup& group, const std::string& folder,
                                     const StatusText& status = {});

// ---- bookmarks file -----------------------------------------------------------

// The bookmarks file of a group (Windows-1251).
std::string BuildBookmarks(const BookGroup& group);
FavouritesResult ExportBookmarks(const CCorvaneDoc& doc, const std::string& path);

// Reads a bookmarks file as browsers export it (folders as <DT><H3>, links
// as <DT><A HREF>, nested <DL> lists, descriptions as <DD>) into the
// favourites group; UTF-8 and Windows-1251 files are both understood.
// Folders nested deeper than the book can hold are cut as in a folder import.
FavouritesResult ImportBookmarks(CCorvaneDoc& doc, const std::string& path);
FavouritesResult ImportBookmarksData(CCorvaneDoc& doc, BookGroup& group, std::string_view bytes);

// Replaces HTML character references (&amp; &#1060; &#x424; ...) in UTF-8
// text; unknown ones are left as they are.
std::string DecodeHtmlEntities(std::string_view utf8);

// The file the export writes: ".htm" is appended when the name has no
// extension.
std::string BookmarksFileName(const std::string& path);

} // namespace corvane
