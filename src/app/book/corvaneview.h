// The group tree of a book window: an item model that reads the document's
// groups directly (no copy of the tree) and follows its changes, and the
// tree view with label editing, context menus, keys and drag and drop.
#pragma once

#include "app/book/bookcontext.h"
#include "book/document.h"
#include "book/grouptree.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

class QMimeData;

namespace corvane::app {

class CBookAlarm;
class CCorvaneFrame;

// The group tree's questions, asked in message boxes.
class CBoxQuestions : public TreeQuestions {
public:
    Answer Ask(const Question& question) override;
};

// Mime types of a drag inside the program. The data names the document and
// the group by address; a drop only uses them after checking that the
// document is still open and still holds the group.
inline constexpr const char* kGroupMime = "application/x-corvane-group";
inline constexpr const char* kRecordsMime = "application/x-corvane-records";

struct DragGroup {
    CCorvaneDoc* doc = nullptr;
    BookGroup* group = nullptr;
};
struct DragRecords {
    CCorvaneDoc* doc = nullptr;
    BookGroup* group = nullptr;
    std::vector<size_t> positions; // in the group's record array
};
QMimeData* MakeGroupMime(CCorvaneDoc* doc, BookGroup* group);
QMimeData* MakeRecordsMime(CCorvaneDoc* doc, BookGroup* group, const std::vector<size_t>& positions);
// False when the data holds no such drag or names a book or group that is gone.
bool ReadGroupMime(const QMimeData* data, DragGroup& out);
bool ReadRecordsMime(const QMimeData* data, DragRecords& out);
// Documents shown in a window; drops check against this list.
bool IsOpenDocument(const CCorvaneDoc* doc);

class CGroupTreeModel : public QAbstractItemModel, public DocumentObserver {
    Q_OBJECT
public:
    CGroupTreeModel(CCorvaneDoc* doc, BookContext& context, QObject* parent = nullptr);
    ~CGroupTreeModel() override;

    CCorvaneDoc* Doc() const { return doc_; }
    BookGroup* GroupOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const BookGroup* group) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    // The group a drop at (row, parent) lands on: the item at that row when
    // the view names one, else the parent itself.
    BookGroup* DropTarget(int row, const QModelIndex& parent) const;

    // DocumentObserver
    void GroupsAboutToBeInserted(BookGroup* parent, int first, int last) override;
    void GroupsInserted(BookGroup* parent, int first, int last) override;
    void GroupsAboutToBeRemoved(BookGroup* parent, int first, int last) override;
    void GroupsRemoved(BookGroup* parent, int first, int last) override;
    void GroupChanged(BookGroup* group) override;
    void TreeAboutToBeReset() override;
    void TreeReset() override;

signals:
    // A drop made a group current (the copy of a dropped group).
    void currentGroupMoved();
    // Records were dropped on a group; the list may have to be refilled.
    void recordsDropped();

private:
    CCorvaneDoc* doc_;
    BookContext& context_;
};

// The records dropped on a tree item: copies (or moves) the dragged records
// to target. Lives beside the records list, which owns the record rules.
size_t DropRecordsOnGroup(const DragRecords& drag, CCorvaneDoc& targetDoc, BookGroup& target, bool move);
bool CanDropRecordsOn(const BookGroup* source, const BookGroup* target);
// A group dropped on the records list: a new shortcut to it.
bool DropGroupAsShortcut(CCorvaneDoc& doc, BookGroup& group);

class CCorvaneView : public QTreeView {
    Q_OBJECT
public:
    CCorvaneView(CCorvaneDoc* doc, BookContext& context, CCorvaneFrame* frame, QWidget* parent = nullptr);
    ~CCorvaneView() override;

    // The book's alarm: the one-minute timer runs the check.
    void RunAlarmCheck();
    const QTimer& AlarmTimer() const { return alarmTimer_; }
    CBookAlarm& Alarm() const { return *alarm_; }

    CGroupTreeModel* Model() const { return model_; }
    CCorvaneDoc* Doc() const { return model_->Doc(); }
    BookGroup* SelectedGroup() const;
    // Selects the document's current group in the tree and shows it.
    void SyncSelection();
    void SelectGroup(BookGroup* group);
    // Starts label editing of the selected group (not the root).
    void EditSelected();
    bool IsEditingLabel() const;
    // The context menu of a group: 141, 142, 143, 147 or 268, and its items.
    static std::vector<int> MenuCommands(int menuId);
    static int MenuDefault(int menuId);

signals:
    void groupSelected(BookGroup* group);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    BookContext& context_;
    CGroupTreeModel* model_;
    CCorvaneFrame* frame_;
    QTimer alarmTimer_;
    std::unique_ptr<CBookAlarm> alarm_;
};

} // namespace corvane::app
