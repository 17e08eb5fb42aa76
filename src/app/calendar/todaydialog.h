// The today list ("Список заданий и напоминаний на сегодня..."): the
// planner entries due today and those whose advance reminder covers today,
// with the description of the selected entry. It opens with its own sound
// and changes nothing in the book.
#pragma once

#include "app/book/bookcontext.h"
#include "book/document.h"
#include "platform/gui/sound.h"

#include <QDialog>

#include <cstddef>
#include <vector>

class QPlainTextEdit;
class QTreeWidget;

namespace corvane::app {

class CTodayDialog : public QDialog {
    Q_OBJECT
public:
    // Fills the lists for the day of the installed clock and starts the
    // sound "remind.wav". The column widths come from the settings and go
    // back to them when the dialog is destroyed.
    CTodayDialog(BookContext& context, const CCorvaneDoc& doc, QWidget* parent = nullptr);
    ~CTodayDialog() override;

    QTreeWidget* TodayList() const { return today_; }
    QTreeWidget* RemindersList() const { return reminders_; }
    QPlainTextEdit* Description() const { return description_; }
    platform::CPlaySoundThread& Sound() { return sound_; }

    // The today list's sort column (initially "Тип"); a click on a header
    // makes its column the sort column and fills both lists again.
    int SortColumn() const { return sortColumn_; }
    void SortBy(int column);

    // The entry indices of the rows, in the order shown.
    std::vector<size_t> TodayRows() const;
    std::vector<size_t> ReminderRows() const;

    void done(int result) override;

private:
    void Fill();
    void ShowDescription();

    BookContext& context_;
    const CCorvaneDoc& doc_;
    QTreeWidget* today_;
    QTreeWidget* reminders_;
    QPlainTextEdit* description_;
    int sortColumn_;
    platform::CPlaySoundThread sound_;
};

// The today command: the today list when the book has something due today
// or a reminder in range, else "На сегодня заданий и напоминаний нет!".
void ShowTodayList(BookContext& context, const CCorvaneDoc& doc, QWidget* parent);

} // namespace corvane::app
