// The planner's month calendar: consecutive months stacked in one column,
// each with its own title, sharing one selected day; the days near today
// drawn highlighted. Picking a day reports it.
#pragma once

#include "base/timestamp.h"

#include <QDate>
#include <QWidget>

#include <vector>

class QCalendarWidget;
class QVBoxLayout;

namespace corvane::app {

// Makes one month of the calendar: Monday first, no week numbers, years
// from 100 on, the day highlight of the planner.
void SetUpMonth(QCalendarWidget* month, const SystemTime& now);

class CMonthCalendar : public QWidget {
    Q_OBJECT
public:
    explicit CMonthCalendar(QWidget* parent = nullptr);

    int Rows() const { return static_cast<int>(months_.size()); }
    void SetRows(int rows);
    // The height one month needs.
    int MonthHeight() const;
    QCalendarWidget* Month(int row) const { return months_[static_cast<size_t>(row)]; }

    QDate SelectedDate() const { return selected_; }
    void SetSelectedDate(const QDate& date);
    // Shows the given month in the first row.
    void ShowMonth(int year, int month);
    int FirstYear() const { return firstYear_; }
    int FirstMonth() const { return firstMonth_; }

signals:
    void DayPicked(const QDate& date);

private:
    void AddMonth();
    void PageChanged(int row, int year, int month);
    void Picked(const QDate& date);
    void SyncPages();

    QVBoxLayout* layout_ = nullptr;
    std::vector<QCalendarWidget*> months_;
    QDate selected_;
    int firstYear_ = 2000;
    int firstMonth_ = 1;
    bool syncing_ = false;
};

} // namespace corvane::app
