// The context help topic of the dialog now open ("search.htm"), kept by
// the application; nothing happens without one (tests, benchmarks).
#pragma once

#include "app/main/corvaneapp.h"

#include <string>

namespace corvane::app {

inline void SetHelpTopic(const std::string& topic)
{
    if (CCorvaneApp* app = CCorvaneApp::Instance())
        app->helpTopic = topic;
}

} // namespace corvane::app
