/*
 * Returns the group's stored RTF; the frame is not consulted.
 */
#include "app/exchange/rtfsource.h"

#include "app/book/corvaneframe.h"

namespace corvane::app {

std::string CurrentRtfOfGroup(CCorvaneFrame& /*frame*/, const BookGroup& group)
{
    return group.rtfText;
}

} // namespace corvane::app
