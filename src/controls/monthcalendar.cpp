/*
 * Puts a QCalendarWidget into a pop-up frame. DropUnder selects a date, sizes the frame and
 * positions it under the anchor, kept on screen. A click or an activation on a day hides the frame
 * and emits datePicked. Because it only hides itself, the same pop-up can be dropped again.
 */
#include "controls/monthcalendar.h"

#include <QCalendarWidget>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace corvane::controls {

CMonthCalendarPopup::CMonthCalendarPopup(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    calendar_ = new QCalendarWidget(this);
    calendar_->setGridVisible(true);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(calendar_);
    // Clicks and activation (Enter or a double click) share this handler; the frame is hidden, not
    // deleted.
    const auto pick = [this](QDate date) {
        hide();
        emit datePicked(date);
    };
    connect(calendar_, &QCalendarWidget::clicked, this, pick);
    connect(calendar_, &QCalendarWidget::activated, this, pick);
}

void CMonthCalendarPopup::DropUnder(QWidget* anchor, QDate selected)
{
    calendar_->setSelectedDate(selected.isValid() ? selected : QDate::currentDate());
    // The frame is sized first, because the placement below depends on height() and width().
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect area = screen->availableGeometry();
        // If the frame would pass the bottom of the available area, it opens above the anchor
        // instead; for example, an anchor bottom at 1000, a height of 250 and an area bottom of
        // 1039 move it to the anchor's top minus 250.
        if (at.y() + height() > area.bottom())
            at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // std::max keeps the clamp's upper bound from falling below its lower bound when the frame
        // is wider than the screen area.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - width())));
    }
    move(at);
    show();
    // Focus goes to the calendar so the arrow keys, Enter and Esc work at once.
    calendar_->setFocus();
}

} // namespace corvane::controls
