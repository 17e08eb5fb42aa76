// File catalogues: a folder tree read into the book, every subfolder as a
// group and every file of the chosen types as a record named after it;
// description files (such as "file_id.diz") can become notes.
#pragma once

#include "base/outcome.h"
#include "book/document.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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

// ---- reading a folder tree apart from the book ------------------------------
//
// The scan has two halves: reading the disk, which may run on a worker
// thread and never touches a document, and adding what was read to a group,
// which runs where the document lives. What is read travels as steps, in
// the order of a depth-first walk: a folder is entered (its name as a book
// text; the top folder with an empty one), and when it is left, its files
// worth recording go with it.

// A file the options pick: on the extension list, or a description file
// whose text was read, or both.
struct CatalogFile {
    std::string name; // as a book text (Windows-1251)
    bool listed = false; // on the extension list: a file record
    bool described = false; // a description file that could be read: a note
    std::string description; // the note's text, already cut
};

struct CatalogStep {
    enum class Kind { Enter, Leave };
    Kind kind = Kind::Enter;
    std::string name; // Enter: the folder's name as a book text
    std::vector<CatalogFile> files; // Leave: the folder's picked files
};
using CatalogSink = std::function<void(CatalogStep&& step)>;

struct CatalogReadResult {
    size_t folders = 0; // folders begun
    bool stopped = false; // the progress callback or the stop flag ended it
};

// Walks `folder` (an existing folder on the disk) as ScanFolder does and
// hands each step to `sink`. Every Enter is matched by its Leave, also when
// the walk stops: the folders still open are then left with what they had
// so far. `stop`, when given, is looked at before each entry of a folder, so
// a large folder need not be read to its end once it is set.
CatalogReadResult ReadCatalogFolder(const std::string& folder, const CatalogOptions& options,
                                    const CatalogProgress& progress, const CatalogSink& sink,
                                    const std::atomic<bool>* stop = nullptr);

// Adds the steps of a read to a group of a document: child groups of the
// same name (case ignored) are reused, a file already recorded in its group
// (by name, case ignored) is not added again, and folders nested deeper
// than a book holds go into the deepest group allowed. A folder's records
// are appended in one change when it is left.
//
// The document may change between two steps (the user goes on working while
// a worker reads): the merger watches it, forgets what it knew of groups
// that changed, and gives up (Lost) when a group it is filling, or the
// tree, is removed. It must not outlive the document.
class CatalogMerger : private DocumentObserver {
public:
    CatalogMerger(CCorvaneDoc& doc, BookGroup* group);
    ~CatalogMerger() override;
    CatalogMerger(const CatalogMerger&) = delete;
    CatalogMerger& operator=(const CatalogMerger&) = delete;

    // False, adding nothing, once the merger is lost.
    bool Apply(CatalogStep&& step);
    bool Lost() const { return lost_; }
    // Whether every folder entered has been left.
    bool Balanced() const { return open_.empty(); }
    // The counts so far (groupsAdded, filesAdded, notesAdded, foldersMerged).
    const CatalogResult& Counts() const { return counts_; }

private:
    struct Level {
        BookGroup* group;
    };
    struct Known {
        std::unordered_map<std::string, BookGroup*> children; // by upper-cased name
        bool childrenKnown = false;
        std::unordered_set<std::string> headings; // live records, any kind, upper-cased
        std::unordered_set<std::string> notes; // live notes
        bool headingsKnown = false;
    };
    Known& KnownOf(BookGroup* group);
    void Enter(const std::string& name);
    void Leave(std::vector<CatalogFile>& files);

    void GroupsAboutToBeRemoved(BookGroup* parent, int first, int last) override;
    void GroupsInserted(BookGroup* parent, int first, int last) override;
    void GroupChanged(BookGroup* group) override;
    void RecordsAboutToChange(BookGroup* group) override;
    void TreeAboutToBeReset() override;

    CCorvaneDoc& doc_;
    BookGroup* top_;
    std::vector<Level> open_;
    std::unordered_map<const BookGroup*, Known> known_;
    CatalogResult counts_;
    bool applying_ = false;
    bool lost_ = false;
};

// The note about folders merged into the deepest group (empty when none).
std::string CatalogNote(const CatalogResult& result);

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
