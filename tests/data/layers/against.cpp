// Calendar code that reaches up into the book, and into Qt.
#include "calendar/calendar.h"
#include "book/document.h"
#include "app/main/frame.h"

#include <QString>
