/*
 * Fills the property sheets' values from the book: the counts below a group, the book's sheet
 * built from the root group's properties, and a record's kind, group, dates and icon.
 */
#include "records/properties.h"

#include "base/text.h"
#include "records/recordops.h"

#include <vector>

namespace corvane {

GroupCounts CountGroupContents(const BookGroup& group)
{
    // Without recursion: a book may nest its groups very deeply.
    GroupCounts counts;
    // An explicit stack replaces recursion. Example: a group with children A and B, where A has a
    // child C, gives groups 3 (A, B and C). Records are the live records of all four groups, and
    // the group itself never counts among the groups.
    std::vector<const BookGroup*> pending {&group};
    while (!pending.empty()) {
        const BookGroup* g = pending.back();
        pending.pop_back();
        counts.records += g->LiveRecordCount();
        counts.groups += g->children.size();
        for (const auto& c : g->children)
            pending.push_back(c.get());
    }
    return counts;
}

GroupProperties ReadBookProperties(const CCorvaneDoc& doc)
{
    GroupProperties p = ReadGroupProperties(doc, *doc.Root());
    const std::string title = Cp("Свойства файла: ");
    p.caption = title + p.name;
    p.header = title + "\"" + p.name + "\"";
    p.helpTopic = "compress.htm";
    return p;
}

std::string RecordKindText(RecordKind kind)
{
    switch (kind) {
    case RecordKind::Person: return Cp("Человек");
    case RecordKind::Company: return Cp("Организация");
    case RecordKind::Note: return Cp("Заметка");
    case RecordKind::Link: return Cp("Ссылка");
    }
    // Reached only for a value outside the four kinds.
    return std::string();
}

RecordProperties ReadRecordProperties(const BookGroup& group, const BookRecord& record)
{
    RecordProperties p;
    p.caption = Cp("Свойства записи в группе \"") + group.name + "\"";
    p.type = RecordKindText(record.kind);
    p.group = group.name;
    p.created = FormatDateText(record.created, DayForm::NoLeadingZero);
    p.modified = FormatDateText(record.modified, DayForm::NoLeadingZero);
    p.icon = RecordIconIndex(record.kind);
    return p;
}

} // namespace corvane
