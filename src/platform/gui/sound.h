// Sounds: a wave file played once on a worker thread, and the desktop's
// beep in its place when the file or a sound device is missing.
#pragma once

#include "platform/core/workerthread.h"

#include <functional>
#include <string>

namespace corvane::platform {

enum class SoundResult {
    Played,
    FileMissing, // no such file beside the program
    NoDevice, // the system has no sound output
    Failed, // the player could not play the file
    Stopped, // cut off by Stop
};

// Where a sound named without a folder is found: beside the program. A name
// with a folder is taken as it is. Empty when there is no such file.
std::string FindSoundFile(const std::string& name);

// Whether the system has a sound output at all.
bool HasSoundOutput();

// The desktop's beep. Tests take it over through the handler (empty: the
// real beep).
void Beep();
void SetBeepHandler(std::function<void()> handler);

// Plays one wave file once, on its own thread. Start() plays the file set
// last; Stop(true) ends a sound still playing (waiting a quarter of a
// second at most). When the sound cannot be played the desktop beeps
// instead, and onResult is told why.
class CPlaySoundThread : public CWorkerThread {
public:
    ~CPlaySoundThread() override;

    // The file's name ("alert.wav"); set it only while no thread is held.
    void SetFile(const std::string& name) { file_ = name; }
    const std::string& File() const { return file_; }

    // Called on the user-interface thread once the attempt is over: at once
    // from Start() when the file or the device is missing, else when the
    // sound has ended. It must not rely on this object still being there.
    std::function<void(SoundResult)> onResult;

protected:
    Job MakeJob() override;

private:
    std::string file_;
};

} // namespace corvane::platform
