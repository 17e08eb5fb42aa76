// Operations of the records list on a group's records: sorting, deleting,
// the record clipboard, dragging records onto another group, and the plain
// rules of a row's look (preview text, colour, icon).
//
// A selection is a list of positions in the group's record array (what each
// row of the list keeps). Positions out of range are ignored; the order of
// the list does not matter, records are always taken in array order.
#pragma once

#include "book/document.h"
#include "book/grouptree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

using RecordSelection = std::vector<size_t>;

// ---- Sorting -----------------------------------------------------------------

enum class RecordSortKey : int32_t {
    Created = 0, // creation time; a year below 1900 counts as the oldest
    Surname = 1, // heading, then name (bytes, case-sensitive)
    Name = 2, // name, then heading
    Kind = 3, // record kind, then heading
};

enum class SortDirection : int32_t {
    Descending = 0,
    Ascending = 1,
};

// The positions of `records` in sorted order. Records whose keys are equal
// keep their array order, in either direction; O(n log n), each key
// computed once.
std::vector<size_t> SortedRecordOrder(const std::vector<BookRecord>& records, RecordSortKey key,
                                      SortDirection direction);

// Sorts the array in place.
void SortRecords(std::vector<BookRecord>& records, RecordSortKey key, SortDirection direction);

// Sorts a group's records in place; the new order is the book's order (the
// next save keeps it). Returns true when the order changed: observers have
// then been told and the book is marked modified. Sorting an already sorted
// group changes nothing.
bool SortGroupRecords(CCorvaneDoc& doc, BookGroup& group, RecordSortKey key, SortDirection direction);

// ---- Deleting ----------------------------------------------------------------

// The confirmation to ask before deleting (Windows-1251), or an empty text
// when none is needed: "Удалить запись?" for one record when `remNote` is set
// or the list lacks the focus, "Удалить выделенные записи?" for several when
// `remMulti` is set or the list lacks the focus.
std::string DeleteRecordsQuestion(size_t selectedCount, bool remNote, bool remMulti, bool listHasFocus);

struct DeleteRecordsResult {
    size_t deleted = 0; // records marked deleted
    size_t copiedToTrash = 0; // copies appended to the trash group
    bool trashCreated = false;
};

// Marks the selected live records of `group` deleted. The trash step of
// the group tree comes first (with "UseTrash" on, a book without a trash is
// offered one through `questions`); then, with "UseTrash" on, a book that
// has a trash, and `group` neither the trash nor inside it, a copy of each
// record (with a fresh id) goes to the trash. Only settings.useTrash is read.
DeleteRecordsResult DeleteRecords(CCorvaneDoc& doc, BookGroup& group, const RecordSelection& selection,
                                  const DeleteSettings& settings, TreeQuestions& questions);

// ---- Record clipboard --------------------------------------------------------

// The record clipboard the application keeps for all open books.
using RecordClipboard = std::vector<BookRecord>;

// Empties the clipboard and puts there a copy of each selected live record,
// in list order, each copy with a fresh id of `doc`. Returns the count.
size_t CopyRecords(CCorvaneDoc& doc, const BookGroup& group, const RecordSelection& selection,
                   RecordClipboard& clipboard);

// As CopyRecords, then marks the selected records deleted (no trash, no
// question). Returns the count copied.
size_t CutRecords(CCorvaneDoc& doc, BookGroup& group, const RecordSelection& selection, RecordClipboard& clipboard);

struct PasteResult {
    size_t count = 0;
    int32_t firstId = 0; // id of the first pasted record: the row to select
};

// Appends a copy of every clipboard record, in clipboard order, to `target`
// of `doc` (any open book); each copy takes a fresh id of `doc`, so pasting
// again, or into another book, never repeats an id. The clipboard keeps its
// content. Nothing is pasted into the root or an RTF group.
PasteResult PasteRecords(CCorvaneDoc& doc, BookGroup& target, const RecordClipboard& clipboard);

// ---- Dragging records onto a group -------------------------------------------

// Carries a record drag out (where a drop is allowed and with which effect
// is RecordDropEffect of the group tree): copies every selected live record
// of `source` (in `sourceDoc`) to the end of `target` (in `targetDoc`, which
// may be the same book), each copy with a fresh id of `targetDoc`; with
// Move, the selected records of the source are then marked deleted. Returns
// the number of records copied. Nothing happens on a target that takes no
// records (the source group, the root, an RTF group) or with an effect other
// than Copy and Move.
size_t DropRecords(CCorvaneDoc& sourceDoc, BookGroup& source, const RecordSelection& selection, CCorvaneDoc& targetDoc,
                   BookGroup& target, DropEffect effect);

// ---- Look of a row -----------------------------------------------------------

// The preview under a row: the first three lines of `info`, followed by
// ".........................." (26 full stops) when there is a fourth line;
// otherwise the whole text.
std::string RecordPreviewText(const std::string& info);
// The same text without the full stops: what the row's height is measured by.
std::string RecordPreviewMeasureText(const std::string& info);

// A colour as a 32-bit colour reference: red in the low byte, then green,
// then blue.
constexpr uint32_t ColourRef(unsigned red, unsigned green, unsigned blue)
{
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

// The colours of the records list ("ClrPerson", "ClrCompany", "ClrNote",
// "ClrLink", "ClrNoteText"), with their default values.
struct RecordListColours {
    uint32_t person = ColourRef(255, 255, 212);
    uint32_t company = ColourRef(204, 253, 208);
    uint32_t note = ColourRef(255, 227, 255);
    uint32_t link = ColourRef(217, 235, 255);
    uint32_t noteText = 0;
};

// Index of the kind's icon in the list's image list: Person 1, Company 2,
// Note 3, Link 4; 0 for any other value.
int RecordIconIndex(RecordKind kind);
// Background colour of a row of that kind; black (colour 0) for any other
// value.
uint32_t RecordRowColour(RecordKind kind, const RecordListColours& colours = {});

} // namespace corvane
