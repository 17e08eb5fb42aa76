#include "app/calendar/alarmcheck.h"

#include "app/common/messages.h"

namespace corvane::app {

CBookAlarm::CBookAlarm() : alive_(std::make_shared<bool>(true))
{
    watch_.Prime(NowLocal());
}

CBookAlarm::~CBookAlarm()
{
    *alive_ = false;
}

void CBookAlarm::Tick(const CCorvaneDoc& doc)
{
    const std::shared_ptr<bool> alive = alive_;
    for (const AlarmAnnouncement& due : watch_.Tick(doc.calendar)) {
        // A message box runs the event loop: the book may change or close
        // while it is open, so each entry is read again, by its index.
        if (!*alive)
            return;
        if (due.index >= doc.calendar.entries.size() || doc.calendar.entries[due.index].deleted)
            continue;
        const std::string text = AlarmMessage(doc.calendar.entries[due.index]);
        sound_.Stop(true);
        sound_.SetFile("alert.wav");
        sound_.Start();
        ShowMessage(text, MsgButtons::Ok, MsgIcon::Information);
    }
}

} // namespace corvane::app
