// The values of the property windows: the group sheet's "Группы и записи"
// page, the book's sheet ("Свойства файла...") and the record properties
// ("Свойства записи..."). The group sheet's "Общие" page is
// ReadGroupProperties / ApplyGroupProperties of the group tree.
#pragma once

#include "book/document.h"
#include "book/grouptree.h"

#include <cstddef>
#include <string>

namespace corvane {

// "Групп:" and "Записей:": the groups below a group (children,
// grandchildren and so on, not the group itself) and the live records in
// the group and in every group below it.
struct GroupCounts {
    size_t groups = 0;
    size_t records = 0;
};
GroupCounts CountGroupContents(const BookGroup& group);

// The sheet of the whole book: the root's values with the caption
// "Свойства файла: <title>", the header line "Свойства файла: "<title>""
// and the help topic "compress.htm". ApplyGroupProperties on the root takes
// it back on OK.
GroupProperties ReadBookProperties(const CCorvaneDoc& doc);

struct RecordProperties {
    std::string caption; // "Свойства записи в группе "<group>""
    std::string type; // "Человек", "Организация", "Заметка" or "Ссылка"
    std::string group; // the group's name
    std::string created; // date texts ("5 Марта 2005 г., 14:20:05")
    std::string modified;
    int icon = 0; // the kind's icon in the records list's image list
};
RecordProperties ReadRecordProperties(const BookGroup& group, const BookRecord& record);

// The kind's name: "Человек", "Организация", "Заметка", "Ссылка"; empty for
// any other value.
std::string RecordKindText(RecordKind kind);

} // namespace corvane
