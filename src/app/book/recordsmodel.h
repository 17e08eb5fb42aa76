// The table model of the records list: one row per live record of the shown
// group (no item objects), its cell texts, colours, pictures and previews,
// and the columns' headers and typical widths.
#pragma once

#include "appcore/recordcolumns.h"
#include "appcore/settings.h"
#include "book/document.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>

#include <vector>

class QFontMetrics;

namespace corvane::app {

// A stored colour (red in the low byte, as in the settings) for painting.
QColor FromColourRef(uint32_t c);

// The header of a column, as the list shows it.
QString ColumnHeader(int column);
// The width a column needs for its typical content (a full phone number, a
// date, an e-mail address) and its header, in the list's font; 0 for the
// surname column, which takes the spare width.
int TypicalColumnWidth(int column, const QFontMetrics& cells, const QFontMetrics& header);
enum RecordRoles : int {
    PreviewRole = Qt::UserRole + 1, // the preview text under the row
    PositionRole, // position in the group's record array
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
    // The columns and row colours the settings give now.
    void ApplySettings(const AppSettings& settings);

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
    void TakeSettings(const AppSettings& settings);

    CCorvaneDoc* doc_;
    BookGroup* group_ = nullptr;
    std::vector<size_t> rows_;
    std::vector<int> columns_;
    mutable std::vector<int> previewHeights_; // -1 until measured
    QFont previewFont_;
    QColor colours_[5];
    bool resetting_ = false;
};

} // namespace corvane::app
