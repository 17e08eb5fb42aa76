// The pictures of the record kinds, the group types and the search rows,
// shared by the record editor, the search window and the property pages.
#pragma once

#include "book/document.h"
#include "records/search.h"

#include <QIcon>

namespace corvane::app {

QIcon RecordKindIcon(RecordKind kind);
// By the group's tree image (GroupImage).
QIcon GroupImageIcon(int image);
QIcon SearchEntryIcon(SearchEntry entry);

} // namespace corvane::app
