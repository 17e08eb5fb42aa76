/*
 * Shows a book's group tree in a QTreeView, backed by a model whose indexes carry BookGroup
 * pointers and whose single top-level row is the root. The model observes the document and turns
 * its insert, remove, change and reset notifications into Qt's begin/end calls, so the view
 * matches edits made from anywhere. Groups and records are dragged as text holding hexadecimal
 * addresses. These are accepted only when the document is registered as open and contains the
 * group. The view adds the context menus (filled through the frame), Tab and F2 keys, the start of
 * a drag, and a once-a-minute alarm check on its book.
 */
#include "app/book/corvaneview.h"

#include "app/calendar/alarmcheck.h"
#include "app/book/corvaneframe.h"
#include "app/main/commands.h"
#include "app/common/messages.h"
#include "platform/gui/qtext.h"
#include "book/grouptree.h"
#include "base/strings.h"
#include "base/text.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <set>

namespace corvane::app {

namespace {

// Every live model registers its document here. A multiset counts several models on one document,
// and each model's destructor erases only its own entry.
std::multiset<const CCorvaneDoc*>& OpenDocuments()
{
    static std::multiset<const CCorvaneDoc*> docs;
    return docs;
}

QByteArray Address(const void* p)
{
    // The pointer is written as hexadecimal text; e.g. 0x1a2b becomes "1a2b".
    return QByteArray::number(quint64(reinterpret_cast<quintptr>(p)), 16);
}

template <typename T> T* FromAddress(const QByteArray& text)
{
    bool ok = false;
    // Text that does not parse gives null. A non-null result is only a candidate until
    // IsOpenDocument and ContainsGroup accept it.
    const quint64 value = text.toULongLong(&ok, 16);
    return ok ? reinterpret_cast<T*>(quintptr(value)) : nullptr;
}

// Pictures of the group types, drawn once: a folder in the type's colour.
QIcon MakeGroupIcon(int image)
{
    static const QColor colours[] = {QColor(90, 110, 140),  QColor(230, 190, 80),  QColor(120, 170, 230),
                                     QColor(240, 150, 40),  QColor(220, 110, 130), QColor(150, 130, 100),
                                     QColor(110, 160, 110), QColor(140, 140, 140)};
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Out-of-range images are clamped; e.g. 9 draws as 7 and -1 as 0.
    const QColor c = colours[std::clamp(image, 0, 7)];
    if (image == 0) { // the book
        p.setBrush(c);
        p.setPen(c.darker(140));
        p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
        p.setPen(Qt::white);
        p.drawLine(QPointF(5, 4.5), QPointF(11, 4.5));
    } else if (image == 7) { // the trash can
        p.setBrush(c.lighter(130));
        p.setPen(c.darker(160));
        p.drawRect(QRectF(4.5, 4.5, 7, 10));
        p.drawLine(QPointF(2.5, 3.5), QPointF(13.5, 3.5));
        p.drawLine(QPointF(6.5, 1.5), QPointF(9.5, 1.5));
    } else if (image == 6) { // a page of text
        p.setBrush(Qt::white);
        p.setPen(c.darker(150));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.setPen(c);
        for (int y = 4; y <= 12; y += 2)
            p.drawLine(QPointF(5, y + 0.5), QPointF(11, y + 0.5));
    } else {
        // Every other image draws a folder with a tab, filled in its own colour.
        QPainterPath path;
        path.moveTo(1.5, 3.5);
        path.lineTo(6, 3.5);
        path.lineTo(7.5, 5);
        path.lineTo(14.5, 5);
        path.lineTo(14.5, 13.5);
        path.lineTo(1.5, 13.5);
        path.closeSubpath();
        p.setBrush(c);
        p.setPen(c.darker(150));
        p.drawPath(path);
    }
    return QIcon(pm);
}

} // namespace

Answer CBoxQuestions::Ask(const Question& question)
{
    const MsgResult r = ShowMessage(
        question.text, question.buttons == QuestionButtons::YesNo ? MsgButtons::YesNo : MsgButtons::YesNoCancel,
        MsgIcon::Question, question.defaultButton);
    // Anything but Yes or No, including a closed box, becomes Cancel.
    return r == MsgResult::Yes ? Answer::Yes : r == MsgResult::No ? Answer::No : Answer::Cancel;
}

bool IsOpenDocument(const CCorvaneDoc* doc)
{
    // A null document is never open.
    return doc && OpenDocuments().count(doc) > 0;
}

QMimeData* MakeGroupMime(CCorvaneDoc* doc, BookGroup* group)
{
    auto* mime = new QMimeData;
    // The format is the document's address, a space, then the group's address.
    mime->setData(kGroupMime, Address(doc) + ' ' + Address(group));
    return mime;
}

QMimeData* MakeRecordsMime(CCorvaneDoc* doc, BookGroup* group, const std::vector<size_t>& positions)
{
    // Record positions follow as decimal numbers, e.g. "1a2b 3c4d 0 5".
    QByteArray text = Address(doc) + ' ' + Address(group);
    for (size_t p : positions)
        text += ' ' + QByteArray::number(quint64(p));
    auto* mime = new QMimeData;
    mime->setData(kRecordsMime, text);
    return mime;
}

bool ReadGroupMime(const QMimeData* data, DragGroup& out)
{
    if (!data || !data->hasFormat(kGroupMime))
        return false;
    // Exactly two parts are required; anything else is rejected.
    const QList<QByteArray> parts = data->data(kGroupMime).split(' ');
    if (parts.size() != 2)
        return false;
    auto* doc = FromAddress<CCorvaneDoc>(parts[0]);
    auto* group = FromAddress<BookGroup>(parts[1]);
    // The addresses are dereferenced only after this check.
    if (!IsOpenDocument(doc) || !ContainsGroup(*doc, group))
        return false;
    out = {doc, group};
    return true;
}

bool ReadRecordsMime(const QMimeData* data, DragRecords& out)
{
    if (!data || !data->hasFormat(kRecordsMime))
        return false;
    const QList<QByteArray> parts = data->data(kRecordsMime).split(' ');
    // At least the two addresses are required. The positions may be missing.
    if (parts.size() < 2)
        return false;
    auto* doc = FromAddress<CCorvaneDoc>(parts[0]);
    auto* group = FromAddress<BookGroup>(parts[1]);
    if (!IsOpenDocument(doc) || !ContainsGroup(*doc, group))
        return false;
    out.doc = doc;
    out.group = group;
    out.positions.clear();
    for (int i = 2; i < parts.size(); ++i) {
        bool ok = false;
        const quint64 p = parts[i].toULongLong(&ok);
        // Positions that do not parse, or lie past the group's record count, are dropped; e.g.
        // with 5 records "7" is skipped. The result may be empty and still return true.
        if (ok && p < group->records.size())
            out.positions.push_back(size_t(p));
    }
    return true;
}

bool DropGroupAsShortcut(CCorvaneDoc& doc, BookGroup& group)
{
    return DropGroupOnRecordsList(doc, group);
}

// ---- model -------------------------------------------------------------------

CGroupTreeModel::CGroupTreeModel(CCorvaneDoc* doc, BookContext& context, QObject* parent)
    : QAbstractItemModel(parent), doc_(doc), context_(context)
{
    // The document is registered before observing starts, so drops naming it are accepted while
    // this model lives.
    OpenDocuments().insert(doc_);
    doc_->AddObserver(this);
}

CGroupTreeModel::~CGroupTreeModel()
{
    doc_->RemoveObserver(this);
    // find removes a single entry, leaving other models on the same document registered.
    OpenDocuments().erase(OpenDocuments().find(doc_));
}

BookGroup* CGroupTreeModel::GroupOf(const QModelIndex& index) const
{
    // An index's internal pointer is its BookGroup.
    return index.isValid() ? static_cast<BookGroup*>(index.internalPointer()) : nullptr;
}

QModelIndex CGroupTreeModel::IndexOf(const BookGroup* group) const
{
    if (!group)
        return {};
    // The root always sits at row 0 of the invisible top level.
    if (!group->parent)
        return createIndex(0, 0, const_cast<BookGroup*>(group));
    // Any other group's row is its position among its parent's children.
    return createIndex(group->IndexInParent(), 0, const_cast<BookGroup*>(group));
}

QModelIndex CGroupTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    // Only row 0 exists at the top level.
    if (!parent.isValid())
        return row == 0 ? createIndex(0, 0, doc_->Root()) : QModelIndex();
    BookGroup* p = GroupOf(parent);
    // Rows past the last child give an invalid index.
    if (row >= int(p->children.size()))
        return {};
    return createIndex(row, 0, p->children[size_t(row)].get());
}

QModelIndex CGroupTreeModel::parent(const QModelIndex& child) const
{
    BookGroup* g = GroupOf(child);
    return g ? IndexOf(g->parent) : QModelIndex();
}

int CGroupTreeModel::rowCount(const QModelIndex& parent) const
{
    // The top level holds just the root.
    if (!parent.isValid())
        return 1;
    if (parent.column() != 0)
        return 0;
    return int(GroupOf(parent)->children.size());
}

int CGroupTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CGroupTreeModel::data(const QModelIndex& index, int role) const
{
    BookGroup* g = GroupOf(index);
    if (!g)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    // The root shows the book's title; other groups show their names.
    case Qt::EditRole: return ToQ(g->parent ? g->name : doc_->Title());
    case Qt::DecorationRole: {
        // The eight icons are made on the first request and kept for the rest of the program.
        // GroupImage's value is clamped to them.
        static std::vector<QIcon> icons;
        if (icons.empty())
            for (int i = 0; i < 8; ++i)
                icons.push_back(MakeGroupIcon(i));
        return icons[size_t(std::clamp(GroupImage(g->type), 0, 7))];
    }
    case Qt::ToolTipRole: {
        const std::string tip = GroupToolTip(*doc_, *g);
        return tip.empty() ? QVariant() : QVariant(ToQ(tip));
    }
    default: return {};
    }
}

bool CGroupTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    BookGroup* g = GroupOf(index);
    // The root cannot be renamed. RenameGroup's result tells the view whether the edit was taken.
    if (!g || role != Qt::EditRole || !g->parent)
        return false;
    return RenameGroup(*doc_, *g, FromQ(value.toString()));
}

Qt::ItemFlags CGroupTreeModel::flags(const QModelIndex& index) const
{
    BookGroup* g = GroupOf(index);
    if (!g)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
    // The root accepts drops but can be neither edited nor dragged.
    if (g->parent)
        f |= Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
    return f;
}

Qt::DropActions CGroupTreeModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

Qt::DropActions CGroupTreeModel::supportedDropActions() const
{
    // The tree itself accepts only copy and move, although drags from it also offer link.
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList CGroupTreeModel::mimeTypes() const
{
    return {kGroupMime, kRecordsMime};
}

QMimeData* CGroupTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index is used, and the root yields no drag data.
    if (indexes.isEmpty())
        return nullptr;
    BookGroup* g = GroupOf(indexes.first());
    if (!g || !g->parent)
        return nullptr;
    return MakeGroupMime(doc_, g);
}

BookGroup* CGroupTreeModel::DropTarget(int row, const QModelIndex& parent) const
{
    BookGroup* p = GroupOf(parent);
    if (!p)
        return row >= 0 ? doc_->Root() : nullptr; // the root is the only top-level row
    // A negative row means a drop right on the parent item.
    if (row < 0)
        return p;
    // Near an item's edge the view names the item's parent and a row
    // (row + 1 below the last child): the drop still means that item.
    if (p->children.empty())
        return p;
    // With 3 children, row 3 (below the last) gives child 2.
    const size_t r = std::min(size_t(row), p->children.size() - 1);
    return p->children[r].get();
}

bool CGroupTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int,
                                      const QModelIndex& parent) const
{
    BookGroup* target = DropTarget(row, parent);
    // Only copy and move are accepted, matching supportedDropActions.
    if (!target || (action != Qt::CopyAction && action != Qt::MoveAction))
        return false;
    // A move is passed to GroupDropEffect as its shift flag.
    const bool shift = action == Qt::MoveAction;
    DragGroup group;
    // Group data is tried first, then record data.
    if (ReadGroupMime(data, group))
        return GroupDropEffect(*group.group, target, shift) != DropEffect::None;
    DragRecords records;
    if (ReadRecordsMime(data, records))
        return CanDropRecordsOn(records.group, target);
    return false;
}

bool CGroupTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    // The drop is checked again, because the data and target may differ from the last drag-over.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    BookGroup* target = DropTarget(row, parent);
    const bool move = action == Qt::MoveAction;
    DragGroup group;
    if (ReadGroupMime(data, group)) {
        CBoxQuestions questions;
        const GroupDropResult result =
            DropGroupOnGroup(*doc_, *target, *group.doc, *group.group, move ? DropEffect::Move : DropEffect::Copy,
                             context_.CurrentDeleteSettings(), questions, &context_.groupClipboard);
        // A non-null copy signals the view, which then selects the document's current group.
        if (result.copy)
            emit currentGroupMoved();
        return result.copy != nullptr;
    }
    DragRecords records;
    if (ReadRecordsMime(data, records)) {
        // recordsDropped is emitted even when nothing was dropped, and the frame refreshes its
        // records list.
        const size_t n = DropRecordsOnGroup(records, *doc_, *target, move);
        emit recordsDropped();
        return n > 0;
    }
    return false;
}

// The document calls these in pairs around each change. The begin half must run while the tree is
// unchanged, so IndexOf(parent) and the rows still match the view.
void CGroupTreeModel::GroupsAboutToBeInserted(BookGroup* parent, int first, int last)
{
    beginInsertRows(IndexOf(parent), first, last);
}
void CGroupTreeModel::GroupsInserted(BookGroup*, int, int)
{
    endInsertRows();
}
void CGroupTreeModel::GroupsAboutToBeRemoved(BookGroup* parent, int first, int last)
{
    beginRemoveRows(IndexOf(parent), first, last);
}
void CGroupTreeModel::GroupsRemoved(BookGroup*, int, int)
{
    endRemoveRows();
}
void CGroupTreeModel::GroupChanged(BookGroup* group)
{
    const QModelIndex i = IndexOf(group);
    // An invalid index, such as for a null group, emits nothing.
    if (i.isValid())
        emit dataChanged(i, i);
}
void CGroupTreeModel::TreeAboutToBeReset()
{
    // A reset drops every index the view holds, including the current one.
    beginResetModel();
}
void CGroupTreeModel::TreeReset()
{
    endResetModel();
}

// ---- view ----------------------------------------------------------------------

CCorvaneView::CCorvaneView(CCorvaneDoc* doc, BookContext& context, CCorvaneFrame* frame, QWidget* parent)
    : QTreeView(parent), context_(context), model_(new CGroupTreeModel(doc, context, this)), frame_(frame)
{
    setModel(model_);
    setHeaderHidden(true);
    setSelectionMode(SingleSelection);
    // F2 also starts an edit, through keyPressEvent.
    setEditTriggers(EditKeyPressed | SelectedClicked);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // A drop anywhere on an item's row lands on that item, never between
    // two items.
    setDragDropOverwriteMode(true);
    setDragDropMode(DragDrop);
    // A plain drag copies; a move needs the platform's move modifier.
    setDefaultDropAction(Qt::CopyAction);
    setAutoExpandDelay(400);
    setAutoScrollMargin(10);
    setAutoScroll(true);
    setUniformRowHeights(true);
    setAnimated(false);
    setIndentation(16);
    header()->setStretchLastSection(true);
    // The root starts expanded, so its children are visible.
    expand(model_->index(0, 0));

    // After a group drop, the tree follows the document's current group.
    connect(model_, &CGroupTreeModel::currentGroupMoved, this, [this] { SyncSelection(); });
    connect(model_, &CGroupTreeModel::recordsDropped, this, [this] {
        if (frame_)
            frame_->RefreshRecords();
    });
    // When the current group's row goes away, the document moves the current
    // group to its parent: show that one.
    connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (SelectedGroup() != Doc()->CurrentGroup())
            SyncSelection();
    });

    // Identifier 1 of the book: the alarm check once a minute.
    alarmTimer_.setInterval(60000);
    // This ticker is used only when the context supplies no alarm check.
    alarm_ = std::make_unique<CBookAlarm>();
    connect(&alarmTimer_, &QTimer::timeout, this, &CCorvaneView::RunAlarmCheck);
    alarmTimer_.start();
}

CCorvaneView::~CCorvaneView() = default;

void CCorvaneView::RunAlarmCheck()
{
    // A check set in the context replaces the view's own ticker.
    if (context_.alarmCheck)
        context_.alarmCheck(*Doc());
    else
        alarm_->Tick(*Doc());
}

BookGroup* CCorvaneView::SelectedGroup() const
{
    return model_->GroupOf(currentIndex());
}

void CCorvaneView::SelectGroup(BookGroup* group)
{
    const QModelIndex i = model_->IndexOf(group);
    // A group without a valid index changes nothing.
    if (!i.isValid())
        return;
    // Every ancestor is expanded so that the row can be shown.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        expand(p);
    // Making the row current emits groupSelected through currentChanged when the row changes.
    setCurrentIndex(i);
    scrollTo(i);
}

void CCorvaneView::SyncSelection()
{
    SelectGroup(Doc()->CurrentGroup());
}

void CCorvaneView::EditSelected()
{
    BookGroup* g = SelectedGroup();
    // The root's label cannot be edited.
    if (g && g->parent)
        edit(currentIndex());
}

bool CCorvaneView::IsEditingLabel() const
{
    return state() == EditingState;
}

std::vector<int> CCorvaneView::MenuCommands(int menuId)
{
    // Each menu id from GroupContextMenu has its own command list. Any other id gets the full
    // list, including the special-group assignments.
    switch (menuId) {
    case 141:
        return {ID_ADD_GROUP, ID_ADD_RTF_GROUP, kSeparator,         ID_GROUP_PASTE, ID_ADD_SHORTCUT,
                kSeparator,   ID_EXPORT_GROUP,  ID_SEARCH_IN_GROUP, kSeparator,     ID_GROUP_PROPERTIES};
    case 142:
        return {ID_RENAME_GROUP, ID_DELETE_GROUP,       kSeparator, ID_GROUP_COPY,      ID_ADD_SHORTCUT, kSeparator,
                ID_EXPORT_GROUP, ID_FILTER_EXPORT_HTML, kSeparator, ID_GROUP_PROPERTIES};
    case 147:
        return {ID_RENAME_GROUP,     ID_ADD_GROUP,         ID_ADD_RTF_GROUP,    ID_DELETE_GROUP, kSeparator,
                ID_GROUP_COPY,       ID_GROUP_PASTE,       ID_ADD_SHORTCUT,     kSeparator,      ID_FAVOURITES_IMPORT,
                ID_BOOKMARKS_IMPORT, ID_FAVOURITES_EXPORT, ID_BOOKMARKS_EXPORT, kSeparator,      ID_EXPORT_GROUP,
                ID_SEARCH_IN_GROUP,  kSeparator,           ID_GROUP_PROPERTIES};
    case 268:
        // In this menu, contextMenuEvent renames two items for the trash.
        return {ID_ADD_SHORTCUT, ID_EMPTY_TRASH, ID_DELETE_GROUP,    kSeparator,
                ID_RENAME_GROUP, kSeparator,     ID_GROUP_PROPERTIES};
    default:
        return {ID_RENAME_GROUP,       ID_ADD_GROUP,       ID_ADD_RTF_GROUP, ID_DELETE_GROUP,    kSeparator,
                ID_GROUP_COPY,         ID_GROUP_PASTE,     ID_ADD_SHORTCUT,  kSeparator,         ID_ASSIGN_NOTES,
                ID_ASSIGN_FAVOURITES,  ID_ASSIGN_ARCHIVE,  ID_ASSIGN_FAMILY, kSeparator,         ID_EXPORT_GROUP,
                ID_FILTER_EXPORT_HTML, ID_SEARCH_IN_GROUP, kSeparator,       ID_GROUP_PROPERTIES};
    }
}

int CCorvaneView::MenuDefault(int menuId)
{
    return menuId == 141 ? ID_ADD_GROUP : ID_RENAME_GROUP;
}

void CCorvaneView::contextMenuEvent(QContextMenuEvent* event)
{
    const QModelIndex i = indexAt(event->pos());
    // A right-click on empty space, or with no frame, shows no menu.
    if (!i.isValid() || !frame_)
        return;
    // The clicked row becomes current first, so the commands act on it.
    setCurrentIndex(i);
    BookGroup* g = model_->GroupOf(i);
    const int menuId = GroupContextMenu(*Doc(), *g);
    QMenu menu(this);
    const bool trash = menuId == 268;
    // Only the trash menu renames items. An empty string keeps the command's own menu text.
    frame_->FillMenu(menu, MenuCommands(menuId), MenuDefault(menuId), [trash](int id) -> QString {
        if (!trash)
            return {};
        if (id == ID_ADD_SHORTCUT)
            return ToQ(Cp("Создать ярлык для корзины"));
        if (id == ID_DELETE_GROUP)
            return ToQ(Cp("Удалить корзину"));
        return {};
    });
    menu.exec(event->globalPos());
}

void CCorvaneView::keyPressEvent(QKeyEvent* event)
{
    // Tab and F2 are handled here only outside a label edit. During an edit, the editor gets the
    // keys.
    if (state() != EditingState) {
        if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier) {
            if (frame_)
                frame_->FocusRecords();
            return;
        }
        if (event->key() == Qt::Key_F2 && event->modifiers() == Qt::NoModifier) {
            EditSelected();
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CCorvaneView::focusInEvent(QFocusEvent* event)
{
    QTreeView::focusInEvent(event);
}

void CCorvaneView::startDrag(Qt::DropActions)
{
    // The drop carries the whole effect out (a move deletes the source
    // through the delete procedure), so the view never removes rows itself.
    BookGroup* g = SelectedGroup();
    // With no group, or on the root, no drag starts.
    if (!g || !g->parent)
        return;
    context_.ShowStatus(ToQ(Str(IDS_DRAG_GROUP)));
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeGroupMime(Doc(), g));
    drag->setPixmap(model_->data(currentIndex(), Qt::DecorationRole).value<QIcon>().pixmap(16, 16));
    // exec runs the drag until it ends, copying by default. The status text is then cleared.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    context_.ShowStatus({});
}

void CCorvaneView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // Each new valid row reaches the frame's OnGroupSelected through groupSelected.
    if (BookGroup* g = model_->GroupOf(current))
        emit groupSelected(g);
}

} // namespace corvane::app
