// The planner page of the planner window: the list of planner entries
// through the date filter, adding, editing and deleting them, and the
// reminder switch of the selected entry.
#pragma once

#include "calendar/planner.h"

#include <QWidget>

#include <optional>
#include <vector>

class QCheckBox;
class QPushButton;
class QTreeWidget;

namespace corvane::app {

struct AppSettings;

class CCalendarTaskPage : public QWidget {
    Q_OBJECT
public:
    CCalendarTaskPage(CalendarEditor& editor, AppSettings& settings, QWidget* parent = nullptr);
    ~CCalendarTaskPage() override;

    QTreeWidget* List() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }
    QCheckBox* ReminderBox() const { return reminderOn_; }
    QPushButton* SetupButton() const { return setup_; }

    int Filter() const { return filter_; }
    void SetFilter(int filter);
    int SortColumn() const { return sortColumn_; }
    void SortBy(int column);
    // The entries listed, in list order.
    const std::vector<size_t>& Rows() const { return rows_; }
    // The entry of the selected row.
    std::optional<size_t> SelectedEntry() const;
    void SelectEntry(size_t index);

    // The page's commands.
    void OnAdd();
    // A new entry for a day picked in the month calendar.
    void AddForDay(const SystemTime& picked);
    void OnEdit();
    void OnDelete();
    void OnReminderSwitch();
    void OnSetup();

    // Refills the list, selecting `select` when it is listed.
    void Fill(std::optional<size_t> select = std::nullopt);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddWithForm(const EntryForm& form);
    void SelectionChanged();

    CalendarEditor& editor_;
    AppSettings& settings_;
    QTreeWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QCheckBox* reminderOn_ = nullptr;
    QPushButton* setup_ = nullptr;
    int filter_ = kFilterAll;
    int sortColumn_ = kDefaultPlannerSortColumn;
    std::vector<size_t> rows_;
};

} // namespace corvane::app
