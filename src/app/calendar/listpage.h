// What the planner page and the diary page share: a list of calendar
// entries with "Добавить...", "Изменить..." and "Удалить", the keys Insert
// and Delete, a double click on empty space adding an entry, and deleting
// the selected row with the "RemEvent" question.
#pragma once

#include "calendar/planner.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace corvane::app {

struct AppSettings;

class CCalendarListPage : public QWidget {
    Q_OBJECT
public:
    QTreeWidget* List() const { return list_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* EditButton() const { return edit_; }
    QPushButton* DeleteButton() const { return delete_; }
    // The entries listed, in list order.
    const std::vector<size_t>& Rows() const { return rows_; }
    // The entry of the selected row.
    std::optional<size_t> SelectedEntry() const;

    virtual void OnAdd() = 0;
    virtual void OnEdit() = 0;
    // Deletes the selected row's entry, asking first when "RemEvent" is on.
    void OnDelete();
    // Refills the list, selecting `select` when it is listed.
    virtual void Fill(std::optional<size_t> select = std::nullopt) = 0;

protected:
    // The list with its columns and the three buttons; the page lays them out.
    CCalendarListPage(CalendarEditor& editor, AppSettings& settings, const QStringList& columns, QWidget* parent);

    bool eventFilter(QObject* watched, QEvent* event) override;

    CalendarEditor& editor_;
    AppSettings& settings_;
    QTreeWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    std::vector<size_t> rows_;
};

} // namespace corvane::app
