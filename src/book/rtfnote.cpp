/*
 * Replaces a group's rich text and marks the document modified only when the new text differs.
 */
#include "book/rtfnote.h"

namespace corvane {

bool StoreRtfText(CCorvaneDoc& doc, BookGroup& group, std::string text)
{
    if (group.rtfText == text)
        return false;
    group.rtfText = std::move(text);
    doc.SetModified(true);
    return true;
}

} // namespace corvane
