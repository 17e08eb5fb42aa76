// Internet shortcut files (".url", section "InternetShortcut", value "URL"):
// reading and updating one, and the exchange of the favourites group with a
// folder tree of them.
#pragma once

#include "book/document.h"
#include "exchange/favouritesresult.h"

#include <string>
#include <string_view>

namespace corvane {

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
FavouritesResult ExportGroupToFolder(const BookGroup& group, const std::string& folder, const StatusText& status = {});

} // namespace corvane
