/*
 * Keeps an in-memory book as a tree of groups, plus shortcuts, a calendar, special-slot pointers
 * and a current group. Each group owns its children through unique_ptr and points back to its
 * parent with a raw pointer. CCorvaneDoc owns the root, and the structural changes InsertGroup,
 * RemoveGroup, Clear and AdoptContent are bracketed by paired about-to and done observer
 * notifications. Tree walks and destruction use explicit stacks, so deep trees never recurse.
 * Renumber gives ids in a fixed order and then resyncs each shortcut's stored id from its raw
 * target pointer. Free helpers split and join line-feed-terminated extra values and two-part link
 * text.
 */
#include "book/document.h"

#include "base/text.h"
#include "platform/core/owner.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace corvane {

// Any value outside the listed cases falls through to 1, the same image as Ordinary.
int GroupImage(GroupType type)
{
    switch (type) {
    case GroupType::Root: return 0;
    case GroupType::Ordinary: return 1;
    case GroupType::Notes: return 2;
    case GroupType::Favourites: return 3;
    case GroupType::Family: return 4;
    case GroupType::Archive: return 5;
    case GroupType::RtfNote: return 6;
    case GroupType::Trash: return 7;
    }
    return 1;
}

// Only the five types that own a slot count, so Root, Ordinary and RtfNote give false.
bool IsSpecialType(GroupType type)
{
    SpecialSlot slot;
    return CCorvaneDoc::SlotForType(type, slot);
}

// A null group gives false. The parent check also rules out the root and any detached group.
bool CanImportInto(const BookGroup* group)
{
    return group && group->parent && group->type != GroupType::Root && group->type != GroupType::RtfNote
           && group->type != GroupType::Trash;
}

// Every value must end in a line feed. With more than two values, "a\nb\n" gives {"a", "b", "",
// ...}, while "a\nb" gives {"a", "", ...} because the unterminated "b" is dropped.
ExtraValues SplitExtra(const std::string& extra)
{
    ExtraValues values;
    size_t start = 0;
    for (int i = 0; i < ExtraCount; ++i) {
        const size_t lf = extra.find('\n', start);
        if (lf == std::string::npos)
            break; // a value without its line feed is empty, and so are the rest
        values[i] = extra.substr(start, lf - start);
        start = lf + 1;
    }
    return values;
}

// Ends every value with a line feed, so SplitExtra reads the result back unchanged as long as no
// value contains a line feed itself.
std::string JoinExtra(const ExtraValues& values)
{
    std::string out;
    for (const auto& v : values) {
        out += v;
        out += '\n';
    }
    return out;
}

// Returns the text before the first line feed, or the whole string when there is none.
std::string LinkUrl(const std::string& info)
{
    const size_t lf = info.find('\n');
    return lf == std::string::npos ? info : info.substr(0, lf);
}

// Returns everything after the first line feed, which may contain further line feeds. With no line
// feed the result is empty.
std::string LinkInformation(const std::string& info)
{
    const size_t lf = info.find('\n');
    return lf == std::string::npos ? std::string() : info.substr(lf + 1);
}

// Inverse of the two readers above: "u" with "a\nb" gives "u\na\nb", which splits back to "u" and
// "a\nb". An empty information leaves just the url.
std::string MakeLinkInfo(const std::string& url, const std::string& information)
{
    return information.empty() ? url : url + '\n' + information;
}

size_t BookGroup::LiveRecordCount() const
{
    return static_cast<size_t>(
        std::count_if(records.begin(), records.end(), [](const BookRecord& r) { return r.deleted == 0; }));
}

// Linear search of the parent's children for this pointer. Gives -1 when the group is detached or
// not listed.
int BookGroup::IndexInParent() const
{
    if (!parent)
        return -1;
    for (size_t i = 0; i < parent->children.size(); ++i)
        if (parent->children[i].get() == this)
            return static_cast<int>(i);
    return -1;
}

// A group counts as its own descendant, so RemoveGroup also catches pointers to the removed group
// itself.
bool BookGroup::IsDescendantOf(const BookGroup* ancestor) const
{
    for (const BookGroup* g = this; g; g = g->parent)
        if (g == ancestor)
            return true;
    return false;
}

BookGroup::~BookGroup()
{
    // Each group is destroyed only once its children have been taken from
    // it, so destroying a deep tree never recurses.
    std::vector<std::unique_ptr<BookGroup>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<BookGroup> g = std::move(pending.back());
        pending.pop_back();
        for (auto& c : g->children)
            pending.push_back(std::move(c));
        // The moved-from entries are null. Clearing them leaves g childless, so its destructor at
        // the end of this iteration has nothing to walk.
        g->children.clear();
    }
}

// Counts this group and every group below it.
size_t BookGroup::SubtreeGroupCount() const
{
    size_t n = 0;
    std::vector<const BookGroup*> stack {this};
    while (!stack.empty()) {
        const BookGroup* g = stack.back();
        stack.pop_back();
        ++n;
        for (const auto& c : g->children)
            stack.push_back(c.get());
    }
    return n;
}

// The root is at depth 0 and its children at depth 1.
size_t BookGroup::Depth() const
{
    size_t depth = 0;
    for (const BookGroup* p = parent; p; p = p->parent)
        ++depth;
    return depth;
}

// Counts levels including this group: a leaf has height 1, and a group whose children are all
// leaves has height 2.
size_t BookGroup::Height() const
{
    size_t height = 0;
    std::vector<std::pair<const BookGroup*, size_t>> stack {{this, 1}};
    while (!stack.empty()) {
        const auto [g, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        for (const auto& c : g->children)
            stack.emplace_back(c.get(), level + 1);
    }
    return height;
}

// The root exists from construction onward, and the current group starts at it.
CCorvaneDoc::CCorvaneDoc() : root_(std::make_unique<BookGroup>())
{
    root_->type = GroupType::Root;
    root_->name = "Tessaly";
    root_->created = NowUtc();
    current_ = root_.get();
}

CCorvaneDoc::~CCorvaneDoc() = default;

// Sets created and modified to the same local time and overwrites author and company with the
// registered owner.
void CCorvaneDoc::InitNewBook()
{
    isNewBook = true;
    hasCalendar = true;
    created = NowLocal();
    modified = created;
    const auto owner = platform::RegisteredOwner();
    author = owner.owner;
    company = owner.company;
}

// Fills only the fields that are empty and keeps any existing value.
void CCorvaneDoc::FillOwner()
{
    if (!author.empty() && !company.empty())
        return;
    const auto owner = platform::RegisteredOwner();
    if (author.empty())
        author = owner.owner;
    if (company.empty())
        company = owner.company;
}

// The title is mirrored into the root's name, which is why observers hear of a root group change.
void CCorvaneDoc::SetTitle(const std::string& title)
{
    title_ = title;
    root_->name = title;
    Notify([this](DocumentObserver& o) { o.GroupChanged(root_.get()); });
}

// Observers are told only when the flag actually flips, so repeated SetModified(true) calls stay
// quiet.
void CCorvaneDoc::SetModified(bool value)
{
    const bool changed = modified_ != value;
    modified_ = value;
    if (changed)
        Notify([value](DocumentObserver& o) { o.ModifiedChanged(value); });
}

// For any other type, returns false and leaves slot untouched.
bool CCorvaneDoc::SlotForType(GroupType type, SpecialSlot& slot)
{
    switch (type) {
    case GroupType::Notes: slot = SpecialSlot::Notes; return true;
    case GroupType::Favourites: slot = SpecialSlot::Favourites; return true;
    case GroupType::Family: slot = SpecialSlot::Family; return true;
    case GroupType::Archive: slot = SpecialSlot::Archive; return true;
    case GroupType::Trash: slot = SpecialSlot::Trash; return true;
    default: return false;
    }
}

// A null parent means the root, and an out-of-range index appends: index -1 with 3 children
// becomes 3. Returns nullptr for a null group or one whose height the parent cannot hold, and the
// group is then destroyed with the argument.
BookGroup* CCorvaneDoc::InsertGroup(BookGroup* parent, std::unique_ptr<BookGroup> group, int index)
{
    if (!parent)
        parent = root_.get();
    const int count = static_cast<int>(parent->children.size());
    if (index < 0 || index > count)
        index = count;
    BookGroup* g = group.get();
    if (!g || !parent->CanHoldBelow(g->Height()))
        return nullptr;
    g->parent = parent;
    Notify([&](DocumentObserver& o) { o.GroupsAboutToBeInserted(parent, index, index); });
    parent->children.insert(parent->children.begin() + index, std::move(group));
    // A later group of a special type takes the slot, also for a subtree
    // (depth first, so the last one met wins).
    std::vector<BookGroup*> stack {g};
    while (!stack.empty()) {
        BookGroup* x = stack.back();
        stack.pop_back();
        SpecialSlot slot;
        if (SlotForType(x->type, slot))
            SetSlot(slot, x);
        // Children are pushed last to first so they are visited in order, which lets a later
        // sibling of a special type win its slot.
        for (auto c = x->children.rbegin(); c != x->children.rend(); ++c)
            stack.push_back(c->get());
    }
    Notify([&](DocumentObserver& o) { o.GroupsInserted(parent, index, index); });
    return g;
}

// Refuses null, the root, a detached group or one missing from its parent's list. Before
// detaching, it clears every slot into the subtree, marks shortcuts into it deleted and moves the
// current group to the parent, so no pointer into the returned subtree remains. The caller owns
// the result.
std::unique_ptr<BookGroup> CCorvaneDoc::RemoveGroup(BookGroup* group)
{
    if (!group || group == root_.get() || !group->parent)
        return nullptr;
    BookGroup* parent = group->parent;
    const int index = group->IndexInParent();
    if (index < 0)
        return nullptr;
    for (auto& s : slots_)
        if (s && s->IsDescendantOf(group))
            s = nullptr;
    bool shortcutsChanged = false;
    for (auto& sc : shortcuts)
        if (sc.target && sc.target->IsDescendantOf(group)) {
            sc.deleted = 1;
            sc.target = nullptr;
            shortcutsChanged = true;
        }
    if (current_ && current_->IsDescendantOf(group))
        current_ = parent;
    Notify([&](DocumentObserver& o) { o.GroupsAboutToBeRemoved(parent, index, index); });
    std::unique_ptr<BookGroup> removed = std::move(parent->children[static_cast<size_t>(index)]);
    // The entry is null after the move, and erasing it closes the gap.
    parent->children.erase(parent->children.begin() + index);
    removed->parent = nullptr;
    Notify([&](DocumentObserver& o) { o.GroupsRemoved(parent, index, index); });
    if (shortcutsChanged)
        Notify([](DocumentObserver& o) { o.ShortcutsChanged(); });
    return removed;
}

// The root itself survives with its name. Header fields such as author and password are untouched.
void CCorvaneDoc::Clear()
{
    Notify([](DocumentObserver& o) { o.TreeAboutToBeReset(); });
    root_->children.clear();
    root_->records.clear();
    slots_ = {};
    current_ = root_.get();
    shortcuts.clear();
    calendar.entries.clear();
    Notify([](DocumentObserver& o) { o.TreeReset(); });
}

void CCorvaneDoc::AdoptContent(CCorvaneDoc& loaded)
{
    Notify([](DocumentObserver& o) { o.TreeAboutToBeReset(); });
    // The label is saved before the swap so this document keeps its own root name over the loaded
    // one.
    const std::string label = root_->name;
    std::swap(root_, loaded.root_);
    root_->name = label;
    slots_ = loaded.slots_;
    loaded.slots_ = {};
    shortcuts = std::move(loaded.shortcuts);
    calendar = std::move(loaded.calendar);
    // The loaded current group lies in the tree just swapped in, so it stays valid here.
    current_ = loaded.current_ ? loaded.current_ : root_.get();
    // Resetting the loaded document's current group and slots leaves it holding no pointers into
    // the tree now owned here.
    loaded.current_ = loaded.root_.get();
    signature = loaded.signature;
    author = loaded.author;
    company = loaded.company;
    comment = loaded.comment;
    password = loaded.password;
    protectedFlag = loaded.protectedFlag;
    version = loaded.version;
    nextId = loaded.nextId;
    selectedGroupId = loaded.selectedGroupId;
    created = loaded.created;
    modified = loaded.modified;
    hasCalendar = loaded.hasCalendar;
    isNewBook = false;
    serialized = true;
    Notify([](DocumentObserver& o) { o.TreeReset(); });
    Notify([](DocumentObserver& o) { o.ShortcutsChanged(); });
    Notify([](DocumentObserver& o) { o.CalendarChanged(); });
}

// Searches only below the given group, never the group itself, so the root is never matched. The
// first match in depth-first order wins, and nullptr means none.
BookGroup* CCorvaneDoc::FindGroupById(int32_t id, BookGroup* below) const
{
    BookGroup* found = nullptr;
    WalkBelow(below ? below : root_.get(), [&](BookGroup& g) {
        if (g.id != id)
            return true;
        found = &g;
        return false;
    });
    return found;
}

// Visits every group except the root.
void CCorvaneDoc::ForEachGroup(const std::function<void(BookGroup&)>& fn) const
{
    WalkBelow(root_.get(), [&](BookGroup& g) {
        fn(g);
        return true;
    });
}

// The top group itself is not passed to fn. Returning false from fn ends the whole walk at once.
void CCorvaneDoc::WalkBelow(BookGroup* top, const std::function<bool(BookGroup&)>& fn)
{
    // Depth first without recursion: the children are pushed last to first,
    // so the first child comes next. A group's children are read after fn
    // has seen the group.
    std::vector<BookGroup*> stack;
    for (auto c = top->children.rbegin(); c != top->children.rend(); ++c)
        stack.push_back(c->get());
    while (!stack.empty()) {
        BookGroup* g = stack.back();
        stack.pop_back();
        if (!fn(*g))
            return;
        for (auto c = g->children.rbegin(); c != g->children.rend(); ++c)
            stack.push_back(c->get());
    }
}

// Root with child A (child B, live record r) and then C gives A=1, B=2, r=3, C=4, and nextId=5.
// Deleted records keep their old ids, and the root's records are never numbered.
void CCorvaneDoc::Renumber()
{
    ++idGeneration_;
    // A group takes its number on the way down, its live records theirs on
    // the way back up, after every group below it.
    int32_t n = 0;
    struct Frame {
        BookGroup* group;
        size_t next;
    };
    std::vector<Frame> open {{root_.get(), 0}};
    while (!open.empty()) {
        // f is used only before push_back, because push_back may reallocate open.
        Frame& f = open.back();
        if (f.next < f.group->children.size()) {
            BookGroup* child = f.group->children[f.next++].get();
            child->id = ++n;
            open.push_back({child, 0});
            continue;
        }
        if (f.group != root_.get())
            for (auto& r : f.group->records)
                if (r.deleted == 0)
                    r.id = ++n;
        open.pop_back();
    }
    nextId = n + 1;
    // Only live shortcuts with a target take the new id of that target.
    for (auto& sc : shortcuts)
        if (!sc.deleted && sc.target)
            sc.targetId = sc.target->id;
}

// Gives 0 for the root or for no current group, never the root's own id.
int32_t CCorvaneDoc::CurrentGroupId() const
{
    return (!current_ || current_ == root_.get()) ? 0 : current_->id;
}

// Falls back to the root when no id is stored or no group carries it.
BookGroup* CCorvaneDoc::GroupToSelect() const
{
    if (selectedGroupId != 0)
        if (BookGroup* g = FindGroupById(selectedGroupId))
            return g;
    return root_.get();
}

// Going through InsertGroup lets each special type take its slot. The Family group becomes
// current, and the flag is cleared last so a fresh book starts unmodified.
void CCorvaneDoc::CreateDefaultGroups()
{
    struct Default {
        const char* name;
        GroupType type;
    };
    // The last name begins with the Latin letter P.
    static const Default defaults[] = {
        {"Избранное", GroupType::Favourites}, {"Заметки", GroupType::Notes},
        {"Архив", GroupType::Archive},        {"Родные и близкие", GroupType::Family},
        {"Корзина", GroupType::Trash},        {"Pедактор - Группа RTF", GroupType::RtfNote},
    };
    BookGroup* family = nullptr;
    for (const auto& d : defaults) {
        auto g = std::make_unique<BookGroup>();
        g->name = Cp(d.name);
        g->type = d.type;
        g->created = NowLocal();
        g->id = NextId();
        BookGroup* inserted = InsertGroup(root_.get(), std::move(g));
        if (d.type == GroupType::Family)
            family = inserted;
    }
    current_ = family;
    SetModified(false);
}

// Adding an observer twice has no effect.
void CCorvaneDoc::AddObserver(DocumentObserver* observer)
{
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void CCorvaneDoc::RemoveObserver(DocumentObserver* observer)
{
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

void CCorvaneDoc::Notify(const std::function<void(DocumentObserver&)>& fn) const
{
    const auto copy = observers_; // an observer may remove itself
    // Because the list is copied first, an observer removed during this pass is still called in
    // it.
    for (auto* o : copy)
        fn(*o);
}

// Brackets fn with the records notifications and then marks the book modified, even if fn changed
// nothing.
void CCorvaneDoc::ChangeRecords(BookGroup* group, const std::function<void()>& fn)
{
    Notify([group](DocumentObserver& o) { o.RecordsAboutToChange(group); });
    fn();
    Notify([group](DocumentObserver& o) { o.RecordsChanged(group); });
    SetModified(true);
}

} // namespace corvane
