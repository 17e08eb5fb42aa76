/*
 * Sizes and paints the records list's cells. A row's height is a base height plus the model's
 * preview height for that row, and the row colour fills the whole cell. Ordinary cell content is
 * drawn only in the top base-height strip.
 */
#include "app/book/recorddelegate.h"

#include "app/book/recordlist.h"
#include "app/book/recordsmodel.h"

#include <QHeaderView>
#include <QPainter>

#include <algorithm>

namespace corvane::app {

CRecordDelegate::CRecordDelegate(CRecordList* list) : QStyledItemDelegate(list), list_(list) {}

QSize CRecordDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Cheap on purpose: asked for every cell of every row shown.
    return QSize(list_->header()->sectionSize(index.column()),
                 BaseHeight(option) + list_->RecordsModel()->PreviewHeight(index.row()));
}

void CRecordDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant bg = index.data(Qt::BackgroundRole);
    if (bg.canConvert<QColor>())
        painter->fillRect(option.rect, bg.value<QColor>());
    QStyleOptionViewItem top = option;
    // The min keeps a cell shorter than the base height from drawing outside its rectangle.
    top.rect.setHeight(std::min(option.rect.height(), BaseHeight(option)));
    QStyledItemDelegate::paint(painter, top, index);
}

int CRecordDelegate::BaseHeight(const QStyleOptionViewItem& option)
{
    // For example, a font height of 13 gives 20 (19 is raised to the floor), and 16 gives 22.
    return std::max(option.fontMetrics.height() + 6, 20);
}

} // namespace corvane::app
