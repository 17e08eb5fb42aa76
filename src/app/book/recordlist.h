// The records list: the view over the records model that paints a preview of
// each record's information under its row, with its keys, context menu and
// drag and drop.
#pragma once

#include "app/book/bookcontext.h"

#include <QColor>
#include <QFont>
#include <QTreeView>

#include <vector>

namespace corvane::app {

class CCorvaneFrame;
class CRecordsModel;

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

} // namespace corvane::app
