/*
 * Maps record kinds, group tree images and search row types to pictures from the shared icon set.
 * Search rows for records reuse the record-kind pictures and group rows reuse the group images, so
 * each picture is named in one place.
 */
#include "app/records/recordicons.h"

#include "app/common/icons.h"

#include <algorithm>

namespace corvane::app {

QIcon RecordKindIcon(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Person: return Icon("record_person");
    case RecordKind::Company: return Icon("record_company");
    case RecordKind::Note: return Icon("record_note");
    case RecordKind::Link: return Icon("record_link");
    }
    return {};
}

QIcon GroupImageIcon(int image)
{
    static const char* const names[] = {"group_root",   "group_ordinary", "group_notes", "group_favourites",
                                        "group_family", "group_archive",  "group_rtf",   "group_trash"};
    // Out-of-range images are clamped: -3 gives "group_root" and 12 gives "group_trash".
    return Icon(names[std::clamp(image, 0, 7)]);
}

QIcon SearchEntryIcon(SearchEntry entry)
{
    switch (entry) {
    case SearchEntry::Person: return RecordKindIcon(RecordKind::Person);
    case SearchEntry::Company: return RecordKindIcon(RecordKind::Company);
    case SearchEntry::Note: return RecordKindIcon(RecordKind::Note);
    case SearchEntry::Link: return RecordKindIcon(RecordKind::Link);
    case SearchEntry::File: return Icon("bookfile");
    case SearchEntry::Event: return Icon("calendar");
    case SearchEntry::Group: return GroupImageIcon(1);
    case SearchEntry::RtfGroup: return GroupImageIcon(6);
    case SearchEntry::RootGroup: return GroupImageIcon(0);
    case SearchEntry::Trash: return GroupImageIcon(7);
    // Any other entry type gets an empty icon.
    default: return {};
    }
}

} // namespace corvane::app
