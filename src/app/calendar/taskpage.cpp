/*
 * Builds the planner page on the shared list: four columns sized from the settings and saved back
 * on destruction, and the three list buttons with a reminder box beside them. Fill asks
 * PlannerRows for the entry indices that pass filter_, ordered by sortColumn_, and rebuilds every
 * row from them. Each command that changes an entry or the view ends in Fill, naming the entry to
 * keep selected. SelectionChanged then enables Edit and Delete and sets the reminder switch and
 * Setup button from the selected entry.
 */
#include "app/calendar/taskpage.h"

#include "app/calendar/datetimedialog.h"
#include "app/calendar/plannericons.h"
#include "app/common/messages.h"
#include "appcore/settings.h"
#include "base/text.h"
#include "calendar/daterules.h"
#include "platform/gui/qtext.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace corvane::app {
namespace {

// Turns this page's UTF-8 literals into QString.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

CCalendarTaskPage::CCalendarTaskPage(CalendarEditor& editor, AppSettings& settings, QWidget* parent)
    : CCalendarListPage(editor, settings, {T("Дата-время"), T("Повтор"), T("Событие"), T("Тип")}, parent)
{
    // The column widths come from the settings, so the last section must not stretch past its
    // saved width.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsClickable(true);
    const int widths[] = {settings_.widthDTCalTask, settings_.widthRepeatTask, settings_.widthEventTask,
                          settings_.widthTypeTask};
    for (int c = 0; c < 4; ++c)
        list_->header()->resizeSection(c, widths[c]);

    auto* reminder = new QGroupBox(T("Напоминание"), this);
    reminderOn_ = new QCheckBox(T("Вкл."), reminder);
    setup_ = new QPushButton(T("Настроить..."), reminder);
    auto* reminderLayout = new QVBoxLayout(reminder);
    reminderLayout->addWidget(reminderOn_);
    reminderLayout->addWidget(setup_);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(edit_);
    buttons->addWidget(delete_);
    buttons->addSpacing(8);
    buttons->addWidget(reminder);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    // The box is connected on clicked rather than toggled, so only the user's click changes the
    // entry, not SelectionChanged setting the box.
    connect(reminderOn_, &QCheckBox::clicked, this, &CCalendarTaskPage::OnReminderSwitch);
    connect(setup_, &QPushButton::clicked, this, &CCalendarTaskPage::OnSetup);
    connect(list_->header(), &QHeaderView::sectionClicked, this, &CCalendarTaskPage::SortBy);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CCalendarTaskPage::SelectionChanged);
    // The first fill runs here, so the page opens with its rows and with its buttons matching the
    // selection.
    Fill();
}

CCalendarTaskPage::~CCalendarTaskPage()
{
    // The widths go back into the settings the page was given, ready for the next page built from
    // them.
    QHeaderView* h = list_->header();
    settings_.widthDTCalTask = h->sectionSize(0);
    settings_.widthRepeatTask = h->sectionSize(1);
    settings_.widthEventTask = h->sectionSize(2);
    settings_.widthTypeTask = h->sectionSize(3);
}

void CCalendarTaskPage::SetFilter(int filter)
{
    filter_ = filter;
    // SelectedEntry is read before Fill clears the list, so the same entry stays selected if it
    // still passes the new filter.
    Fill(SelectedEntry());
}

void CCalendarTaskPage::SortBy(int column)
{
    sortColumn_ = column;
    Fill(SelectedEntry());
}

void CCalendarTaskPage::SelectEntry(size_t index)
{
    // A linear search for the row whose stored index matches; if the entry is not listed, the
    // selection stays as it was.
    for (int row = 0; row < list_->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (item->data(0, Qt::UserRole).toULongLong() == index) {
            list_->setCurrentItem(item);
            item->setSelected(true);
            list_->scrollToItem(item);
            return;
        }
    }
}

void CCalendarTaskPage::Fill(std::optional<size_t> select)
{
    const CalendarCollection& calendar = editor_.Calendar();
    rows_ = PlannerRows(calendar, filter_, sortColumn_, NowLocal());
    // Signals are blocked while rebuilding, so clearing and selecting raise no
    // itemSelectionChanged; SelectionChanged runs once at the end instead.
    const QSignalBlocker quiet(list_);
    list_->clear();
    // PlannerRows has already sorted the rows, so the indicator only marks the column; header
    // clicks reach SortBy through sectionClicked.
    list_->header()->setSortIndicator(sortColumn_, Qt::AscendingOrder);
    for (size_t index : rows_) {
        const CalendarEntry& e = calendar.entries[index];
        auto* item = new QTreeWidgetItem(list_);
        // SelectedEntry and SelectEntry read this entry index back.
        item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(index));
        item->setText(0, ToQ(FormatEntryDate(e)));
        item->setIcon(0, PlannerTypeIcon(e.type));
        item->setText(1, ToQ(RecurrenceName(e.recurrence)));
        item->setIcon(1, ReminderIcon(e.ReminderOn()));
        item->setText(2, ToQ(e.name));
        item->setText(3, ToQ(PlannerTypeName(e.type)));
        // Each cell's tool tip repeats its text, so a cut-off text can still be read.
        for (int c = 0; c < 4; ++c)
            item->setToolTip(c, item->text(c));
    }
    // The first row is selected beforehand, so a `select` that is no longer listed still leaves a
    // row selected.
    if (!rows_.empty()) {
        QTreeWidgetItem* first = list_->topLevelItem(0);
        list_->setCurrentItem(first);
        first->setSelected(true);
        if (select)
            SelectEntry(*select);
    }
    SelectionChanged();
}

void CCalendarTaskPage::SelectionChanged()
{
    const std::optional<size_t> selected = SelectedEntry();
    edit_->setEnabled(selected.has_value());
    delete_->setEnabled(selected.has_value());
    // A null entry is passed when nothing is selected.
    const ReminderControls c = ReminderControlsFor(selected ? editor_.Entry(*selected) : nullptr);
    reminderOn_->setEnabled(c.switchEnabled);
    reminderOn_->setChecked(c.switchChecked);
    setup_->setEnabled(c.setupEnabled);
}

void CCalendarTaskPage::AddWithForm(const EntryForm& form)
{
    CCalendarDateTimeDialog dialog(form, this);
    if (!RunDateTimeDialog(dialog))
        return;
    // The index AddPlannerEntry returns becomes Fill's selection, so the new entry is selected if
    // it passes the filter.
    Fill(editor_.AddPlannerEntry(dialog.Form(), NowLocal()));
}

void CCalendarTaskPage::OnAdd()
{
    AddWithForm(NewEntryForm());
}

void CCalendarTaskPage::AddForDay(const SystemTime& picked)
{
    AddWithForm(EntryFormForDay(picked, NowLocal()));
}

void CCalendarTaskPage::OnEdit()
{
    const std::optional<size_t> index = SelectedEntry();
    // Nothing happens with no selection, or when the editor has no entry at that index.
    if (!index || !editor_.Entry(*index))
        return;
    CCalendarDateTimeDialog dialog(EntryFormFromEntry(*editor_.Entry(*index)), this);
    if (!RunDateTimeDialog(dialog))
        return;
    editor_.UpdatePlannerEntry(*index, dialog.Form());
    // The list is refilled because the edit can move the row or take it out of the filter.
    Fill(*index);
}

void CCalendarTaskPage::OnReminderSwitch()
{
    const std::optional<size_t> index = SelectedEntry();
    if (!index)
        return;
    // By the time clicked fires, the box already shows the new state.
    const bool on = reminderOn_->isChecked();
    editor_.SwitchReminder(*index, on);
    // Only the current row's bell icon changes; there is no Fill, so the order and selection stay
    // as they are.
    if (QTreeWidgetItem* item = list_->currentItem())
        item->setIcon(1, ReminderIcon(on));
    setup_->setEnabled(on);
    // Switching the reminder on opens its setup straight away.
    if (on)
        OnSetup();
}

void CCalendarTaskPage::OnSetup()
{
    const std::optional<size_t> index = SelectedEntry();
    if (!index || !editor_.Entry(*index))
        return;
    CCalendarRemindDialog dialog(ProposedReminderDays(editor_.Entry(*index)->reminder), this);
    if (!RunRemindDialog(dialog))
        return;
    // The switch state goes along with the days; a cancelled dialog leaves the entry untouched.
    editor_.SetReminder(*index, reminderOn_->isChecked(), dialog.Days());
}

} // namespace corvane::app
