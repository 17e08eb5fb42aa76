// What an exchange of the favourites group with browsers reports.
#pragma once

#include "base/outcome.h"

#include <functional>
#include <string>

namespace corvane {

enum class FavouritesStatus {
    Ok,
    NoFavourites, // the book has no favourites group
    NoFolder, // the folder does not exist
    CannotRead, // the bookmarks file could not be read
    WriteFailed, // the bookmarks file could not be written
    Incomplete, // some shortcut files or folders could not be written or read
};

// The message is for the user (Windows-1251): "Готово" or what went wrong.
struct FavouritesResult : Outcome<FavouritesStatus> {
    int groupsCreated = 0;
    int linksAdded = 0;
    int linksSkipped = 0; // already in the group, or a shortcut without an address
    int filesWritten = 0; // shortcut files written
    int failures = 0; // files or folders that could not be read or written
    std::string firstFailure; // the first of them and why (Windows-1251)
    // Folders nested deeper than a book may hold groups: not made as groups,
    // their links went into the deepest group allowed.
    int foldersMerged = 0;
    int filesTooLarge = 0; // shortcut files larger than kMaxShortcutFile, skipped
    std::string firstTooLarge; // the path of the first of them (Windows-1251)
};

// Texts for the status line ("Обработка папки ...", Windows-1251).
using StatusText = std::function<void(const std::string&)>;

} // namespace corvane
