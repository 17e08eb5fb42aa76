// File catalogues: a folder tree read into the book, every subfolder as a
// group and every file of the chosen types as a record named after it;
// description files (such as "file_id.diz") can become notes.
#pragma once

#include "base/outcome.h"
#include "book/document.h"

#include <cstddef>
#include <functional>
#include <string>

namespace corvane {

// Defaults of the settings kept between runs (Windows-1251, ASCII here).
extern const char* const kDefaultCatalogExtensions; // ";exe;ace;rar;...;"
extern const char* const kDefaultCatalogDescriptions; // "dirinfo,file_id.diz,..."

struct CatalogOptions {
    std::string extensions = kDefaultCatalogExtensions; // ";txt;doc;" (enclosing ";" optional)
    std::string descriptions = kDefaultCatalogDescriptions;
    bool addDescriptions = false;
};

// Called once for each folder as its scan begins, with the number of
// folders begun so far (1 for the top folder) and the folder's path as given
// on the disk. Returning false stops the scan; what was added stays.
using CatalogProgress = std::function<bool(int folderCount, const std::string& folder)>;

enum class CatalogStatus {
    Ok,
    WrongGroup, // the group cannot take a catalogue; nothing was changed
    NoFolder, // the folder does not exist; nothing was changed
};

// The message (Windows-1251) says why when not ok; when ok, a note about
// merged folders or empty.
struct CatalogResult : Outcome<CatalogStatus> {

    bool stopped = false; // the progress callback asked to stop
    size_t folders = 0; // folders visited
    size_t groupsAdded = 0;
    size_t filesAdded = 0; // file records
    size_t notesAdded = 0; // description notes
    // Folders nested deeper than a book may hold groups: not made as groups,
    // their files went into the deepest group allowed.
    size_t foldersMerged = 0;
};

// The extension list with a leading and a trailing ";" added when missing.
std::string NormaliseExtensionList(const std::string& list);
// The text after the last "." of a file name, empty when that dot is the
// first or the last character or there is none.
std::string FileExtension(const std::string& name);
// Whether the file's extension is on the list (without regard to case).
bool ExtensionListed(const std::string& normalisedList, const std::string& fileName);
// Whether the name occurs in the description list (without regard to case).
bool IsDescriptionFile(const std::string& descriptionList, const std::string& fileName);
// A description text cut to 2000 characters followed by 17 dots when longer.
std::string CutDescription(const std::string& text);

// Status line texts during a scan: "Обработка папки " and the folder, and
// the progress pane's position (0-10) for a folder count.
std::string CatalogStatusText(const std::string& folder);
int CatalogProgressPosition(int folderCount);

// Reads `folder` (a path on the disk) into `group`, depth first: child
// groups with the same name (without regard to case) are reused, a file
// already recorded in its group (by name, without regard to case) is not
// added again, so a second run adds only what is new. A symbolic link is
// recorded like a file and never followed; a folder that cannot be read
// contributes nothing (its group is still made). Names read from the disk
// are converted from UTF-8 to Windows-1251 when they are valid UTF-8.
// Folders nested deeper than the book can hold groups are merged into the
// deepest group allowed (counted, with a note in the message).
// Fails without a change when the folder does not exist ("Каталог "%s" не
// найден!") or the group cannot take imported records (CanImportInto).
CatalogResult ScanFolder(CCorvaneDoc& doc, BookGroup* group, const std::string& folder, const CatalogOptions& options,
                         const CatalogProgress& progress = {});

} // namespace corvane
