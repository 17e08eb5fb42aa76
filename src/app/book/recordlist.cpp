/*
 * Presents the records model as a flat, row-selecting tree view and paints each row's preview text
 * in the extra height below its cells. Keys, double-clicks and context menus are handed to the
 * frame as commands, so most of that behaviour is absent when no frame was given. Dragging out
 * packs the selected rows through the model's mime data. The list itself accepts only group data,
 * which the model turns into a shortcut.
 */
#include "app/book/recordlist.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/book/recorddelegate.h"
#include "app/book/recordheader.h"
#include "app/book/recordsmodel.h"
#include "app/main/commands.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/qtext.h"

#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>

#include <algorithm>

namespace corvane::app {

// ---- list ----------------------------------------------------------------------

CRecordList::CRecordList(BookContext& context, CCorvaneFrame* frame, QWidget* parent)
    : QTreeView(parent), context_(context), frame_(frame)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setSelectionMode(ExtendedSelection);
    setSelectionBehavior(SelectRows);
    setEditTriggers(NoEditTriggers);
    setAllColumnsShowFocus(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setItemDelegate(new CRecordDelegate(this));
    // Scrolling by rows: the list then measures only the rows it shows.
    setVerticalScrollMode(ScrollPerItem);
    setUniformRowHeights(false);
    setHeader(new CRecordHeader(this));
    header()->setSectionsMovable(false);
    header()->setHighlightSections(false);
    header()->setTextElideMode(Qt::ElideRight);
    // A click on a header sorts through the sort commands, which the list
    // carries out itself; the view's own sorting stays off.
    header()->setSectionsClickable(true);
    header()->setSortIndicatorShown(true);
}

CRecordsModel* CRecordList::RecordsModel() const
{
    return static_cast<CRecordsModel*>(model());
}

// Sorting by row turns the selection, which comes in the order it was made, into list order. Each
// row is then mapped to its position in the group's record array. Example: rows 2 and 0 selected
// over positions {0, 3, 5} give {0, 5}.
std::vector<size_t> CRecordList::SelectedPositions() const
{
    std::vector<size_t> out;
    if (!selectionModel())
        return out;
    QModelIndexList rows = selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& i : rows)
        out.push_back(RecordsModel()->PositionOf(i.row()));
    return out;
}

void CRecordList::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTreeView::drawRow(painter, option, index);
    const QString preview = index.siblingAtColumn(0).data(PreviewRole).toString();
    if (preview.isEmpty())
        return;
    const int base = CRecordDelegate::BaseHeight(option);
    QRect r = option.rect;
    r.setTop(r.top() + base);
    // Subtracting the header offset keeps the preview aligned with the columns when the list
    // scrolls sideways. The right edge stops 4 pixels inside the viewport.
    r.setLeft(r.left() + previewIndent - header()->offset());
    r.setRight(std::min(r.right(), viewport()->width()) - 4);
    r.adjust(0, 2, 0, -2);
    if (r.height() <= 0)
        return;
    painter->save();
    if (selectionModel()->isRowSelected(index.row(), index.parent())) {
        // A light band keeps the preview of a selected row readable.
        QColor band = palette().highlight().color();
        band.setAlpha(50);
        painter->fillRect(
            QRect(option.rect.left(), option.rect.top() + base, option.rect.width(), option.rect.height() - base),
            band);
    }
    painter->setFont(previewFont);
    painter->setPen(previewColour);
    // Word break inside the rectangle; the last visible line ends in an
    // ellipsis when the text does not fit.
    const QFontMetrics fm(previewFont);
    // At least one line is drawn even in a short strip. Example: a 40-pixel strip with 15-pixel
    // line spacing gives 2 lines.
    const int maxLines = std::max(1, r.height() / fm.lineSpacing());
    QStringList lines;
    for (const QString& para : preview.split('\n')) {
        QString rest = para;
        rest.replace('\t', QStringLiteral("    "));
        rest.remove('\r');
        // Greedy wrap: start with the whole remainder and shrink it back to the last space before
        // the cut, or by one character when there is none, until it fits. Taking at least one
        // character makes each pass advance, and an empty paragraph still yields one blank line.
        do {
            int fit = rest.size();
            while (fit > 0 && fm.horizontalAdvance(rest.left(fit)) > r.width()) {
                const int space = rest.lastIndexOf(' ', fit - 1);
                fit = space > 0 ? space : fit - 1;
            }
            if (fit <= 0)
                fit = 1;
            lines << rest.left(fit);
            rest = rest.mid(fit).trimmed();
        } while (!rest.isEmpty() && lines.size() <= maxLines);
        // The inner loop collects one line beyond the visible count, which records that the text
        // overflows; that is all the drawing loop needs to know.
        if (lines.size() > maxLines)
            break;
    }
    for (int i = 0; i < lines.size() && i < maxLines; ++i) {
        QString line = lines[i];
        // On the last visible line of an overflowing text, the ellipsis is appended and the whole
        // is elided to the width, so it shows even when the line already filled the strip.
        if (i == maxLines - 1 && lines.size() > maxLines)
            line = fm.elidedText(line + QStringLiteral("…"), Qt::ElideRight, r.width());
        painter->drawText(QRect(r.left(), r.top() + i * fm.lineSpacing(), r.width(), fm.lineSpacing()),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
    }
    painter->restore();
}

void CRecordList::keyPressEvent(QKeyEvent* event)
{
    // Only unmodified Tab and Enter are taken over. Tab moves focus to the frame's tree and is
    // swallowed even without a frame. Enter opens the records command. Every other key, Shift+Tab
    // included, goes to the view.
    if (event->modifiers() == Qt::NoModifier) {
        if (event->key() == Qt::Key_Tab) {
            if (frame_)
                frame_->FocusTree();
            return;
        }
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && frame_) {
            frame_->OnCommand(ID_RECORDS);
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}

void CRecordList::contextMenuEvent(QContextMenuEvent* event)
{
    if (!frame_)
        return;
    const QModelIndex i = indexAt(event->pos());
    QMenu menu(this);
    if (!i.isValid()) {
        frame_->FillMenu(menu,
                         {ID_RECORDS, kSeparator, ID_ADD_PERSON, ID_ADD_COMPANY, ID_ADD_NOTE, ID_ADD_LINK, kSeparator,
                          ID_SORT_BY_DATE, ID_SORT_BY_TYPE, ID_SORT_BY_SURNAME, ID_SORT_BY_NAME, kSeparator,
                          ID_SORT_ASCENDING, ID_SORT_DESCENDING},
                         ID_ADD_PERSON);
    } else {
        // A right-click on a row outside the selection makes that row current, so the commands act
        // on it; a click inside a multi-row selection keeps that selection.
        if (!selectionModel()->isRowSelected(i.row(), {}))
            setCurrentIndex(i);
        frame_->FillMenu(menu,
                         {ID_RECORDS, kSeparator, ID_RECORD_ICQ, ID_RECORD_MAIL, ID_RECORD_PAGE, ID_RECORD_DIAL,
                          kSeparator, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_CLEAR, kSeparator, ID_RECORD_PROPERTIES},
                         ID_RECORDS);
    }
    menu.exec(event->globalPos());
}

void CRecordList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex i = indexAt(event->position().toPoint());
    if (!i.isValid() || !frame_) {
        QTreeView::mouseDoubleClickEvent(event);
        return;
    }
    // A row whose link the contents view opens needs nothing else; any other row runs the records
    // command.
    if (!frame_->Contents()->OpenLinkOfRow(i.row()))
        frame_->OnCommand(ID_RECORDS);
}

void CRecordList::startDrag(Qt::DropActions)
{
    // The tree's drop copies or moves the records; the list never removes
    // rows on its own.
    QMimeData* mime = model()->mimeData(selectionModel()->selectedRows());
    if (!mime)
        return;
    context_.ShowStatus(ToQ(Str(IDS_DRAG_RECORDS)));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The call returns only when the drag ends; the status text shows during the drag and is
    // cleared after it.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    // Whatever the outcome, the book counts as changed.
    if (RecordsModel()->Doc())
        RecordsModel()->Doc()->SetModified(true);
    context_.ShowStatus({});
}

void CRecordList::dragEnterEvent(QDragEnterEvent* event)
{
    DragGroup g;
    if (ReadGroupMime(event->mimeData(), g)
        && RecordsModel()->canDropMimeData(event->mimeData(), Qt::LinkAction, -1, -1, {})) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CRecordList::dragMoveEvent(QDragMoveEvent* event)
{
    if (RecordsModel()->canDropMimeData(event->mimeData(), Qt::LinkAction, -1, -1, {})) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}

void CRecordList::dropEvent(QDropEvent* event)
{
    if (RecordsModel()->dropMimeData(event->mimeData(), Qt::LinkAction, -1, -1, {})) {
        event->setDropAction(Qt::LinkAction);
        event->accept();
        return;
    }
    event->ignore();
}

} // namespace corvane::app
