// The planner's entry editor ("Установка даты-времени...") and the days of
// a reminder ("Настройка напоминания..."), and the birthday entry that the
// record editor adds through them.
#pragma once

#include "calendar/planner.h"

#include <QDialog>

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace corvane {
class CCorvaneDoc;
}

namespace corvane::app {

class BookContext;

class CCalendarRemindDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCalendarRemindDialog(int days, QWidget* parent = nullptr);

    QLineEdit* DaysField() const { return days_; }
    // Valid once accepted.
    int Days() const { return value_; }
    // Refuses a number outside 1 to 7 with the range message.
    void accept() override;

private:
    void Step(int by);

    QLineEdit* days_ = nullptr;
    int value_ = kMaxReminderDays;
};

class CCalendarDateTimeDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCalendarDateTimeDialog(const EntryForm& form, QWidget* parent = nullptr);

    // What the fields hold now.
    EntryForm Form() const;

    QLineEdit* NameField() const { return name_; }
    QComboBox* TypeList() const { return type_; }
    QRadioButton* RecurrenceButton(int recurrence) const { return recurrence_[static_cast<size_t>(recurrence)]; }
    QComboBox* HourList() const { return hour_; }
    QComboBox* MinuteList() const { return minute_; }
    QComboBox* WeekdayList() const { return weekday_; }
    QComboBox* DayList() const { return day_; }
    QComboBox* MonthList() const { return month_; }
    QCheckBox* ReminderBox() const { return reminderOn_; }
    QPushButton* SetupButton() const { return setup_; }
    QPlainTextEdit* DescriptionField() const { return description_; }

    // "Настроить...": the days of the reminder.
    void OnSetup();
    // Refuses an empty name.
    void accept() override;

private:
    void ApplyRecurrence();
    void TypeChosen(int type);

    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    std::array<QRadioButton*, 5> recurrence_ {};
    QButtonGroup* recurrenceGroup_ = nullptr;
    QComboBox* hour_ = nullptr;
    QComboBox* minute_ = nullptr;
    QComboBox* weekday_ = nullptr;
    QComboBox* day_ = nullptr;
    QComboBox* month_ = nullptr;
    QCheckBox* reminderOn_ = nullptr;
    QPushButton* setup_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    uint32_t reminder_ = 0;
};

// Run the dialogs modally, or through the test hooks; true when accepted.
bool RunRemindDialog(CCalendarRemindDialog& dialog);
bool RunDateTimeDialog(CCalendarDateTimeDialog& dialog);

// Plain text of the editors (line feeds) <-> stored text (CR LF).
QString StoredToEditor(const std::string& stored);
std::string EditorToStored(const QString& text);

// The record editor's birthday button: the entry editor preset to the day
// and month, "День рождения" and "Ежегодно"; on OK the entry (of the year
// 2004) is added to the book's calendar and the book is marked modified.
// Returns whether an entry was added.
bool AddBirthdayTask(CCorvaneDoc& doc, QWidget* parent, int day, int month);

} // namespace corvane::app
