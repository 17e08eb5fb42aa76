// The planner page of the planner window: the list of planner entries
// through the date filter, adding, editing and deleting them, and the
// reminder switch of the selected entry.
#pragma once

#include "app/calendar/listpage.h"
#include "calendar/planner.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace corvane::app {

struct AppSettings;

class CCalendarTaskPage : public CCalendarListPage {
    Q_OBJECT
public:
    CCalendarTaskPage(CalendarEditor& editor, AppSettings& settings, QWidget* parent = nullptr);
    ~CCalendarTaskPage() override;

    QCheckBox* ReminderBox() const { return reminderOn_; }
    QPushButton* SetupButton() const { return setup_; }

    int Filter() const { return filter_; }
    void SetFilter(int filter);
    int SortColumn() const { return sortColumn_; }
    void SortBy(int column);
    void SelectEntry(size_t index);

    // The page's commands.
    void OnAdd() override;
    // A new entry for a day picked in the month calendar.
    void AddForDay(const SystemTime& picked);
    void OnEdit() override;
    void OnReminderSwitch();
    void OnSetup();

    void Fill(std::optional<size_t> select = std::nullopt) override;

private:
    void AddWithForm(const EntryForm& form);
    void SelectionChanged();

    QCheckBox* reminderOn_ = nullptr;
    QPushButton* setup_ = nullptr;
    int filter_ = kFilterAll;
    int sortColumn_ = kDefaultPlannerSortColumn;
};

} // namespace corvane::app
