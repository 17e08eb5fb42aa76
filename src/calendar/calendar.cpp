/*
 * Counts and appends calendar entries, maps recurrence, planner type and weekday numbers to their
 * display texts, and copies entries to and from the shared calendar clipboard. Entries marked
 * deleted are skipped by counting, copying and pasting alike.
 */
#include "calendar/calendar.h"

#include "base/text.h"

#include <array>

namespace corvane {

size_t CalendarCollection::LiveCount() const
{
    size_t n = 0;
    for (const auto& e : entries)
        if (!e.deleted)
            ++n;
    return n;
}

size_t CalendarCollection::Append(const CalendarEntry& entry)
{
    entries.push_back(entry);
    // The new entry is last, so its index is the size minus one.
    return entries.size() - 1;
}

const std::string& RecurrenceName(int32_t recurrence)
{
    static const std::array<std::string, 6> names = {Cp("Произвольно"), Cp("Ежедневно"), Cp("Еженедельно"),
                                                     Cp("Ежемесячно"),  Cp("Ежегодно"),  std::string()};
    // Any number outside 0-4 gets the empty sixth text. The name tables are built once, so the
    // returned references stay valid.
    return names[(recurrence >= 0 && recurrence <= 4) ? recurrence : 5];
}

const std::string& PlannerTypeName(int32_t type)
{
    static const std::array<std::string, 12> names = {
        Cp("Нет"),           Cp("Важно"),     Cp("Служебное"),         Cp("Личное"),
        Cp("Отпуск"),        Cp("Посещение"), Cp("Поездка"),           Cp("Подготовка"),
        Cp("День рождения"), Cp("Годовщина"), Cp("Телефонный звонок"), std::string()};
    return names[(type >= 0 && type < kPlannerTypeCount) ? type : 11];
}

const std::string& WeekdayName(int weekday)
{
    static const std::array<std::string, 8> names = {Cp("Понедельник"), Cp("Вторник"), Cp("Среда"),
                                                     Cp("Четверг"),     Cp("Пятница"), Cp("Суббота"),
                                                     Cp("Воскресенье"), std::string()};
    return names[(weekday >= 0 && weekday <= 6) ? weekday : 7];
}

void CopyCalendar(const CalendarCollection& from, CalendarClipboard& clipboard)
{
    // Clearing first makes a copy replace whatever the clipboard held.
    clipboard.clear();
    for (const auto& e : from.entries)
        if (!e.deleted)
            clipboard.push_back(e);
}

size_t PasteCalendar(const CalendarClipboard& clipboard, CalendarCollection& to)
{
    size_t n = 0;
    for (const auto& e : clipboard)
        if (!e.deleted) {
            // Entries go after the existing ones, so the pasted indices start at the old size.
            to.entries.push_back(e);
            ++n;
        }
    return n;
}

} // namespace corvane
