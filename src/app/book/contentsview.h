// The records list of a book window: a table model over the live records of
// the shown group (one row per record, no item objects), the list view that
// paints a preview of each record's information under its row, and the pane
// that holds the list (or the rich-text place of an RTF note group).
#pragma once

#include "app/book/bookcontext.h"
#include "app/common/commandmap.h"
#include "appcore/recordcolumns.h"
#include "appcore/settings.h"
#include "book/document.h"
#include "records/recordactions.h"
#include "records/recordops.h"

#include <QAbstractTableModel>
#include <QFont>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <map>
#include <string>
#include <vector>

class QFontMetrics;
class QLabel;

namespace corvane::app {

class CCorvaneFrame;

// The header of a column, as the list shows it.
QString ColumnHeader(int column);
// The width a column needs for its typical content (a full phone number, a
// date, an e-mail address) and its header, in the list's font; 0 for the
// surname column, which takes the spare width.
int TypicalColumnWidth(int column, const QFontMetrics& cells, const QFontMetrics& header);
// The sort commands: the key each sets and the column that shows it.
struct SortCommand {
    int command;
    RecordSortKey key;
    int column;
};
const std::vector<SortCommand>& SortCommands();
// The sort command of a column's header (0 when the column has none), and
// the column that shows a sort key.
int HeaderSortCommand(int column);
int SortKeyColumn(RecordSortKey key);

enum RecordRoles : int {
    PreviewRole = Qt::UserRole + 1, // the preview text under the row
    PositionRole,                   // position in the group's record array
};

class CRecordsModel : public QAbstractTableModel, public DocumentObserver {
    Q_OBJECT
public:
    CRecordsModel(CCorvaneDoc* doc, const AppSettings& settings, QObject* parent = nullptr);
    ~CRecordsModel() override;

    CCorvaneDoc* Doc() const { return doc_; }
    BookGroup* Group() const { return group_; }
    // Shows a group's live records in array order (nullptr: none).
    void SetGroup(BookGroup* group);
    // The position in the group's record array of a row.
    size_t PositionOf(int row) const { return rows_[size_t(row)]; }
    const BookRecord* RecordAt(int row) const;
    int RowOfId(int32_t id) const;
    int ColumnOf(int recordColumn) const; // -1 when hidden
    int RecordColumnAt(int section) const; // the RecordColumn a section shows
    // The preview's height, measured once per row.
    int PreviewHeight(int row) const;
    void SetPreviewFont(const QFont& font);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    // A group dropped on the list becomes a shortcut to it.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void RecordsAboutToChange(BookGroup* group) override;
    void RecordsChanged(BookGroup* group) override;
    void TreeAboutToBeReset() override;
    void GroupsAboutToBeRemoved(BookGroup* parent, int first, int last) override;

signals:
    void shortcutDropped();

private:
    void Rebuild();

    CCorvaneDoc* doc_;
    BookGroup* group_ = nullptr;
    std::vector<size_t> rows_;
    std::vector<int> columns_;
    mutable std::vector<int> previewHeights_; // -1 until measured
    QFont previewFont_;
    QColor colours_[5];
    bool resetting_ = false;
};

class CRecordList : public QTreeView {
    Q_OBJECT
public:
    CRecordList(BookContext& context, CCorvaneFrame* frame, QWidget* parent = nullptr);
    CRecordsModel* RecordsModel() const;
    std::vector<size_t> SelectedPositions() const; // array positions, list order
    int previewIndent = 34;
    QColor previewColour;
    QFont previewFont;

protected:
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    BookContext& context_;
    CCorvaneFrame* frame_;
};

class CContentsView : public QStackedWidget {
    Q_OBJECT
public:
    CContentsView(CCorvaneDoc* doc, BookContext& context, CCorvaneFrame* frame, QWidget* parent = nullptr);

    CRecordList* List() const { return list_; }
    CRecordsModel* Model() const { return model_; }
    BookGroup* ShownGroup() const { return model_->Group(); }
    bool ShowsRtf() const { return currentWidget() != list_; }

    // Refills the pane for a group: sorts its records in place by the current
    // key and direction, lists the live ones and selects the record with
    // that id (kFirstRow: the first row).
    static constexpr int32_t kFirstRow = 99999;
    void ShowGroup(BookGroup* group, int32_t selectId = kFirstRow);
    bool HasFocus() const;

    RecordSortKey sortKey = RecordSortKey::Surname;
    bool sortAscending = true;

    // Adds the list's commands (sorting, the record actions) to its window's.
    void AddCommands(CommandMap& commands);

    // Record operations on the selection.
    std::vector<size_t> SelectedPositions() const { return list_->SelectedPositions(); }
    bool DeleteSelected();
    size_t CopySelected();
    size_t CutSelected();
    bool Paste();
    void SelectAll();
    // The first selected record, or nullptr.
    const BookRecord* FirstSelected() const;
    // Record actions: ICQ page, letter, web page, dial.
    void RecordAction(int command);
    // What a double click (or Enter) on a row does: true when it opened the
    // link itself, false when the record editor should open.
    bool OpenLinkOfRow(int row);

private:
    void SizeColumns();
    void OnHeaderClicked(int section);
    void OnSectionResized(int section, int oldSize, int newSize);
    void ShowSortIndicator();

    CCorvaneDoc* doc_;
    BookContext& context_;
    CCorvaneFrame* frame_;
    CRecordsModel* model_;
    CRecordList* list_;
    QLabel* rtfPlace_;
    bool sizingColumns_ = false;
};

} // namespace corvane::app
