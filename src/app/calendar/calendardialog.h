// The planner window ("Управление заданиями..."): the month calendar, the
// tool bar with the date filters, and the planner and diary pages. Every
// change goes to the book's calendar at once; nothing is undone by
// "Отмена".
#pragma once

#include "calendar/planner.h"

#include <QDialog>

#include <functional>

class QAction;
class QPushButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace corvane {
class CCorvaneDoc;
}

namespace corvane::app {

struct AppSettings;
class BookContext;
class CCalendarEventPage;
class CCalendarTaskPage;
class CMonthCalendar;

// The tool bar's commands inside the planner window.
inline constexpr int ID_CALENDAR_SAVE_CLOSE = 32847;
inline constexpr int ID_CALENDAR_CANCEL = 145;
inline constexpr int ID_CALENDAR_TODAY = 59149;
inline constexpr int ID_FILTER_DAY = 59204;
inline constexpr int ID_FILTER_WORK_WEEK = 59205;
inline constexpr int ID_FILTER_WEEK = 59206;
inline constexpr int ID_FILTER_MONTH = 59207;
inline constexpr int ID_FILTER_ALL = 59208;

class CCalendarDialog : public QDialog {
    Q_OBJECT
public:
    // `diary`: opened as the diary, with the diary page alone.
    CCalendarDialog(CalendarCollection& calendar, AppSettings& settings, bool diary, QWidget* parent = nullptr);
    ~CCalendarDialog() override;

    bool DiaryMode() const { return diary_; }
    // Whether anything in the calendar was changed while the window was open.
    bool Changed() const { return editor_.Changed(); }

    CMonthCalendar* Calendar() const { return calendar_; }
    QTabWidget* Tabs() const { return tabs_; }
    // Null in diary mode.
    CCalendarTaskPage* TaskPage() const { return tasks_; }
    CCalendarEventPage* EventPage() const { return events_; }
    QToolBar* ToolBar() const { return toolBar_; }
    QAction* Action(int id) const;
    QSpinBox* YearField() const { return year_; }
    QPushButton* YearButton() const { return yearButton_; }

    // What "Задания на сегодня" runs (the book window's today command);
    // the button is disabled while none is set.
    void SetTodayCommand(std::function<void()> today);

    // A day picked in the month calendar: a new entry on that day.
    void DayPicked(const QDate& date);
    // "Выбрать год".
    void ChooseYear();
    void SetFilter(int filter);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolBar();
    void UpdateMonthRows();

    CalendarEditor editor_;
    AppSettings& settings_;
    bool diary_ = false;
    std::function<void()> today_;
    QToolBar* toolBar_ = nullptr;
    QStatusBar* status_ = nullptr;
    CMonthCalendar* calendar_ = nullptr;
    QSpinBox* year_ = nullptr;
    QPushButton* yearButton_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    CCalendarTaskPage* tasks_ = nullptr;
    CCalendarEventPage* events_ = nullptr;
};

bool RunCalendarDialog(CCalendarDialog& dialog);

// The planner commands of a book window ("Показать планировщик...",
// "Показать ежедневник..."): the calendar question for a book without a
// calendar, then the planner window; the book is marked modified when the
// window changed its calendar. `today` is the book window's today command.
// Returns whether the window was shown.
bool OpenPlanner(BookContext& context, CCorvaneDoc& doc, bool diary, QWidget* parent, std::function<void()> today = {});

} // namespace corvane::app
