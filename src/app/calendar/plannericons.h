// The pictures of the planner and diary: one per planner type, the
// reminder switched on and off, the diary entry, and the date filters of
// the planner's tool bar. Drawn at run time, 16 by 16.
#pragma once

#include <QIcon>

namespace corvane::app {

QIcon PlannerTypeIcon(int type);
QIcon ReminderIcon(bool on);
QIcon DiaryEntryIcon();
// A calendar page showing `label` ("1", "5", "7", "31", "...").
QIcon FilterIcon(const QString& label);

} // namespace corvane::app
