// The bookmarks HTML file browsers export and import: written from the
// favourites group and read into it.
#pragma once

#include "book/document.h"
#include "exchange/favouritesresult.h"

#include <string>
#include <string_view>

namespace corvane {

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
