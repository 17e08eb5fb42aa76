// The alarm of one open book: what each tick of the book's one-minute timer
// does. It asks the core which entries are due (calendar/alarm.h), and for
// each plays "alert.wav" and shows the alarm's message box.
#pragma once

#include "book/document.h"
#include "calendar/alarm.h"
#include "platform/gui/sound.h"

#include <memory>

namespace corvane::app {

class CBookAlarm {
public:
    // The minute of its making counts as checked: a book opened at 10:00:30
    // does not announce the alarms of 10:00.
    CBookAlarm();
    ~CBookAlarm();
    CBookAlarm(const CBookAlarm&) = delete;
    CBookAlarm& operator=(const CBookAlarm&) = delete;

    // One tick at the time of the installed clock. The message boxes are
    // shown one after the other; an entry deleted while an earlier box was
    // open is not announced any more. When the book closes while a box is
    // open, the rest of the tick is dropped.
    void Tick(const CCorvaneDoc& doc);

    platform::CPlaySoundThread& Sound() { return sound_; }

private:
    AlarmWatch watch_;
    platform::CPlaySoundThread sound_;
    std::shared_ptr<bool> alive_;
};

} // namespace corvane::app
