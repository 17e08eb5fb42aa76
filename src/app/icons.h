// The program's own pictures, kept in its resources.
#pragma once

#include <QIcon>

namespace corvane::app {

// ":/icons/<name>.svg"; an empty icon for an unknown name.
QIcon Icon(const char* name);

} // namespace corvane::app
