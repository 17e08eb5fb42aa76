/*
 * Provides the diary page and its editing dialogs. CCalendarEventPage lists diary entries from the
 * shared CalendarEditor and keeps each row tied to its entry index. Adding and editing go through
 * CCalendarDailyDialog, which holds a SystemTime and whose read-only date can only be changed
 * through a CCalendarPopup month picker. The popup reports a pick by signal and then deletes
 * itself, so the dialog reads its date and text inside the signal handler and tracks its own
 * pointer to it. After every add or edit the whole list is rebuilt by Fill, which reselects the
 * affected entry.
 */
#include "app/calendar/eventpage.h"

#include "app/calendar/datetimedialog.h"
#include "app/calendar/monthcalendar.h"
#include "app/calendar/plannericons.h"
#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "appcore/settings.h"
#include "base/text.h"
#include "platform/gui/qtext.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::app {
namespace {

QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Takes the date from the picked day and the time of day from the previous value, down to
// milliseconds, so changing the date never changes the time.
SystemTime FromDate(const QDate& date, const SystemTime& timeOfDay)
{
    SystemTime t = MakeTime(date.year(), date.month(), date.day(), timeOfDay.hour, timeOfDay.minute, timeOfDay.second);
    t.milliseconds = timeOfDay.milliseconds;
    return t;
}

} // namespace

// ---- CCalendarPopup -------------------------------------------------------------------

CCalendarPopup::CCalendarPopup(const QDate& selected, QWidget* owner) : QWidget(owner, Qt::Popup)
{
    setWindowTitle(QStringLiteral("Calendar"));
    setCursor(Qt::ArrowCursor);
    // With WA_DeleteOnClose, every close, whether by a pick or by Escape, deletes the popup.
    setAttribute(Qt::WA_DeleteOnClose);
    month_ = new QCalendarWidget(this);
    SetUpMonth(month_, NowLocal());
    if (selected.isValid())
        month_->setSelectedDate(selected);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(month_);
    connect(month_, &QCalendarWidget::clicked, this, &CCalendarPopup::Pick);
    adjustSize();
}

void CCalendarPopup::ShowAt(const QPoint& where)
{
    move(where);
    show();
    month_->setFocus();
}

void CCalendarPopup::Pick(const QDate& date)
{
    picked_ = date;
    dateText_ = DiaryDateText(MakeTime(date.year(), date.month(), date.day()), false);
    // Picked is emitted before close(), so receivers can still read PickedDate and DateText while
    // the popup exists.
    emit Picked();
    close();
}

void CCalendarPopup::keyPressEvent(QKeyEvent* event)
{
    // Escape closes the popup without emitting Picked, leaving the dialog's date unchanged.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---- CCalendarDailyDialog --------------------------------------------------------------

CCalendarDailyDialog::CCalendarDailyDialog(const SystemTime& time, const std::string& text, const std::string& dateText,
                                           QWidget* parent)
    : QDialog(parent), time_(time)
{
    setWindowTitle(T("Запись в ежедневнике..."));
    setSizeGripEnabled(true);
    date_ = new QLineEdit(ToQ(dateText), this);
    // The date field is read-only; the calendar button is the only way to change it.
    date_->setReadOnly(true);
    go_ = new QToolButton(this);
    go_->setIcon(Icon("calendar"));
    go_->setToolTip(T("Выбрать дату"));
    text_ = new QPlainTextEdit(StoredToEditor(text), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(T("Дата:"), this), 0, 0);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date_, 1);
    dateRow->addWidget(go_);
    grid->addLayout(dateRow, 0, 1);
    grid->addWidget(new QLabel(T("Текст:"), this), 1, 0, 1, 2);
    grid->addWidget(text_, 2, 0, 1, 2);
    grid->setRowStretch(2, 1);

    auto* ok = new QPushButton(T("OK"), this);
    auto* cancel = new QPushButton(T("Отмена"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);
    connect(go_, &QToolButton::clicked, this, &CCalendarDailyDialog::OpenPopup);
    resize(480, 320);
    text_->setFocus();
}

std::string CCalendarDailyDialog::Text() const
{
    // Converts the editor's LF line breaks to CR LF for storage.
    return EditorToStored(text_->toPlainText());
}

void CCalendarDailyDialog::OpenPopup()
{
    popup_ = new CCalendarPopup(QDate(time_.year, time_.month, time_.day), this);
    // The popup pointer is copied into a local because popup_ may later point at a newer popup.
    CCalendarPopup* popup = popup_;
    connect(popup, &CCalendarPopup::Picked, this, [this, popup] { DayPicked(popup->PickedDate(), popup->DateText()); });
    connect(popup, &QObject::destroyed, this, [this, popup] {
        // Only clears popup_ when this popup is still the current one, so the destruction of an
        // older popup cannot null out a newer one.
        if (popup_ == popup)
            popup_ = nullptr;
    });
    // Opens directly below the date field, in screen coordinates.
    popup->ShowAt(date_->mapToGlobal(QPoint(0, date_->height())));
}

void CCalendarDailyDialog::DayPicked(const QDate& date, const std::string& dateText)
{
    if (!date.isValid())
        return;
    time_ = FromDate(date, time_);
    date_->setText(ToQ(dateText));
    text_->setFocus();
}

bool RunDailyDialog(CCalendarDailyDialog& dialog)
{
    if (Hooks().dailyDialog)
        Hooks().dailyDialog(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

// ---- CCalendarEventPage -----------------------------------------------------------------

CCalendarEventPage::CCalendarEventPage(CalendarEditor& editor, AppSettings& settings, QWidget* parent)
    : CCalendarListPage(editor, settings, {T("Дата-время"), T("Текст")}, parent)
{
    // Shows a descending indicator on the date column. Header clicks are turned off, so the order
    // shown is the one DiaryRows produces.
    list_->header()->setSortIndicator(0, Qt::DescendingOrder);
    list_->header()->setSectionsClickable(false);
    // Column widths come from the settings here, and the destructor writes them back.
    list_->header()->resizeSection(0, settings_.widthDTCalEvent);
    list_->header()->resizeSection(1, settings_.widthTextEvent);

    auto* group = new QGroupBox(T("Запись"), this);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(add_);
    groupLayout->addWidget(edit_);
    groupLayout->addWidget(delete_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(group);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CCalendarEventPage::SelectionChanged);
    Fill();
}

CCalendarEventPage::~CCalendarEventPage()
{
    settings_.widthDTCalEvent = list_->header()->sectionSize(0);
    settings_.widthTextEvent = list_->header()->sectionSize(1);
}

void CCalendarEventPage::Fill(std::optional<size_t> select)
{
    const CalendarCollection& calendar = editor_.Calendar();
    // rows_ holds indices into calendar.entries. Each row stores its index under Qt::UserRole so
    // that a selected row maps back to its entry.
    rows_ = DiaryRows(calendar);
    // Selection signals are blocked during the rebuild, which is why SelectionChanged is called
    // explicitly at the end.
    const QSignalBlocker quiet(list_);
    list_->clear();
    const QIcon icon = DiaryEntryIcon();
    QTreeWidgetItem* toSelect = nullptr;
    for (size_t index : rows_) {
        const CalendarEntry& e = calendar.entries[index];
        auto* item = new QTreeWidgetItem(list_);
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(index));
        item->setIcon(0, icon);
        item->setText(0, ToQ(DiaryListDate(e.time)));
        // One line a row: the line breaks of a text shown whole become spaces.
        item->setText(1, ToQ(DiaryListText(e.description))
                             .replace(QRegularExpression(QStringLiteral("[\r\n]+")), QStringLiteral(" "))
                             .trimmed());
        // The tooltip shows the full text with its line breaks, unlike the flattened column.
        item->setToolTip(1, StoredToEditor(e.description));
        if (select && *select == index)
            toSelect = item;
    }
    // The requested entry is selected if it is listed, otherwise the first row. An empty list
    // selects nothing, which leaves Edit and Delete disabled.
    if (!rows_.empty()) {
        if (!toSelect)
            toSelect = list_->topLevelItem(0);
        list_->setCurrentItem(toSelect);
        toSelect->setSelected(true);
        list_->scrollToItem(toSelect);
    }
    SelectionChanged();
}

void CCalendarEventPage::SelectionChanged()
{
    const bool selected = SelectedEntry().has_value();
    edit_->setEnabled(selected);
    delete_->setEnabled(selected);
}

void CCalendarEventPage::AddAt(const SystemTime& time)
{
    CCalendarDailyDialog dialog(time, std::string(), DiaryDateText(time, true), this);
    if (!RunDailyDialog(dialog))
        return;
    // AddDiaryEntry's result is passed to Fill so that the new entry is the selected row.
    Fill(editor_.AddDiaryEntry(dialog.Time(), dialog.Text()));
}

void CCalendarEventPage::OnAdd()
{
    AddAt(NowLocal());
}

void CCalendarEventPage::AddForDay(int year, int month, int day)
{
    // DiaryTimeForDay combines the picked day with the current local time.
    AddAt(DiaryTimeForDay(year, month, day, NowLocal()));
}

void CCalendarEventPage::OnEdit()
{
    const std::optional<size_t> index = SelectedEntry();
    const CalendarEntry* e = index ? editor_.Entry(*index) : nullptr;
    // Nothing happens when no row is selected or the editor has no entry at that index.
    if (!e)
        return;
    CCalendarDailyDialog dialog(e->time, e->description, DiaryDateText(e->time, false), this);
    if (!RunDailyDialog(dialog))
        return;
    editor_.UpdateDiaryEntry(*index, dialog.Time(), dialog.Text());
    // The list is rebuilt and reselects the same index, so the edited entry stays selected after
    // any reordering.
    Fill(*index);
}

} // namespace corvane::app
