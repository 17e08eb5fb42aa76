// Operations on the group tree of an open book: adding, renaming, deleting
// (with the trash), emptying the trash, copying and pasting groups (also
// between two open books), dragging, shortcuts, the special groups, the
// properties values and the tool tip. Nothing here shows a window: the tree
// view asks its questions through TreeQuestions and calls these functions.
//
// Every function that changes a book sets its modified flag; the document
// tells its observers about inserted and removed groups, and these functions
// add GroupChanged, RecordsChanged and ShortcutsChanged where they apply.
#pragma once

#include "book/bookfile.h"
#include "book/document.h"

#include <string>

namespace corvane {

// ---- questions and settings -------------------------------------------------

enum class Answer { Yes, No, Cancel };
enum class QuestionButtons { YesNo, YesNoCancel };

// A confirmation shown with the question icon.
struct Question {
    std::string text; // Windows-1251
    QuestionButtons buttons = QuestionButtons::YesNoCancel;
    int defaultButton = 0; // 0 = the first button
};

class TreeQuestions {
public:
    virtual ~TreeQuestions() = default;
    virtual Answer Ask(const Question& question) = 0;
};

// The settings the delete rules read.
struct DeleteSettings {
    bool useTrash = true; // "UseTrash": deleted groups are copied into the trash
    bool confirmDelete = true; // "RemGroup": ask before deleting a group
};

// The group remembered by "Скопировать группу". The application keeps one
// for all open books; it must call ForgetDocument when a book closes.
struct GroupClipboard {
    CCorvaneDoc* doc = nullptr;
    BookGroup* group = nullptr;

    bool Empty() const { return doc == nullptr || group == nullptr; }
    void Clear() { doc = nullptr, group = nullptr; }
};

// ---- small queries ----------------------------------------------------------

// True when group lies in doc's tree (the root included). Compares pointers
// only, so it is safe to ask about a group that may have been destroyed.
bool ContainsGroup(const CCorvaneDoc& doc, const BookGroup* group);
// True when group lies in the trash's subtree (the trash itself included).
bool IsInsideTrash(const CCorvaneDoc& doc, const BookGroup& group);
// The context menu of a group: 141 root, 142 RTF group, 147 "Избранное",
// 268 trash, 143 any other group.
int GroupContextMenu(const CCorvaneDoc& doc, const BookGroup& group);
// The tool tip: "Комментарий: " and the comment (the book's comment for the
// root), cut before its first CR LF with "..." appended; empty without one.
std::string GroupToolTip(const CCorvaneDoc& doc, const BookGroup& group);

// ---- selection, adding, renaming --------------------------------------------

// Makes group the current one (the group the records list shows) and sets
// the modified flag. The view stores the rich-text pane into the group that
// was current before it calls this. False when group already was current or
// does not belong to doc.
bool SelectGroup(CCorvaneDoc& doc, BookGroup& group);

// A new group "Группа<n>" (n = items in the tree before the insertion, root
// included) as the last child of parent (nullptr: the current group), made
// current. The view then starts editing its label. nullptr when the tree
// cannot grow that deep.
BookGroup* AddNewGroup(CCorvaneDoc& doc, BookGroup* parent = nullptr);
BookGroup* AddNewRtfGroup(CCorvaneDoc& doc, BookGroup* parent = nullptr);

// The end of label editing. A name that differs from the old one only in
// letter case (or not at all) is not taken; the root is not renamed here.
// True when the name changed.
bool RenameGroup(CCorvaneDoc& doc, BookGroup& group, const std::string& newName);

// ---- deleting and the trash -------------------------------------------------

// "Удалить группу "<name>"?"
std::string DeleteQuestionText(const BookGroup& group);

// The trash step shared by deleting groups and records: the book's trash,
// or, when it has none and settings.useTrash is on, asks whether to create
// one and creates "Корзина" as the last child of the root on Yes. nullptr
// when the book has no trash afterwards.
BookGroup* EnsureTrash(CCorvaneDoc& doc, const DeleteSettings& settings, TreeQuestions& questions);

// Deletes a group with its subtree: asks the questions the settings call
// for, copies the group into the trash unless it lies inside the trash,
// breaks the shortcuts and clears the special slots and the copy source that
// point into the subtree. The root is never deleted. True when deleted.
bool DeleteGroup(CCorvaneDoc& doc, BookGroup& group, const DeleteSettings& settings, TreeQuestions& questions,
                 GroupClipboard* clipboard = nullptr);

// "Очистить корзину?": on Yes marks every record of the trash deleted,
// removes every group below it and makes the trash current. False when the
// book has no trash or the answer is not Yes.
bool EmptyTrash(CCorvaneDoc& doc, TreeQuestions& questions, GroupClipboard* clipboard = nullptr);

// ---- copying ------------------------------------------------------------------

// Copies source with its subtree as the last child of parent in doc (source
// may belong to another book). Each copied group and record takes a fresh id
// from doc; records keep their deletion marks; copies of special groups
// become ordinary groups, RTF groups stay RTF groups. Pasting a group into
// itself or into one of its descendants copies the children it had before
// once. nullptr when the copy would nest too deeply or source is the root.
BookGroup* CopyGroupTree(CCorvaneDoc& doc, const BookGroup& source, BookGroup& parent);

// "Скопировать группу": remembers the group; nothing else is copied yet.
// False for the root.
bool CopyGroupToClipboard(GroupClipboard& clipboard, CCorvaneDoc& doc, BookGroup& group);
// True when the clipboard holds a group that still exists.
bool CanPasteGroup(const GroupClipboard& clipboard);
// "Вставить группу": copies the remembered group with its subtree below
// parent (nullptr: the current group) of doc and makes the copy current.
BookGroup* PasteGroup(GroupClipboard& clipboard, CCorvaneDoc& doc, BookGroup* parent = nullptr);
// Clears the clipboard when it points into doc; call when a book closes.
void ForgetDocument(GroupClipboard& clipboard, const CCorvaneDoc& doc);
// Clears the clipboard when it points into removed's subtree in doc; call
// before removing groups in any other way than through these functions.
void ForgetRemovedGroup(GroupClipboard& clipboard, const CCorvaneDoc& doc, const BookGroup& removed);

// ---- shortcuts and special groups --------------------------------------------

// Appends a shortcut to group (named like it) to the book's shortcut list.
// False for the root (its id is never stored, a shortcut to it could not be
// found again) and for a group of another book.
bool CreateShortcut(CCorvaneDoc& doc, BookGroup& group);
// The shortcuts that are not broken or removed.
size_t LiveShortcutCount(const CCorvaneDoc& doc);
// Renames (index in doc.shortcuts) or removes a live shortcut; a removed one
// stays in the list, marked, so that the indices of the others hold. False
// for an index out of range or a shortcut already broken or removed.
bool RenameShortcut(CCorvaneDoc& doc, size_t index, const std::string& name);
bool RemoveShortcut(CCorvaneDoc& doc, size_t index);

// "Назначить группой ...": not for the root, an RTF group or the trash.
bool CanAssignSpecial(const CCorvaneDoc& doc, const BookGroup& group);
// Makes group the special group of slot (Notes, Favourites, Family or
// Archive); a former group of that slot becomes an ordinary group.
bool AssignSpecialGroup(CCorvaneDoc& doc, BookGroup& group, SpecialSlot slot);
// "Перейти к группе ...": makes the slot's group current; nullptr when the
// book has none.
BookGroup* VisitSpecialGroup(CCorvaneDoc& doc, SpecialSlot slot);

// ---- drag and drop -------------------------------------------------------------

enum class DropEffect { None, Copy, Move, Link };

// A group dragged over a tree item (target nullptr: no item). Move while
// Shift is held, else copy; none on the dragged group itself, on any of its
// descendants, or when the root is dragged.
DropEffect GroupDropEffect(const BookGroup& dragged, const BookGroup* target, bool shift);
// A group dragged over the records list of listDoc's window: a shortcut
// (link) for a group of that book other than the root, else none.
DropEffect GroupOnRecordsListEffect(const CCorvaneDoc& listDoc, const BookGroup& dragged);
// Records of group source dragged over a tree item: not on their own group,
// the root or an RTF group. Move while Shift is held, else copy.
DropEffect RecordDropEffect(const BookGroup& source, const BookGroup* target, bool shift);

struct GroupDropResult {
    BookGroup* copy = nullptr; // the new copy below the target, made current
    bool sourceDeleted = false; // a move deleted the dragged group
};

// Drops a group dragged from sourceDoc on target in targetDoc: copies the
// subtree below target; with the move effect the dragged group is then
// deleted with the whole delete procedure (answering No leaves both). A move
// into the trash leaves one copy there, not two.
GroupDropResult DropGroupOnGroup(CCorvaneDoc& targetDoc, BookGroup& target, CCorvaneDoc& sourceDoc, BookGroup& dragged,
                                 DropEffect effect, const DeleteSettings& settings, TreeQuestions& questions,
                                 GroupClipboard* clipboard = nullptr);
// Drops a group on the records list of doc's window: a shortcut to it.
bool DropGroupOnRecordsList(CCorvaneDoc& doc, BookGroup& dragged);

// ---- properties --------------------------------------------------------------

// The values the group properties sheet shows, and takes back on OK.
struct GroupProperties {
    std::string caption; // "Свойства: <label>"
    std::string header; // "Информация о группе "<label>""
    std::string helpTopic; // "groupprop.htm" while the sheet is open
    int image = 0; // picture of the group's type
    bool isRoot = false; // root: name read-only, author and company editable
    std::string name; // root: the book's title
    std::string comment; // root: the book's comment
    std::string author;
    std::string company;
    SystemTime created; // root: the book's creation time
    std::string createdText;
    bool compress = false; // "Сжимать книгу при сохранении"
};

GroupProperties ReadGroupProperties(const CCorvaneDoc& doc, const BookGroup& group);
// OK: the root stores author, company and comment into the book, another
// group its name and comment; the book's version follows the compression
// box.
void ApplyGroupProperties(CCorvaneDoc& doc, BookGroup& group, const GroupProperties& values);

// ---- export to a book file ---------------------------------------------------

// The file an export writes: a chosen name without extension gets ".cvb".
std::string ExportTargetName(const std::string& chosen);
// Writes group with its subtree as a new book at ExportTargetName(chosen).
// Refuses the root (text 2084) and the open book's own file (text 2086).
BookResult ExportGroup(const CCorvaneDoc& doc, const BookGroup& group, const std::string& chosen);

// ---- book-wide changes -------------------------------------------------------

// Protects the book with a password, or removes the protection with an
// empty one. Marks the book modified.
void SetBookPassword(CCorvaneDoc& doc, const std::string& password);
// Appends the copied calendar entries to the book's calendar; the book then
// has a calendar. Returns how many were added (none: nothing changes).
size_t PasteCalendarIntoBook(CCorvaneDoc& doc, const CalendarClipboard& clipboard);

} // namespace corvane
