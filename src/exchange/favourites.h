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

#include "exchange/bookmarks.h"
#include "exchange/favouritesresult.h"
#include "exchange/shortcuts.h"
