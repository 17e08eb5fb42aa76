/*
 * Keeps the document's calendar flag in step with its entries: creating a calendar and adding an
 * entry both set hasCalendar, and every change marks the document modified, with CalendarEdited
 * also notifying each observer.
 */
#include "book/bookcalendar.h"

#include "base/text.h"

namespace corvane {

const std::string& CreateCalendarQuestion()
{
    static const std::string text =
        Cp("Внимание! Документ не содержит календаря, т.к. возможно был создан в более ранней версии программы!\n\n"
           "Все данные, которые Вы сейчас введете, будут отображаться только в версиях программы 2.Х.Х и выше!\n"
           "При открытии данного документа в более ранней версии все записи календаря будут утеряны!\n\n"
           "Создать календарь?");
    return text;
}

void CreateBookCalendar(CCorvaneDoc& doc)
{
    if (doc.hasCalendar)
        return;
    doc.hasCalendar = true;
    doc.SetModified(true);
}

void CalendarEdited(CCorvaneDoc& doc)
{
    doc.Notify([](DocumentObserver& o) { o.CalendarChanged(); });
    doc.SetModified(true);
}

size_t AddBookCalendarEntry(CCorvaneDoc& doc, const CalendarEntry& entry)
{
    // BodyWriter stores the calendar block only when this flag is set.
    doc.hasCalendar = true;
    const size_t index = doc.calendar.Append(entry);
    CalendarEdited(doc);
    return index;
}

} // namespace corvane
