// The in-memory book: the document with its book-wide properties, the tree
// of groups it owns, the records of each group, the group shortcuts and the
// calendar.
#pragma once

#include "base/timestamp.h"
#include "calendar/calendar.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane {

enum class GroupType : int32_t {
    Root = 1,
    Ordinary = 2,
    Notes = 4,
    Favourites = 5,
    Family = 6,
    Archive = 7,
    RtfNote = 8,
    Trash = 9,
};

// Index of the group's picture in the tree's image list.
int GroupImage(GroupType type);
bool IsSpecialType(GroupType type); // Notes, Favourites, Family, Archive, Trash

enum class RecordKind : int32_t {
    Person = 1,
    Company = 2,
    Note = 4,
    Link = 7,
};

// The ten additional values of a record, in stored order.
enum ExtraField : int {
    ExtraMiddleName = 0,
    ExtraMobile = 1, // "Факс" for a company
    ExtraIcq = 2,
    ExtraInternet = 3,
    ExtraEmail = 4,
    ExtraPager = 5,
    ExtraWorkAddress = 6,
    ExtraHomeAddress = 7,
    ExtraBirthday = 8,
    ExtraWorkPhone = 9,
    ExtraCount = 10,
};
using ExtraValues = std::array<std::string, ExtraCount>;

ExtraValues SplitExtra(const std::string& extra);
std::string JoinExtra(const ExtraValues& values);

// A link keeps "URL" or "URL\ninformation" in its info text.
std::string LinkUrl(const std::string& info);
std::string LinkInformation(const std::string& info);
std::string MakeLinkInfo(const std::string& url, const std::string& information);

struct BookRecord {
    std::string name; // first name of a person, address of a company
    std::string heading; // surname, organisation, note subject or link title
    std::string phone;
    std::string info;
    std::string extra; // ten values, each followed by a line feed
    SystemTime created;
    SystemTime modified;
    RecordKind kind = RecordKind::Person;
    int32_t id = 0;
    int32_t deleted = 0;
    int32_t reserved = 0;

    bool IsLive() const { return deleted == 0; }
    std::string Extra(ExtraField field) const { return SplitExtra(extra)[field]; }
};

// The deepest level a group may lie at (the root's children lie at level 1).
// The book reader refuses a deeper book as damaged, so the model never grows
// one: InsertGroup refuses a group that would lie deeper, and imports keep
// what lies deeper in the deepest group allowed.
constexpr size_t kMaxGroupDepth = 1999;

struct BookGroup {
    BookGroup() = default;
    // Frees the subtree without recursion, however deep it is.
    ~BookGroup();
    BookGroup(const BookGroup&) = delete;
    BookGroup& operator=(const BookGroup&) = delete;

    std::string name;
    std::string comment;
    std::string rtfText;
    SystemTime created;
    GroupType type = GroupType::Ordinary;
    int32_t id = 0;
    int32_t reserved = 0;
    std::vector<BookRecord> records;

    // Tree structure: the group owns its child groups in tree order.
    BookGroup* parent = nullptr;
    std::vector<std::unique_ptr<BookGroup>> children;

    size_t LiveRecordCount() const;
    int IndexInParent() const; // -1 for the root
    bool IsDescendantOf(const BookGroup* ancestor) const; // true for itself too
    size_t SubtreeGroupCount() const; // this group and every group below it
    size_t Depth() const; // 0 for the root, 1 for its children
    size_t Height() const; // levels of groups in the subtree, this group counting as one
    // Whether a subtree `height` levels high may become a child of this group.
    bool CanHoldBelow(size_t height = 1) const { return Depth() + height <= kMaxGroupDepth; }
};

// Whether an import or a file catalogue may add records to the group: not
// the root (a book file keeps no records there), nor a rich-text note group
// (it holds one text, not records) or the trash. The commands that bring
// records in are refused, or disabled, where this is false.
bool CanImportInto(const BookGroup* group);

struct GroupShortcut {
    std::string name;
    int32_t firstValue = 0;
    int32_t targetId = 0;
    int32_t deleted = 0; // broken: target deleted or not found at load
    BookGroup* target = nullptr;
    std::string secondText;
    int32_t secondValue = 0;
};

// Told of every change, so that views over the document (item models) can
// follow it. Each "about to" call is followed by its matching call.
class DocumentObserver {
public:
    virtual ~DocumentObserver() = default;
    virtual void GroupsAboutToBeInserted(BookGroup* /*parent*/, int /*first*/, int /*last*/) {}
    virtual void GroupsInserted(BookGroup* /*parent*/, int /*first*/, int /*last*/) {}
    virtual void GroupsAboutToBeRemoved(BookGroup* /*parent*/, int /*first*/, int /*last*/) {}
    virtual void GroupsRemoved(BookGroup* /*parent*/, int /*first*/, int /*last*/) {}
    virtual void GroupChanged(BookGroup* /*group*/) {} // name, type, comment
    virtual void RecordsAboutToChange(BookGroup* /*group*/) {}
    virtual void RecordsChanged(BookGroup* /*group*/) {}
    virtual void TreeAboutToBeReset() {}
    virtual void TreeReset() {}
    virtual void ShortcutsChanged() {}
    virtual void CalendarChanged() {}
    virtual void ModifiedChanged(bool /*modified*/) {}
};

enum class SpecialSlot { Notes, Favourites, Family, Archive, Trash };

class CCorvaneDoc {
public:
    CCorvaneDoc();
    ~CCorvaneDoc();
    CCorvaneDoc(const CCorvaneDoc&) = delete;
    CCorvaneDoc& operator=(const CCorvaneDoc&) = delete;

    // Book-wide properties, as stored in the header.
    std::string signature = "CVB";
    std::string author;
    std::string company;
    std::string comment;
    std::string password;
    int32_t protectedFlag = 0;
    uint16_t version = 1;
    int32_t nextId = 0;
    int32_t selectedGroupId = 0;
    SystemTime created;
    SystemTime modified;
    bool isNewBook = false;
    bool serialized = false;
    bool hasCalendar = false;

    // "new": a new book with its default flags, times, author and company.
    void InitNewBook();
    // Fills an empty author or company from the registered owner.
    void FillOwner();

    int32_t NextId() { return ++nextId; }

    // Title shown as the root's label (the file name without folder, or the
    // name of a new book). Setting it renames the root group too.
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    const std::string& PathName() const { return path_; }
    void SetPathName(const std::string& path) { path_ = path; }

    bool IsModified() const { return modified_; }
    void SetModified(bool modified = true);

    BookGroup* Root() const { return root_.get(); }
    // The group shown in the records list.
    BookGroup* CurrentGroup() const { return current_; }
    void SetCurrentGroup(BookGroup* group) { current_ = group ? group : root_.get(); }

    BookGroup* Slot(SpecialSlot slot) const { return slots_[static_cast<int>(slot)]; }
    void SetSlot(SpecialSlot slot, BookGroup* group) { slots_[static_cast<int>(slot)] = group; }
    static bool SlotForType(GroupType type, SpecialSlot& slot);

    // Inserts a group as child `index` of parent (-1: last) and keeps the
    // special slots (a later group of a special type wins). Refuses (returns
    // nullptr and drops the group) a subtree that would reach deeper than
    // kMaxGroupDepth; callers check CanHoldBelow first where that matters.
    BookGroup* InsertGroup(BookGroup* parent, std::unique_ptr<BookGroup> group, int index = -1);
    // Removes a group with its subtree: clears slots pointing into it, breaks
    // shortcuts to it, moves the current group to its parent when needed.
    std::unique_ptr<BookGroup> RemoveGroup(BookGroup* group);
    // Removes every group and shortcut and empties the calendar.
    void Clear();
    // Takes over the tree, shortcuts, calendar, slots and stored header
    // fields of `loaded` (a document filled by the book reader); keeps this
    // document's title, path and observers.
    void AdoptContent(CCorvaneDoc& loaded);

    // Number of items in the tree, root included.
    size_t ItemCount() const { return root_->SubtreeGroupCount(); }

    BookGroup* FindGroupById(int32_t id, BookGroup* below = nullptr) const;
    // Depth first, children before later siblings. Every walk over the tree
    // here is iterative: none of them uses stack in proportion to the depth.
    void ForEachGroup(const std::function<void(BookGroup&)>& fn) const;
    // The same below `top` (top itself not included); stops when fn returns
    // false.
    static void WalkBelow(BookGroup* top, const std::function<bool(BookGroup&)>& fn);

    // Gives new ids before a save: depth first, a group, then its subgroups,
    // then its live records; then nextId and the shortcut targets.
    void Renumber();
    // Grows by one at each Renumber: an id taken before a different count
    // may name another record or group now.
    uint32_t IdGeneration() const { return idGeneration_; }
    // The id of the current group after renumbering (0 for the root).
    int32_t CurrentGroupId() const;
    // After a load: the group whose id equals selectedGroupId, or the root.
    BookGroup* GroupToSelect() const;

    // Default groups of a new book, in their fixed order.
    void CreateDefaultGroups();

    std::vector<GroupShortcut> shortcuts;
    CalendarCollection calendar;

    void AddObserver(DocumentObserver* observer);
    void RemoveObserver(DocumentObserver* observer);
    // Calls fn for every observer.
    void Notify(const std::function<void(DocumentObserver&)>& fn) const;
    // Convenience for record edits: notifies around fn and marks modified.
    void ChangeRecords(BookGroup* group, const std::function<void()>& fn);

private:
    std::unique_ptr<BookGroup> root_;
    BookGroup* current_ = nullptr;
    std::array<BookGroup*, 5> slots_ {};
    std::string title_;
    std::string path_;
    bool modified_ = false;
    uint32_t idGeneration_ = 0;
    std::vector<DocumentObserver*> observers_;
};

} // namespace corvane
