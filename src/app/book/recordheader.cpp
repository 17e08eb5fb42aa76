/*
 * Shortens each header section's text to the width the style gives its label, so a long title ends
 * in an ellipsis before the sort arrow.
 */
#include "app/book/recordheader.h"

#include <QStyle>
#include <QStyleOptionHeader>

namespace corvane::app {

CRecordHeader::CRecordHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter); // as the list's own header
}

void CRecordHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    QStyleOptionHeader sized = *option;
    sized.rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    const QRect label = style()->subElementRect(QStyle::SE_HeaderLabel, &sized, this);
    // When the style leaves no room for a label, the text is left whole.
    if (label.width() > 0)
        option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, label.width());
}

} // namespace corvane::app
