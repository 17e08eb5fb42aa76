/*
 * Builds and runs the planner window: a month calendar with a year picker on the left, tabbed
 * planner and diary pages on the right, and a tool bar whose actions are found again by the id
 * stored in their data. Picking a day in the calendar adds an entry on whichever page is showing.
 * The filter buttons drive the planner page and stay in step with it through SetFilter.
 * OpenPlanner ties the window to a book: it asks to create a missing calendar, runs the window,
 * and marks the book edited when the editor reports a change, whether the window was accepted or
 * cancelled.
 */
#include "app/calendar/calendardialog.h"

#include "app/book/bookcontext.h"
#include "app/calendar/eventpage.h"
#include "app/calendar/monthcalendar.h"
#include "app/calendar/plannericons.h"
#include "app/calendar/taskpage.h"
#include "app/common/help.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "appcore/settings.h"
#include "base/text.h"
#include "book/bookcalendar.h"
#include "platform/gui/qtext.h"

#include <QAction>
#include <QActionGroup>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace corvane::app {
namespace {

// Turns a UTF-8 literal into a QString, so the Cyrillic captions below survive the conversion.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

CCalendarDialog::CCalendarDialog(CalendarCollection& calendar, AppSettings& settings, bool diary, QWidget* parent)
    : QDialog(parent), editor_(calendar), settings_(settings), diary_(diary)
{
    setWindowTitle(T("Управление заданиями..."));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);

    BuildToolBar();
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);

    calendar_ = new CMonthCalendar(this);
    // The window decides how many months fit; the months never hold the
    // window taller than two of them.
    calendar_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    // With the Ignored vertical policy, this minimum is all that keeps the calendar at least two
    // months tall when the window shrinks.
    calendar_->setMinimumHeight(2 * calendar_->MonthHeight());
    const SystemTime now = NowLocal();
    year_ = new QSpinBox(this);
    // The year picker accepts 100 to 9999; ChooseYear passes the value through ClampPlannerYear
    // before using it.
    year_->setRange(100, 9999);
    year_->setValue(now.year);
    yearButton_ = new QPushButton(T("Выбрать год"), this);
    auto* yearRow = new QHBoxLayout;
    yearRow->addWidget(year_, 1);
    yearRow->addWidget(yearButton_);
    auto* left = new QVBoxLayout;
    left->addWidget(calendar_, 1);
    left->addLayout(yearRow);

    tabs_ = new QTabWidget(this);
    // In diary mode the planner page is never created and tasks_ stays null; SetFilter and
    // DayPicked both test for that.
    if (!diary_) {
        tasks_ = new CCalendarTaskPage(editor_, settings_, tabs_);
        tabs_->addTab(tasks_, T("Планировщик"));
    }
    events_ = new CCalendarEventPage(editor_, settings_, tabs_);
    tabs_->addTab(events_, T("Ежедневник"));

    auto* middle = new QHBoxLayout;
    middle->setContentsMargins(6, 4, 2, 0);
    middle->setSpacing(10);
    middle->addLayout(left);
    middle->addWidget(tabs_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addLayout(middle, 1);
    layout->addWidget(status_);

    connect(calendar_, &CMonthCalendar::DayPicked, this, &CCalendarDialog::DayPicked);
    connect(yearButton_, &QPushButton::clicked, this, &CCalendarDialog::ChooseYear);
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [] { ShowHelp("calendar.htm"); });
    // The month rows are set in resizeEvent through UpdateMonthRows, not here.
    resize(900, 560);
}

CCalendarDialog::~CCalendarDialog() = default;

void CCalendarDialog::BuildToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action keeps its command id in data(), which is how Action() finds it again later.
    const auto add = [this](int id, const QIcon& icon, const char* text, const char* tip) {
        QAction* a = toolBar_->addAction(icon, T(text));
        a->setData(id);
        a->setToolTip(T(tip));
        a->setStatusTip(T(tip));
        return a;
    };
    connect(add(ID_CALENDAR_SAVE_CLOSE, Icon("save"), "Сохранить и закрыть", "Сохранить и закрыть"),
            &QAction::triggered, this, &QDialog::accept);
    connect(add(ID_CALENDAR_CANCEL, Icon("close"), "Отмена", "Отмена"), &QAction::triggered, this, &QDialog::reject);
    toolBar_->addSeparator();
    QAction* today = add(ID_CALENDAR_TODAY, Icon("today"), "Задания на сегодня", "Показать список заданий на сегодня");
    // Starts disabled; SetTodayCommand enables it once a command is supplied.
    today->setEnabled(false);
    connect(today, &QAction::triggered, this, [this] {
        // Also checked at run time, since the command may have been set to an empty function.
        if (today_)
            today_();
    });
    toolBar_->addSeparator();
    struct Filter {
        int id;
        int days;
        const char* label;
        const char* text;
        const char* tip;
    };
    const Filter filters[] = {
        {ID_FILTER_DAY, kFilterDay, "1", "День", "Задания на день"},
        {ID_FILTER_WORK_WEEK, kFilterWorkWeek, "5", "Раб. неделя", "Задания на рабочую неделю"},
        {ID_FILTER_WEEK, kFilterWeek, "7", "Неделя", "Задания на неделю"},
        {ID_FILTER_MONTH, kFilterMonth, "31", "Месяц", "Задания на месяц"},
        {ID_FILTER_ALL, kFilterAll, "*", "Все", "Все задания"},
    };
    // The five filter actions share one exclusive group, and "Все" starts checked. A separator
    // goes in front of that last button only.
    auto* group = new QActionGroup(this);
    for (const Filter& f : filters) {
        if (f.id == ID_FILTER_ALL)
            toolBar_->addSeparator();
        QAction* a = add(f.id, FilterIcon(QString::fromLatin1(f.label)), f.text, f.tip);
        a->setCheckable(true);
        a->setChecked(f.days == kFilterAll);
        // The filters belong to the planner page.
        a->setEnabled(!diary_);
        group->addAction(a);
        const int days = f.days;
        // The day count is copied into the lambda by value, so each button keeps its own filter
        // after the loop ends.
        connect(a, &QAction::triggered, this, [this, days] { SetFilter(days); });
    }
    // This covers every tool bar entry, separators included, and shows its status tip in the
    // window's status bar while hovered.
    for (QAction* a : toolBar_->actions())
        connect(a, &QAction::hovered, this, [this, a] { status_->showMessage(a->statusTip()); });
}

QAction* CCalendarDialog::Action(int id) const
{
    // Separators are skipped because their data holds no id. A command id that was never added
    // gives nullptr.
    for (QAction* a : toolBar_->actions())
        if (a->data().toInt() == id && !a->isSeparator())
            return a;
    return nullptr;
}

void CCalendarDialog::SetTodayCommand(std::function<void()> today)
{
    today_ = std::move(today);
    // An empty function disables "Задания на сегодня", and any callable enables it.
    Action(ID_CALENDAR_TODAY)->setEnabled(static_cast<bool>(today_));
}

void CCalendarDialog::SetFilter(int filter)
{
    // In diary mode there is no planner page, so the call does nothing and the buttons stay as
    // they are.
    if (!tasks_)
        return;
    tasks_->SetFilter(filter);
    // Clears every checkable action before checking the one that matches. Any value not in the
    // four listed filters checks "Все".
    for (QAction* a : toolBar_->actions())
        if (a->isCheckable())
            a->setChecked(false);
    const int id = filter == kFilterDay        ? ID_FILTER_DAY
                   : filter == kFilterWorkWeek ? ID_FILTER_WORK_WEEK
                   : filter == kFilterWeek     ? ID_FILTER_WEEK
                   : filter == kFilterMonth    ? ID_FILTER_MONTH
                                               : ID_FILTER_ALL;
    Action(id)->setChecked(true);
}

void CCalendarDialog::DayPicked(const QDate& date)
{
    if (!date.isValid())
        return;
    // The entry goes to the planner only while its tab is showing. Otherwise, and always in diary
    // mode, the day opens a new diary entry.
    if (tasks_ && tabs_->currentWidget() == tasks_)
        tasks_->AddForDay(MakeTime(date.year(), date.month(), date.day()));
    else
        events_->AddForDay(date.year(), date.month(), date.day());
}

void CCalendarDialog::ChooseYear()
{
    const int year = ClampPlannerYear(year_->value());
    year_->setValue(year);
    const QDate selected = calendar_->SelectedDate();
    // Keeps the selected month and shortens the day when the target month is shorter. For example,
    // 29 February 2024 moved to 2023 becomes min(29, 28) = 28 February 2023.
    const QDate moved(year, selected.month(), std::min(selected.day(), QDate(year, selected.month(), 1).daysInMonth()));
    calendar_->SetSelectedDate(moved);
    calendar_->ShowMonth(moved.year(), moved.month());
}

void CCalendarDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    UpdateMonthRows();
}

void CCalendarDialog::UpdateMonthRows()
{
    // Skips resize events that arrive before the calendar exists.
    if (!calendar_)
        return;
    // Subtracts the tool bar, the status bar, the year row and 12 pixels of margin from the window
    // height. CalendarMonthRows then turns what is left into a number of month rows.
    const int available =
        height() - toolBar_->sizeHint().height() - status_->sizeHint().height() - year_->sizeHint().height() - 12;
    calendar_->SetRows(CalendarMonthRows(available, calendar_->MonthHeight()));
}

bool RunCalendarDialog(CCalendarDialog& dialog)
{
    // A test hook, when set, replaces the modal loop. The result is read from the dialog either
    // way.
    if (Hooks().calendarDialog)
        Hooks().calendarDialog(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

bool OpenPlanner(BookContext& context, CCorvaneDoc& doc, bool diary, QWidget* parent, std::function<void()> today)
{
    if (!doc.hasCalendar) {
        // Declining the question leaves the book without a calendar and returns false without
        // showing the window.
        if (ShowMessage(CreateCalendarQuestion(), MsgButtons::OkCancel, MsgIcon::Question) != MsgResult::Ok)
            return false;
        CreateBookCalendar(doc);
    }
    CCalendarDialog dialog(doc.calendar, context.settings, diary, parent ? parent : DialogParent());
    dialog.SetTodayCommand(std::move(today));
    // The accepted flag is ignored here, because the editor has already written every change to
    // doc.calendar.
    RunCalendarDialog(dialog);
    if (dialog.Changed())
        CalendarEdited(doc);
    return true;
}

} // namespace corvane::app
