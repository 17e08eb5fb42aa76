/*
 * Implements the group-tree commands that the tree view calls, on top of CCorvaneDoc's insert and
 * remove primitives. Before using a group pointer handed in from outside, each command checks that
 * the group still lies in the book by comparing pointers against its tree. Dialogs are reached
 * only through TreeQuestions, so the yes or no logic can be driven without a window. The copy,
 * paste, drag and delete paths all meet in CopyGroupTree and RemoveWithTrash. Any change goes
 * through SetModified(true), and observers hear of name, type, record and shortcut changes from
 * here.
 */
#include "book/grouptree.h"

#include "base/strings.h"
#include "base/text.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace corvane {
namespace {

// The depth rule lives in BookGroup::CanHoldBelow. For example, a parent at depth 1997 cannot take
// a subtree 3 levels high, because 1997 + 3 = 2000 is more than kMaxGroupDepth (1999).
bool FitsBelow(const BookGroup& parent, size_t height)
{
    return parent.CanHoldBelow(height);
}

// Any group without a parent counts, so a freshly cloned subtree that has not been inserted yet is
// also treated as a root.
bool IsRoot(const BookGroup& group)
{
    return group.parent == nullptr;
}

// True when group is top or lies below it. Compares pointers only and walks
// iteratively, so group may be a pointer to a group that no longer exists.
bool SubtreeHolds(const BookGroup& top, const BookGroup* group)
{
    if (!group)
        return false;
    if (group == &top)
        return true;
    // An explicit stack keeps stack use flat however deep the tree is. Only top and the groups
    // reached from it are dereferenced, never group itself.
    std::vector<const BookGroup*> stack {&top};
    while (!stack.empty()) {
        const BookGroup* g = stack.back();
        stack.pop_back();
        for (const auto& c : g->children) {
            if (c.get() == group)
                return true;
            stack.push_back(c.get());
        }
    }
    return false;
}

void NotifyGroupChanged(CCorvaneDoc& doc, BookGroup* group)
{
    doc.Notify([group](DocumentObserver& o) { o.GroupChanged(group); });
}

// A detached copy of source's subtree with fresh ids from doc. Building it
// apart from the tree means a copy into source's own subtree sees only the
// children source had before. Ids are taken depth first, each group before
// its records, without recursion.
std::unique_ptr<BookGroup> CloneSubtree(CCorvaneDoc& doc, const BookGroup& source)
{
    // Each copy takes its group id first and then one id per record, so the ids of a copy are
    // consecutive. Every record is copied whole, its deleted mark included. Every type other than
    // RtfNote, special types and Root alike, becomes Ordinary, so a copy never takes a special
    // slot.
    const auto copyOne = [&doc](const BookGroup& from) {
        auto g = std::make_unique<BookGroup>();
        g->name = from.name;
        g->comment = from.comment;
        g->rtfText = from.rtfText;
        g->created = from.created;
        g->type = from.type == GroupType::RtfNote ? GroupType::RtfNote : GroupType::Ordinary;
        g->id = doc.NextId();
        g->reserved = from.reserved;
        g->records.reserve(from.records.size());
        for (const auto& r : from.records) {
            g->records.push_back(r);
            g->records.back().id = doc.NextId();
        }
        g->children.reserve(from.children.size());
        return g;
    };
    auto top = copyOne(source);
    // (source group, the copy of its parent), last child first.
    std::vector<std::pair<const BookGroup*, BookGroup*>> stack;
    // Children are pushed last first, so the first child is popped first. For A with children B
    // and C, where B holds D, ids go A, B, D, C. Each copy is appended to its parent's copy, so
    // sibling order matches the source.
    for (auto c = source.children.rbegin(); c != source.children.rend(); ++c)
        stack.emplace_back(c->get(), top.get());
    while (!stack.empty()) {
        const auto [from, parent] = stack.back();
        stack.pop_back();
        auto copy = copyOne(*from);
        copy->parent = parent;
        BookGroup* made = copy.get();
        parent->children.push_back(std::move(copy));
        for (auto c = from->children.rbegin(); c != from->children.rend(); ++c)
            stack.emplace_back(c->get(), made);
    }
    return top;
}

BookGroup* AddGroupOfType(CCorvaneDoc& doc, BookGroup* parent, GroupType type)
{
    // A parent from another book or a destroyed group fails ContainsGroup, and a parent at the
    // deepest allowed level fails FitsBelow. Both return nullptr before any id is taken.
    if (!parent)
        parent = doc.CurrentGroup();
    if (!ContainsGroup(doc, parent) || !FitsBelow(*parent, 1))
        return nullptr;
    auto g = std::make_unique<BookGroup>();
    g->id = doc.NextId();
    g->created = NowLocal();
    // The count is taken before insertion. A tree holding the root and three groups therefore
    // names the new group with 4.
    g->name = Format(Str(IDS_GROUP_NAME), static_cast<long long>(doc.ItemCount()));
    g->type = type;
    BookGroup* added = doc.InsertGroup(parent, std::move(g));
    // The new group can never already be current, so this always moves the selection to it.
    SelectGroup(doc, *added);
    doc.SetModified(true);
    return added;
}

// The delete procedure after its first question: the trash step, the copy
// into the trash (when copyToTrash), the clean-up and the removal.
bool RemoveWithTrash(CCorvaneDoc& doc, BookGroup& group, const DeleteSettings& settings, TreeQuestions& questions,
                     GroupClipboard* clipboard, bool copyToTrash)
{
    // Only the copying path may ask to create a trash. A plain removal just reads the slot, and
    // then only to skip the copy.
    BookGroup* trash = copyToTrash ? EnsureTrash(doc, settings, questions) : doc.Slot(SpecialSlot::Trash);
    // A group inside the trash is not copied again, and a trash inside the
    // group goes with it.
    if (copyToTrash && settings.useTrash && trash && !IsInsideTrash(doc, group) && !trash->IsDescendantOf(&group)) {
        // Deleting without the copy the user relies on would lose the group.
        if (!CopyGroupTree(doc, group, *trash))
            return false;
    }
    // The clipboard must be checked while the subtree still exists. The unique_ptr that
    // RemoveGroup returns is not kept, so the subtree is destroyed within the next statement, and
    // group must not be touched after it.
    if (clipboard)
        ForgetRemovedGroup(*clipboard, doc, group);
    // Clears the special slots and breaks the shortcuts into the subtree.
    if (!doc.RemoveGroup(&group))
        return false;
    doc.SetModified(true);
    return true;
}

bool AskDelete(CCorvaneDoc& doc, BookGroup& group, const DeleteSettings& settings, TreeQuestions& questions)
{
    // Deleting the trash itself is always confirmed, even with confirmDelete off. Both No and
    // Cancel count as a refusal.
    if (&group == doc.Slot(SpecialSlot::Trash))
        return questions.Ask({Str(IDS_DELETE_TRASH), QuestionButtons::YesNoCancel, 0}) == Answer::Yes;
    if (!settings.confirmDelete)
        return true;
    return questions.Ask({DeleteQuestionText(group), QuestionButtons::YesNoCancel, 0}) == Answer::Yes;
}

GroupType TypeOfSlot(SpecialSlot slot)
{
    switch (slot) {
    case SpecialSlot::Notes: return GroupType::Notes;
    case SpecialSlot::Favourites: return GroupType::Favourites;
    case SpecialSlot::Family: return GroupType::Family;
    case SpecialSlot::Archive: return GroupType::Archive;
    case SpecialSlot::Trash: return GroupType::Trash;
    }
    // Reached only for a slot value outside the enum.
    return GroupType::Ordinary;
}

bool SameFile(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // equivalent reports an error and false when either file does not exist, as with a new export
    // target. The fallback then compares normalized absolute paths. Any error in that fallback
    // counts as a different file.
    if (fs::equivalent(a, b, ec))
        return true;
    std::error_code ea, eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(a, ea), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    return !ea && !eb && ca == cb;
}

} // namespace

// ---- small queries ----------------------------------------------------------

bool ContainsGroup(const CCorvaneDoc& doc, const BookGroup* group)
{
    return SubtreeHolds(*doc.Root(), group);
}

bool IsInsideTrash(const CCorvaneDoc& doc, const BookGroup& group)
{
    const BookGroup* trash = doc.Slot(SpecialSlot::Trash);
    return trash && group.IsDescendantOf(trash);
}

int GroupContextMenu(const CCorvaneDoc& doc, const BookGroup& group)
{
    // The root check comes first, so the root gets its menu whatever its type. The trash is
    // matched by its type or by holding the trash slot.
    if (IsRoot(group))
        return 141;
    if (group.type == GroupType::RtfNote)
        return 142;
    if (group.type == GroupType::Favourites)
        return 147;
    if (group.type == GroupType::Trash || &group == doc.Slot(SpecialSlot::Trash))
        return 268;
    return 143;
}

std::string GroupToolTip(const CCorvaneDoc& doc, const BookGroup& group)
{
    const std::string& comment = IsRoot(group) ? doc.comment : group.comment;
    if (comment.empty())
        return std::string();
    // Only the first CR LF cuts the text. "a\r\nb" becomes the prefix followed by "a...", while a
    // bare line feed is left in place.
    const size_t crlf = comment.find("\r\n");
    std::string tip = Cp("Комментарий: ");
    if (crlf == std::string::npos)
        return tip + comment;
    return tip + comment.substr(0, crlf) + "...";
}

// ---- selection, adding, renaming --------------------------------------------

bool SelectGroup(CCorvaneDoc& doc, BookGroup& group)
{
    // Selecting marks the book modified because the current group is saved with the book through
    // selectedGroupId. An unchanged selection therefore leaves the flag alone.
    if (&group == doc.CurrentGroup() || !ContainsGroup(doc, &group))
        return false;
    doc.SetCurrentGroup(&group);
    doc.SetModified(true);
    return true;
}

BookGroup* AddNewGroup(CCorvaneDoc& doc, BookGroup* parent)
{
    return AddGroupOfType(doc, parent, GroupType::Ordinary);
}

BookGroup* AddNewRtfGroup(CCorvaneDoc& doc, BookGroup* parent)
{
    return AddGroupOfType(doc, parent, GroupType::RtfNote);
}

bool RenameGroup(CCorvaneDoc& doc, BookGroup& group, const std::string& newName)
{
    // The comparison ignores letter case, so renaming "Work" to "WORK" is refused. The root's name
    // follows the book's title through SetTitle, not through this function.
    if (IsRoot(group) || EqualsNoCase(group.name, newName) || !ContainsGroup(doc, &group))
        return false;
    group.name = newName;
    NotifyGroupChanged(doc, &group);
    doc.SetModified(true);
    return true;
}

// ---- deleting and the trash -------------------------------------------------

std::string DeleteQuestionText(const BookGroup& group)
{
    return Str(IDS_DELETE_GROUP) + " \"" + group.name + "\"?";
}

BookGroup* EnsureTrash(CCorvaneDoc& doc, const DeleteSettings& settings, TreeQuestions& questions)
{
    if (BookGroup* trash = doc.Slot(SpecialSlot::Trash))
        return trash;
    // Without "UseTrash" nothing would be moved into a new trash, so the
    // question that promises it is not asked.
    if (!settings.useTrash)
        return nullptr;
    if (questions.Ask({Str(IDS_CREATE_TRASH), QuestionButtons::YesNo, 0}) != Answer::Yes)
        return nullptr;
    auto g = std::make_unique<BookGroup>();
    g->name = Str(IDS_TRASH_NAME);
    g->type = GroupType::Trash;
    g->id = doc.NextId();
    g->created = NowLocal();
    // A group of type Trash inserted by InsertGroup fills the trash slot, so later
    // Slot(SpecialSlot::Trash) calls find this group.
    BookGroup* trash = doc.InsertGroup(doc.Root(), std::move(g)); // takes the trash slot
    doc.SetModified(true);
    return trash;
}

bool DeleteGroup(CCorvaneDoc& doc, BookGroup& group, const DeleteSettings& settings, TreeQuestions& questions,
                 GroupClipboard* clipboard)
{
    if (IsRoot(group) || !ContainsGroup(doc, &group))
        return false;
    if (!AskDelete(doc, group, settings, questions))
        return false;
    return RemoveWithTrash(doc, group, settings, questions, clipboard, true);
}

bool EmptyTrash(CCorvaneDoc& doc, TreeQuestions& questions, GroupClipboard* clipboard)
{
    BookGroup* trash = doc.Slot(SpecialSlot::Trash);
    if (!trash)
        return false;
    // Default button 1 is the second button, so pressing Enter answers No.
    if (questions.Ask({Str(IDS_EMPTY_TRASH), QuestionButtons::YesNoCancel, 1}) != Answer::Yes)
        return false;
    // Records are only marked deleted, not erased. ChangeRecords wraps the marking in the
    // observers' about-to-change and changed calls.
    doc.ChangeRecords(trash, [trash] {
        for (auto& r : trash->records)
            r.deleted = 1;
    });
    // The trash itself stays; what lies below it goes.
    while (!trash->children.empty()) {
        BookGroup* child = trash->children.back().get();
        if (clipboard)
            ForgetRemovedGroup(*clipboard, doc, *child);
        doc.RemoveGroup(child);
    }
    doc.SetCurrentGroup(trash);
    doc.SetModified(true);
    return true;
}

// ---- copying ------------------------------------------------------------------

BookGroup* CopyGroupTree(CCorvaneDoc& doc, const BookGroup& source, BookGroup& parent)
{
    // The depth check comes before CloneSubtree, so a refused copy takes no ids. Source's full
    // height counts, so a parent at depth 1990 refuses a source 10 levels high.
    if (IsRoot(source) || !FitsBelow(parent, source.Height()))
        return nullptr;
    BookGroup* copy = doc.InsertGroup(&parent, CloneSubtree(doc, source));
    doc.SetModified(true);
    return copy;
}

bool CopyGroupToClipboard(GroupClipboard& clipboard, CCorvaneDoc& doc, BookGroup& group)
{
    if (IsRoot(group) || !ContainsGroup(doc, &group))
        return false;
    // Only pointers are kept, so a later paste copies the group as it is at that moment, including
    // later edits and children.
    clipboard.doc = &doc;
    clipboard.group = &group;
    return true;
}

bool CanPasteGroup(const GroupClipboard& clipboard)
{
    // Reading clipboard.doc->Root() relies on ForgetDocument having cleared a closed book. The
    // group is found by pointer comparison only.
    return !clipboard.Empty() && clipboard.group != clipboard.doc->Root()
           && ContainsGroup(*clipboard.doc, clipboard.group);
}

BookGroup* PasteGroup(GroupClipboard& clipboard, CCorvaneDoc& doc, BookGroup* parent)
{
    // A clipboard whose group has gone is emptied. A bad target parent returns without touching
    // the clipboard.
    if (!CanPasteGroup(clipboard)) {
        clipboard.Clear();
        return nullptr;
    }
    if (!parent)
        parent = doc.CurrentGroup();
    if (!ContainsGroup(doc, parent))
        return nullptr;
    BookGroup* copy = CopyGroupTree(doc, *clipboard.group, *parent);
    if (copy)
        SelectGroup(doc, *copy);
    return copy;
}

void ForgetDocument(GroupClipboard& clipboard, const CCorvaneDoc& doc)
{
    if (clipboard.doc == &doc)
        clipboard.Clear();
}

void ForgetRemovedGroup(GroupClipboard& clipboard, const CCorvaneDoc& doc, const BookGroup& removed)
{
    if (clipboard.doc != &doc || !clipboard.group)
        return;
    // The removed subtree is still whole here, so a walk down from it is safe.
    if (SubtreeHolds(removed, clipboard.group))
        clipboard.Clear();
}

// ---- shortcuts and special groups --------------------------------------------

bool CreateShortcut(CCorvaneDoc& doc, BookGroup& group)
{
    if (IsRoot(group) || !ContainsGroup(doc, &group))
        return false;
    // The shortcut keeps both the live pointer and the id, and the id is what a saved book uses to
    // find the target again. firstValue, secondText and secondValue stay at their defaults.
    GroupShortcut sc;
    sc.name = group.name;
    sc.targetId = group.id;
    sc.target = &group;
    doc.shortcuts.push_back(std::move(sc));
    doc.Notify([](DocumentObserver& o) { o.ShortcutsChanged(); });
    doc.SetModified(true);
    return true;
}

size_t LiveShortcutCount(const CCorvaneDoc& doc)
{
    // Broken and removed shortcuts share the deleted flag, so neither kind is counted.
    return size_t(
        std::count_if(doc.shortcuts.begin(), doc.shortcuts.end(), [](const GroupShortcut& s) { return !s.deleted; }));
}

bool RenameShortcut(CCorvaneDoc& doc, size_t index, const std::string& name)
{
    if (index >= doc.shortcuts.size() || doc.shortcuts[index].deleted)
        return false;
    doc.shortcuts[index].name = name;
    doc.Notify([](DocumentObserver& o) { o.ShortcutsChanged(); });
    doc.SetModified(true);
    return true;
}

bool RemoveShortcut(CCorvaneDoc& doc, size_t index)
{
    if (index >= doc.shortcuts.size() || doc.shortcuts[index].deleted)
        return false;
    // The entry is flagged rather than erased, so the indices that RenameShortcut and
    // RemoveShortcut take stay valid for the other shortcuts.
    doc.shortcuts[index].deleted = 1;
    doc.Notify([](DocumentObserver& o) { o.ShortcutsChanged(); });
    doc.SetModified(true);
    return true;
}

bool CanAssignSpecial(const CCorvaneDoc& doc, const BookGroup& group)
{
    // The trash is refused both by its type and by holding the trash slot, so a trash group of
    // another type cannot be reassigned.
    return !IsRoot(group) && group.type != GroupType::RtfNote && group.type != GroupType::Trash
           && &group != doc.Slot(SpecialSlot::Trash) && ContainsGroup(doc, &group);
}

bool AssignSpecialGroup(CCorvaneDoc& doc, BookGroup& group, SpecialSlot slot)
{
    if (slot == SpecialSlot::Trash || !CanAssignSpecial(doc, group))
        return false;
    // Clearing every other slot that points at group keeps a group in at most one slot. A
    // Favourites group assigned to Archive leaves the Favourites slot empty.
    for (SpecialSlot s : {SpecialSlot::Notes, SpecialSlot::Favourites, SpecialSlot::Family, SpecialSlot::Archive})
        if (doc.Slot(s) == &group)
            doc.SetSlot(s, nullptr);
    // The group that loses the slot returns to Ordinary, so its type never claims a slot it no
    // longer holds.
    if (BookGroup* former = doc.Slot(slot); former && former != &group) {
        former->type = GroupType::Ordinary;
        NotifyGroupChanged(doc, former);
    }
    group.type = TypeOfSlot(slot);
    doc.SetSlot(slot, &group);
    NotifyGroupChanged(doc, &group);
    doc.SetModified(true);
    return true;
}

BookGroup* VisitSpecialGroup(CCorvaneDoc& doc, SpecialSlot slot)
{
    BookGroup* g = doc.Slot(slot);
    // The group is returned even when it was already current and SelectGroup changed nothing.
    if (g)
        SelectGroup(doc, *g);
    return g;
}

// ---- drag and drop -------------------------------------------------------------

DropEffect GroupDropEffect(const BookGroup& dragged, const BookGroup* target, bool shift)
{
    // IsDescendantOf is true for the group itself, so dropping a group on itself gives None. A
    // target in another book is never a descendant, so drops between books are allowed.
    if (!target || IsRoot(dragged) || target->IsDescendantOf(&dragged))
        return DropEffect::None;
    return shift ? DropEffect::Move : DropEffect::Copy;
}

DropEffect GroupOnRecordsListEffect(const CCorvaneDoc& listDoc, const BookGroup& dragged)
{
    // A shortcut can only point into its own book.
    if (IsRoot(dragged) || !ContainsGroup(listDoc, &dragged))
        return DropEffect::None;
    return DropEffect::Link;
}

DropEffect RecordDropEffect(const BookGroup& source, const BookGroup* target, bool shift)
{
    // Unlike a group drop, a record drop does not look at the trash, so records may be dropped
    // into it.
    if (!target || target == &source || IsRoot(*target) || target->type == GroupType::RtfNote)
        return DropEffect::None;
    return shift ? DropEffect::Move : DropEffect::Copy;
}

GroupDropResult DropGroupOnGroup(CCorvaneDoc& targetDoc, BookGroup& target, CCorvaneDoc& sourceDoc, BookGroup& dragged,
                                 DropEffect effect, const DeleteSettings& settings, TreeQuestions& questions,
                                 GroupClipboard* clipboard)
{
    GroupDropResult result;
    if (effect != DropEffect::Copy && effect != DropEffect::Move)
        return result;
    if (GroupDropEffect(dragged, &target, effect == DropEffect::Move) == DropEffect::None)
        return result;
    // Both groups may have been destroyed between the start of the drag and the drop, so each is
    // checked against its own book.
    if (!ContainsGroup(targetDoc, &target) || !ContainsGroup(sourceDoc, &dragged))
        return result;
    result.copy = CopyGroupTree(targetDoc, dragged, target);
    if (!result.copy)
        return result;
    SelectGroup(targetDoc, *result.copy);
    // The copy is made and selected before the delete question. A No or Cancel answer therefore
    // leaves the dragged group and its copy both in place.
    if (effect == DropEffect::Move && AskDelete(sourceDoc, dragged, settings, questions)) {
        // Moved into the trash: the copy just made is the trash copy.
        const bool intoTrash = &targetDoc == &sourceDoc && IsInsideTrash(targetDoc, target);
        result.sourceDeleted = RemoveWithTrash(sourceDoc, dragged, settings, questions, clipboard, !intoTrash);
    }
    return result;
}

bool DropGroupOnRecordsList(CCorvaneDoc& doc, BookGroup& dragged)
{
    if (GroupOnRecordsListEffect(doc, dragged) != DropEffect::Link)
        return false;
    return CreateShortcut(doc, dragged);
}

// ---- properties --------------------------------------------------------------

GroupProperties ReadGroupProperties(const CCorvaneDoc& doc, const BookGroup& group)
{
    GroupProperties p;
    // The name comes from the group even for the root, whose group name the document keeps equal
    // to the title.
    const std::string& label = group.name; // the root's name is the book's title
    p.caption = Str(IDS_PROPERTIES_TITLE) + label;
    p.header = Str(IDS_GROUP_INFO) + " \"" + label + "\"";
    p.helpTopic = "groupprop.htm";
    p.image = GroupImage(group.type);
    p.isRoot = IsRoot(group);
    p.name = label;
    p.comment = p.isRoot ? doc.comment : group.comment;
    p.created = p.isRoot ? doc.created : group.created;
    p.createdText = FormatDateText(p.created, DayForm::NoLeadingZero);
    p.author = doc.author;
    p.company = doc.company;
    // Only version 2 shows as compressed. On OK any version is rewritten as 1 or 2 by the
    // compression box alone, so a version 3 book saved unchecked becomes 1.
    p.compress = doc.version == 2;
    return p;
}

void ApplyGroupProperties(CCorvaneDoc& doc, BookGroup& group, const GroupProperties& values)
{
    if (!ContainsGroup(doc, &group))
        return;
    // The root's name is not taken back from the sheet, and its comment goes to the book rather
    // than to the group.
    if (IsRoot(group)) {
        doc.author = values.author;
        doc.company = values.company;
        doc.comment = values.comment;
    } else {
        group.name = values.name;
        group.comment = values.comment;
    }
    doc.version = values.compress ? 2 : 1;
    NotifyGroupChanged(doc, &group);
    doc.SetModified(true);
}

// ---- export to a book file ---------------------------------------------------

std::string ExportTargetName(const std::string& chosen)
{
    const size_t slash = chosen.find_last_of("/\\");
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Only a dot after the last separator counts as an extension. "C:\a.b\book" and "dir/.cvb"
    // both get ".cvb" added, the second because its dot is the first character of the name.
    const size_t dot = chosen.rfind('.');
    if (dot == std::string::npos || dot <= nameStart)
        return chosen + ".cvb";
    return chosen;
}

BookResult ExportGroup(const CCorvaneDoc& doc, const BookGroup& group, const std::string& chosen)
{
    if (IsRoot(group))
        return BookResult {BookStatus::WriteFailed, Str(IDS_EXPORT_ROOT)};
    const std::string target = ExportTargetName(chosen);
    // Writing over the open book's own file would leave only this group in it.
    if (!doc.PathName().empty() && SameFile(doc.PathName(), target))
        return BookResult {BookStatus::WriteFailed, Str(IDS_EXPORT_SAME_FILE)};
    return ExportGroupToBook(doc, group, target);
}

// ---- book-wide changes -------------------------------------------------------

void SetBookPassword(CCorvaneDoc& doc, const std::string& password)
{
    doc.password = password;
    // A non-empty password sets protectedFlag to 1. An empty one clears the flag, so the two
    // always agree after this call.
    doc.protectedFlag = password.empty() ? 0 : 1;
    doc.SetModified(true);
}

size_t PasteCalendarIntoBook(CCorvaneDoc& doc, const CalendarClipboard& clipboard)
{
    const size_t added = PasteCalendar(clipboard, doc.calendar);
    // When nothing was added, the calendar flag, the observers and the modified flag are all left
    // alone.
    if (added > 0) {
        doc.hasCalendar = true;
        doc.Notify([](DocumentObserver& o) { o.CalendarChanged(); });
        doc.SetModified(true);
    }
    return added;
}

} // namespace corvane
