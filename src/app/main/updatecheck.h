// The update check: asks the program's site for the latest version over
// HTTP and tells the user one of three things: the answer could not be
// had, no update is needed, or a newer version is there (with the offer to
// open the home page). One check at a time: while one runs (until its
// message is answered) the command does nothing.
#pragma once

#include <functional>
#include <string>

namespace corvane::app {

struct UpdateCheckSettings {
    std::string address; // the update address; empty: string 2184
    int timeoutMs = 15000; // no data for this long ends the check as failed
};
// What the checks use; tests point it at a server of their own.
UpdateCheckSettings& UpdateCheckConfig();

// Starts a check; the message follows when the answer (or the time-out)
// arrives. `openHomePage` runs when the user answers Yes to the offer.
// False when a check is running already.
bool StartUpdateCheck(std::function<void()> openHomePage);
bool UpdateCheckRunning();

} // namespace corvane::app
