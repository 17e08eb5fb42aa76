// A month calendar that drops down under a field, like the list of a combo
// box: a click on a day (or Enter) reports the date and closes it; a click
// outside or Esc closes it without a date.
#pragma once

#include <QDate>
#include <QFrame>

class QCalendarWidget;

namespace corvane::controls {

class CMonthCalendarPopup : public QFrame {
    Q_OBJECT
public:
    explicit CMonthCalendarPopup(QWidget* parent = nullptr);

    // Shows the calendar under `anchor` (moved up when the screen ends
    // below it) with `selected` chosen, or today when it is not valid.
    void DropUnder(QWidget* anchor, QDate selected);
    QCalendarWidget* Calendar() const { return calendar_; }

signals:
    void datePicked(QDate date);

private:
    QCalendarWidget* calendar_;
};

} // namespace corvane::controls
