// Book code that uses what lies below it.
#include "book/document.h"
#include "calendar/calendar.h"
#include "base/text.h"

#include <string>
