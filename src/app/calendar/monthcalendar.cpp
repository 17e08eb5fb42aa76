/*
 * Stacks one QCalendarWidget per row, showing consecutive months from firstYear_ and firstMonth_
 * on, all sharing one selected day. Every change (the row count, the selected date, the first
 * month, a click) ends in SyncPages, which repages every month. The currentPageChanged signals
 * raised by that repaging are ignored while syncing_ is set, so they don't feed back into
 * PageChanged. Each month gets its look and today's highlight from SetUpMonth when it is created.
 */
#include "app/calendar/monthcalendar.h"

#include "calendar/planner.h"

#include <QCalendarWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

namespace corvane::app {

void SetUpMonth(QCalendarWidget* month, const SystemTime& now)
{
    month->setFirstDayOfWeek(Qt::Monday);
    month->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    month->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    month->setMinimumDate(QDate(100, 1, 1));
    month->setMaximumDate(QDate(9999, 12, 31));
    QTextCharFormat highlight;
    highlight.setBackground(month->palette().color(QPalette::Highlight).lighter(175));
    highlight.setFontWeight(QFont::Bold);
    const QDate today(now.year, now.month, now.day);
    // Only the 19 days from nine before to nine after today are tested, so nothing farther from
    // today can be highlighted.
    for (int d = -9; d <= 9; ++d) {
        const QDate day = today.addDays(d);
        if (IsHighlightedDay(day.year(), day.month(), day.day(), now))
            month->setDateTextFormat(day, highlight);
    }
}

CMonthCalendar::CMonthCalendar(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    const SystemTime now = NowLocal();
    selected_ = QDate(now.year, now.month, now.day);
    firstYear_ = now.year;
    firstMonth_ = now.month;
    // Starts with two months, the current month in the first row and today selected; SetRows also
    // runs the first SyncPages.
    SetRows(2);
}

void CMonthCalendar::AddMonth()
{
    auto* month = new QCalendarWidget(this);
    SetUpMonth(month, NowLocal());
    // The row is captured by the page lambda, so PageChanged knows which month the user paged.
    const int row = static_cast<int>(months_.size());
    months_.push_back(month);
    layout_->addWidget(month);
    connect(month, &QCalendarWidget::currentPageChanged, this,
            [this, row](int year, int m) { PageChanged(row, year, m); });
    connect(month, &QCalendarWidget::clicked, this, &CMonthCalendar::Picked);
}

void CMonthCalendar::SetRows(int rows)
{
    // At least one month is kept; surplus months are deleted from the bottom.
    rows = std::max(1, rows);
    if (rows == Rows())
        return;
    while (Rows() < rows)
        AddMonth();
    while (Rows() > rows) {
        delete months_.back();
        months_.pop_back();
    }
    // Added months are paged into the run, e.g. row 2 shows the first month plus two.
    SyncPages();
}

int CMonthCalendar::MonthHeight() const
{
    // The first month's hint stands in for every row, and the layout spacing between rows is added
    // to it.
    return months_.empty() ? 0 : months_.front()->sizeHint().height() + layout_->spacing();
}

void CMonthCalendar::SetSelectedDate(const QDate& date)
{
    if (!date.isValid())
        return;
    selected_ = date;
    SyncPages();
}

void CMonthCalendar::ShowMonth(int year, int month)
{
    firstYear_ = year;
    firstMonth_ = month;
    SyncPages();
}

void CMonthCalendar::PageChanged(int row, int year, int month)
{
    if (syncing_)
        return;
    // The month paged by the user's arrows: the others follow.
    const QDate first = QDate(year, month, 1).addMonths(-row);
    ShowMonth(first.year(), first.month());
}

void CMonthCalendar::Picked(const QDate& date)
{
    selected_ = date;
    SyncPages();
    // Every month takes the picked day before DayPicked is emitted.
    emit DayPicked(date);
}

void CMonthCalendar::SyncPages()
{
    // setCurrentPage below emits currentPageChanged; while syncing_ is set, PageChanged ignores it
    // instead of moving the first month again.
    syncing_ = true;
    const QDate first(firstYear_, firstMonth_, 1);
    for (int row = 0; row < Rows(); ++row) {
        const QDate page = first.addMonths(row);
        QCalendarWidget* month = months_[static_cast<size_t>(row)];
        month->setSelectedDate(selected_);
        // The page is set after the selection so each row ends on its own month, not on the month
        // holding the selected day.
        month->setCurrentPage(page.year(), page.month());
    }
    syncing_ = false;
}

} // namespace corvane::app
