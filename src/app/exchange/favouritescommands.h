// The commands that exchange a book's favourites group with browsers: a
// folder of Internet shortcut files read into it or written from it, and a
// bookmarks file written from it or read into it. All four work on the
// favourites group whichever group is selected, and are enabled only while
// the book has one.
#pragma once

#include "app/common/commandmap.h"

#include <string>

namespace corvane::app {

class CCorvaneFrame;

// The folder the favourites prompts start in: "Favorites" in the home
// folder when there is one, else the home folder.
std::string FavouritesStartFolder();

void ImportFavourites(CCorvaneFrame& frame);
void ExportFavourites(CCorvaneFrame& frame);
void ImportBookmarksFile(CCorvaneFrame& frame);
void ExportBookmarksFile(CCorvaneFrame& frame);

// One entry each for the four commands.
void AddFavouritesCommands(CCorvaneFrame& frame, CommandMap& commands);

} // namespace corvane::app
