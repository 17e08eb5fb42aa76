// What the book windows share, handed to each of them and to their panes:
// the settings, the clipboards of records, of a group and of calendar
// entries, and the ways to reach the status line, the progress pane, the
// alarm check and the link handler. The main window owns one for all its
// book windows; a context made on its own (tests, benchmarks) holds default
// settings and empty clipboards and reaches nothing.
#pragma once

#include "appcore/settings.h"
#include "book/document.h"
#include "book/grouptree.h"

#include <QString>

class QWidget;

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvane::app {

class BookContext {
public:
    // With its own default settings.
    BookContext();
    // With the program's settings, which outlive the context.
    explicit BookContext(AppSettings& settings);
    BookContext(const BookContext&) = delete;
    BookContext& operator=(const BookContext&) = delete;

    AppSettings& settings;
    GroupClipboard groupClipboard;
    std::vector<BookRecord> recordClipboard;
    std::vector<CalendarEntry> calendarClipboard;

    std::function<void(const QString&)> statusText; // empty text: "Готово"
    std::function<void(int percent)> progress; // -1 hides the bar
    std::function<void(CCorvaneDoc&)> alarmCheck; // replaces the one-minute check; empty: the book's alarm
    std::function<bool(const std::string& utf8)> openLink; // empty: the desktop's handler
    // Offers a birthday (day, month) to the planner; true when an entry was
    // added. Empty: the record editor does not offer it.
    std::function<bool(QWidget* parent, CCorvaneDoc& doc, int day, int month)> addBirthdayTask;

    // Each does nothing when its hook is not set.
    void ShowStatus(const QString& text) const;
    void ShowProgress(int percent) const;
    // "UseTrash" and "RemGroup" of the settings.
    DeleteSettings CurrentDeleteSettings() const;

private:
    explicit BookContext(std::unique_ptr<AppSettings> own);
    std::unique_ptr<AppSettings> own_;
};

} // namespace corvane::app
