// The diary: its page in the planner window, the editor of one entry
// ("Запись в ежедневнике...") and the drop-down month that picks its date.
#pragma once

#include "app/calendar/listpage.h"

#include "base/timestamp.h"
#include "calendar/planner.h"

#include <QDate>
#include <QDialog>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class QCalendarWidget;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace corvane::app {

struct AppSettings;

// A pop-up month under a field: Escape, a click elsewhere or the focus
// leaving close it without a choice; a click on a day reports the day.
class CCalendarPopup : public QWidget {
    Q_OBJECT
public:
    CCalendarPopup(const QDate& selected, QWidget* owner);

    QCalendarWidget* Month() const { return month_; }
    // Shows the pop-up with its top left corner at `where` (global).
    void ShowAt(const QPoint& where);
    // A click on a day.
    void Pick(const QDate& date);
    // The date text of the picked day and the day itself.
    const std::string& DateText() const { return dateText_; }
    QDate PickedDate() const { return picked_; }

signals:
    void Picked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCalendarWidget* month_ = nullptr;
    std::string dateText_;
    QDate picked_;
};

class CCalendarDailyDialog : public QDialog {
    Q_OBJECT
public:
    CCalendarDailyDialog(const SystemTime& time, const std::string& text, const std::string& dateText,
                         QWidget* parent = nullptr);

    const SystemTime& Time() const { return time_; }
    // The text as stored (CR LF line breaks).
    std::string Text() const;
    QLineEdit* DateField() const { return date_; }
    QPlainTextEdit* TextField() const { return text_; }
    QToolButton* PickButton() const { return go_; }

    // "go": opens the month under the date field.
    void OpenPopup();
    CCalendarPopup* Popup() const { return popup_; }
    // A day picked in the pop-up; the time of day stays.
    void DayPicked(const QDate& date, const std::string& dateText);

private:
    SystemTime time_;
    QLineEdit* date_ = nullptr;
    QToolButton* go_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    CCalendarPopup* popup_ = nullptr;
};

bool RunDailyDialog(CCalendarDailyDialog& dialog);

class CCalendarEventPage : public CCalendarListPage {
    Q_OBJECT
public:
    CCalendarEventPage(CalendarEditor& editor, AppSettings& settings, QWidget* parent = nullptr);
    ~CCalendarEventPage() override;

    // A new entry dated now.
    void OnAdd() override;
    // A new entry on a picked day at the current hour and minute.
    void AddForDay(int year, int month, int day);
    void OnEdit() override;
    void Fill(std::optional<size_t> select = std::nullopt) override;

private:
    void AddAt(const SystemTime& time);
    void SelectionChanged();
};

} // namespace corvane::app
