/*
 * Provides the modal entry editor and its reminder-days sub-dialog, plus the text conversion
 * between editor widgets (LF) and stored text (CR LF). CCalendarDateTimeDialog loads an EntryForm
 * into its widgets and rebuilds an EntryForm from them through Form(). It turns fields on and off
 * by recurrence and reminder state through EnabledEntryFields. Its Setup button runs
 * CCalendarRemindDialog and packs the chosen days into reminder_. Each dialog validates itself in
 * accept() before closing. The Run* helpers let test hooks take the place of exec. AddBirthdayTask
 * chains the editor into a new book calendar entry.
 */
#include "app/calendar/datetimedialog.h"

#include "app/book/bookcontext.h"
#include "app/calendar/plannericons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "base/text.h"
#include "book/bookcalendar.h"
#include "platform/gui/qtext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane::app {
namespace {

QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The caller stores the index, not the text. With leadingZero, item i reads as the two-digit value
// i*step, so 12 items with step 5 give "00", "05" up to "55". Without it, the items are "1" to
// count and step is ignored.
QComboBox* NumberList(QWidget* parent, int count, int step, bool leadingZero)
{
    auto* list = new QComboBox(parent);
    for (int i = 0; i < count; ++i)
        list->addItem(leadingZero ? QStringLiteral("%1").arg(i * step, 2, 10, QLatin1Char('0'))
                                  : QString::number(i + 1));
    return list;
}

// The OK and "Отмена" buttons at the top right of a dialog.
QVBoxLayout* DialogButtons(QDialog* dialog)
{
    auto* buttons = new QVBoxLayout;
    auto* ok = new QPushButton(T("OK"), dialog);
    ok->setDefault(true);
    auto* cancel = new QPushButton(T("Отмена"), dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    return buttons;
}

} // namespace

QString StoredToEditor(const std::string& stored)
{
    QString text = ToQ(stored);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string EditorToStored(const QString& text)
{
    // LF is normalized first so that an existing CR LF does not become CR CR LF. For example,
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    QString stored = text;
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return FromQ(stored);
}

// ---- CCalendarRemindDialog ----------------------------------------------------------

CCalendarRemindDialog::CCalendarRemindDialog(int days, QWidget* parent) : QDialog(parent), value_(days)
{
    setWindowTitle(T("Настройка напоминания..."));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(T("Напомнить за"), this));
    days_ = new QLineEdit(QString::number(days), this);
    days_->setMaxLength(3);
    // The field is sized to four digits plus padding, one digit more than the three it accepts.
    days_->setFixedWidth(days_->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    row->addWidget(days_);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    auto* up = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    auto* down = new QToolButton(this);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 11);
        arrows->addWidget(b);
    }
    connect(up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down, &QToolButton::clicked, this, [this] { Step(-1); });
    row->addLayout(arrows);
    row->addWidget(new QLabel(T("дней до события"), this));
    row->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(row, 1);
    layout->addLayout(DialogButtons(this));
}

void CCalendarRemindDialog::Step(int by)
{
    // Text that does not parse as a number in -1000 to 1000 counts as kMaxReminderDays. The step
    // is then added and the result clamped into kMinReminderDays to kMaxReminderDays, so with a
    // maximum of 7, an empty field stepped up shows 7.
    const auto current = ParseIntegerInRange(FromQ(days_->text()), -1000, 1000);
    const int next = std::min(kMaxReminderDays, std::max(kMinReminderDays, current.value_or(kMaxReminderDays) + by));
    days_->setText(QString::number(next));
}

void CCalendarRemindDialog::accept()
{
    const auto days = ParseIntegerInRange(FromQ(days_->text()), kMinReminderDays, kMaxReminderDays);
    // On bad input the dialog stays open, value_ keeps its previous value, and the field text is
    // selected so it can be typed over.
    if (!days) {
        ShowMessage(IntegerRangeMessage(kMinReminderDays, kMaxReminderDays), MsgButtons::Ok, MsgIcon::Warning);
        days_->setFocus();
        days_->selectAll();
        return;
    }
    value_ = *days;
    QDialog::accept();
}

bool RunRemindDialog(CCalendarRemindDialog& dialog)
{
    if (Hooks().remindDialog)
        Hooks().remindDialog(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

// ---- CCalendarDateTimeDialog ---------------------------------------------------------

CCalendarDateTimeDialog::CCalendarDateTimeDialog(const EntryForm& form, QWidget* parent)
    : QDialog(parent), reminder_(form.reminder)
{
    setWindowTitle(T("Установка даты-времени..."));
    setSizeGripEnabled(true);
    auto* grid = new QGridLayout;
    int row = 0;

    name_ = new QLineEdit(ToQ(form.name), this);
    grid->addWidget(new QLabel(T("Событие:"), this), row, 0);
    grid->addWidget(name_, row++, 1, 1, 3);

    type_ = new QComboBox(this);
    for (int t = 0; t < kPlannerTypeCount; ++t)
        type_->addItem(PlannerTypeIcon(t), ToQ(PlannerTypeName(t)));
    grid->addWidget(new QLabel(T("Тип:"), this), row, 0);
    grid->addWidget(type_, row++, 1, 1, 3);

    auto* recurrenceBox = new QGroupBox(T("Периодичность"), this);
    auto* recurrenceRow = new QHBoxLayout(recurrenceBox);
    recurrenceGroup_ = new QButtonGroup(this);
    // Each radio button's group id is its recurrence value, which lets checkedId() be read back
    // directly as the recurrence.
    for (int r = RecurOnce; r <= RecurYearly; ++r) {
        auto* button = new QRadioButton(ToQ(RecurrenceName(r)), recurrenceBox);
        recurrence_[static_cast<size_t>(r)] = button;
        recurrenceGroup_->addButton(button, r);
        recurrenceRow->addWidget(button);
    }
    grid->addWidget(recurrenceBox, row++, 0, 1, 4);

    hour_ = NumberList(this, 24, 1, true);
    minute_ = NumberList(this, 12, 5, true);
    grid->addWidget(new QLabel(T("Время (ч:м):"), this), row, 0);
    grid->addWidget(hour_, row, 1);
    grid->addWidget(minute_, row++, 2);

    weekday_ = new QComboBox(this);
    for (int d = 0; d < 7; ++d)
        weekday_->addItem(ToQ(WeekdayName(d)));
    grid->addWidget(new QLabel(T("День недели:"), this), row, 0);
    grid->addWidget(weekday_, row++, 1, 1, 2);

    day_ = NumberList(this, 31, 1, false);
    month_ = new QComboBox(this);
    for (int m = 1; m <= 12; ++m)
        month_->addItem(ToQ(MonthNameGenitive(m)));
    grid->addWidget(new QLabel(T("Дата (д/м):"), this), row, 0);
    grid->addWidget(day_, row, 1);
    grid->addWidget(month_, row++, 2);

    setup_ = new QPushButton(T("Настроить..."), this);
    reminderOn_ = new QCheckBox(T("Включить"), this);
    grid->addWidget(new QLabel(T("Напоминание:"), this), row, 0);
    grid->addWidget(setup_, row, 1);
    grid->addWidget(reminderOn_, row++, 2);

    description_ = new QPlainTextEdit(StoredToEditor(form.description), this);
    grid->addWidget(new QLabel(T("Описание:"), this), row++, 0, 1, 4);
    grid->addWidget(description_, row, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(3, 1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid, 1);
    layout->addLayout(DialogButtons(this));

    type_->setCurrentIndex(form.type);
    // The recurrence is clamped to 0–4 so it stays within the five-slot recurrence_ array.
    recurrence_[static_cast<size_t>(std::clamp(form.recurrence, 0, 4))]->setChecked(true);
    hour_->setCurrentIndex(form.hour);
    minute_->setCurrentIndex(form.minuteIndex);
    weekday_->setCurrentIndex(form.weekday);
    day_->setCurrentIndex(form.dayIndex);
    month_->setCurrentIndex(form.monthIndex);
    reminderOn_->setChecked(form.reminderOn);
    // Called directly once, because setting widgets from code emits neither the button group's
    // idClicked nor the combo box's activated signal connected below.
    ApplyRecurrence();

    connect(recurrenceGroup_, &QButtonGroup::idClicked, this, [this] { ApplyRecurrence(); });
    connect(type_, qOverload<int>(&QComboBox::activated), this, &CCalendarDateTimeDialog::TypeChosen);
    connect(reminderOn_, &QCheckBox::clicked, this, [this] { ApplyRecurrence(); });
    connect(setup_, &QPushButton::clicked, this, &CCalendarDateTimeDialog::OnSetup);
    resize(520, 420);
    name_->setFocus();
    name_->selectAll();
}

EntryForm CCalendarDateTimeDialog::Form() const
{
    EntryForm form;
    form.name = FromQ(name_->text());
    form.description = EditorToStored(description_->toPlainText());
    form.type = type_->currentIndex();
    form.hour = hour_->currentIndex();
    form.minuteIndex = minute_->currentIndex();
    form.monthIndex = month_->currentIndex();
    form.dayIndex = day_->currentIndex();
    form.weekday = weekday_->currentIndex();
    // checkedId() is -1 when no button is checked; that case falls back to 0.
    form.recurrence = std::max(0, recurrenceGroup_->checkedId());
    form.reminderOn = reminderOn_->isChecked();
    // The reminder is rebuilt from the current checkbox state and bits 8–15 of reminder_. OnSetup
    // passes the chosen days in that same argument position.
    form.reminder = PackReminder(form.reminderOn, static_cast<int>((reminder_ >> 8) & 0xFF));
    return form;
}

void CCalendarDateTimeDialog::ApplyRecurrence()
{
    // The same fallback to 0 as in Form() applies when no recurrence is checked.
    const EntryFields f = EnabledEntryFields(std::max(0, recurrenceGroup_->checkedId()), reminderOn_->isChecked());
    day_->setEnabled(f.day);
    month_->setEnabled(f.month);
    weekday_->setEnabled(f.weekday);
    hour_->setEnabled(f.time);
    minute_->setEnabled(f.time);
    reminderOn_->setEnabled(f.reminderSwitch);
    setup_->setEnabled(f.reminderSetup);
}

void CCalendarDateTimeDialog::TypeChosen(int type)
{
    EntryForm form = Form();
    // ChooseEntryType may adjust the form for the new type. Of that result, only the recurrence is
    // copied back to the radio buttons before the fields are re-enabled.
    ChooseEntryType(form, type);
    recurrence_[static_cast<size_t>(form.recurrence)]->setChecked(true);
    ApplyRecurrence();
}

void CCalendarDateTimeDialog::OnSetup()
{
    // If the reminder dialog is cancelled, reminder_ keeps its old value.
    CCalendarRemindDialog dialog(ProposedReminderDays(reminder_), this);
    if (!RunRemindDialog(dialog))
        return;
    // The on/off state is taken from the checkbox at this moment; Form() repacks it again when
    // read.
    reminder_ = PackReminder(reminderOn_->isChecked(), dialog.Days());
}

void CCalendarDateTimeDialog::accept()
{
    // CheckEntryForm returns an empty string when the form is acceptable. Any other text is shown
    // as a warning and keeps the dialog open.
    const std::string problem = CheckEntryForm(Form());
    if (!problem.empty()) {
        ShowMessage(problem, MsgButtons::Ok, MsgIcon::Warning);
        name_->setFocus();
        return;
    }
    QDialog::accept();
}

bool RunDateTimeDialog(CCalendarDateTimeDialog& dialog)
{
    if (Hooks().dateTimeDialog)
        Hooks().dateTimeDialog(dialog);
    else
        dialog.exec();
    return dialog.result() == QDialog::Accepted;
}

// ---- the birthday entry ---------------------------------------------------------------

bool AddBirthdayTask(CCorvaneDoc& doc, QWidget* parent, int day, int month)
{
    CCalendarDateTimeDialog dialog(BirthdayEntryForm(day, month), parent ? parent : DialogParent());
    // A cancelled editor adds nothing and returns false.
    if (!RunDateTimeDialog(dialog))
        return false;
    // The entry is built with kBirthdayYear as its year, not the current year.
    AddBookCalendarEntry(doc, EntryFromForm(dialog.Form(), kBirthdayYear));
    return true;
}

} // namespace corvane::app
