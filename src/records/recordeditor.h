// The rules of the record editor "Управление записями...": browsing the live
// records of one group one at a time, showing a record (captions, enabled
// and visible fields by kind), storing the typed texts back, adding records
// of the four kinds, deleting, and flagging empty records on closing.
//
// The dialog owns the edit fields; this class owns everything else. Every
// command that leaves the current record takes the texts the fields hold
// (EditorTexts: all fourteen, the hidden and disabled ones too, which still
// hold what View() put there) and stores them first; after every command
// the dialog reads View() and puts its texts, captions and states on the
// screen. Changes to the book go through the document (observers are told,
// the book is marked modified).
#pragma once

#include "book/document.h"
#include "book/grouptree.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace corvane {

// The context help topic while the editor is open.
constexpr const char* kRecordEditorHelpTopic = "edititem.htm";

// The fourteen edit fields of the dialog.
enum class EditorField : int {
    Heading = 0, // "Фамилия" / "Организация" / "Тема" / "Название"
    Name, // "Имя" / "Адрес"
    Phone,
    Info,
    MiddleName,
    Mobile, // "Факс" for a company
    Icq,
    Internet, // a link's address
    Email,
    Pager,
    WorkAddress,
    HomeAddress,
    Birthday,
    WorkPhone,
    Count
};
constexpr int kEditorFieldCount = static_cast<int>(EditorField::Count);

// The buttons beside the fields.
enum class EditorButton : int { Dial = 0, Mail, Icq, Web, Calendar, Count };
constexpr int kEditorButtonCount = static_cast<int>(EditorButton::Count);

// The texts of the fourteen fields (Windows-1251).
struct EditorTexts {
    std::array<std::string, kEditorFieldCount> text;

    std::string& operator[](EditorField f) { return text[static_cast<size_t>(f)]; }
    const std::string& operator[](EditorField f) const { return text[static_cast<size_t>(f)]; }
    friend bool operator==(const EditorTexts&, const EditorTexts&) = default;
};

// The texts a record shows in the fields: a link's info is split into its
// address ("Internet-адрес") and its information.
EditorTexts RecordToTexts(const BookRecord& record);
// Writes typed texts into a record the way the editor stores them: a link
// keeps "address\ninformation" in info and an empty Internet value. A line
// break typed (or dropped) into a one-line field becomes a blank, so that it
// cannot split the stored values.
void TextsToRecord(const EditorTexts& texts, BookRecord& record);
// True when every text of the record, the ten additional values included,
// is empty.
bool IsEmptyRecord(const BookRecord& record);

// What the dialog shows for the current record.
struct EditorView {
    bool empty = true; // no live record: only adding and closing work
    int index = -1; // current position in the group's record array
    RecordKind kind = RecordKind::Person;
    std::string windowCaption; // "Управление записями (человек)..."
    std::string status; // the status bar text
    EditorTexts texts; // what to put into the fields

    // Captions of the labels that change with the kind.
    std::string headingCaption; // "Фамилия:", "Организация:", "Тема:", "Название:"
    std::string nameCaption; // "Имя:", "Адрес:"; "Информация:" for a note
    std::string mobileCaption; // "Мобильный:", "Факс:"
    std::string infoCaption; // "Информация:"

    // A note shows only the heading row and the information field, which
    // then starts on the row of "Имя:".
    bool noteLayout = false;
    std::array<bool, kEditorFieldCount> visible {};
    std::array<bool, kEditorFieldCount> enabled {};
    std::array<bool, kEditorButtonCount> buttonEnabled {};

    bool canFirst = false, canPrevious = false, canNext = false, canLast = false;
    bool canDelete = false, canProperties = false;

    EditorField focus = EditorField::Heading;

    bool Visible(EditorField f) const { return visible[static_cast<size_t>(f)]; }
    bool Enabled(EditorField f) const { return enabled[static_cast<size_t>(f)]; }
    bool Enabled(EditorButton b) const { return buttonEnabled[static_cast<size_t>(b)]; }
};

// The automatic capital letter: the field's text after a change, when the
// rule rewrites it.
struct CapitalResult {
    bool changed = false; // the dialog rewrites the field with `text`
    std::string text;
    bool caretAtEnd = false; // the field holds one character: put the caret after it
};

// The rule itself: "Фамилия" of any kind, "Имя" of a person and "Отчество"
// start with a capital letter (code-page upper case).
CapitalResult AutoCapital(EditorField field, RecordKind kind, const std::string& text);

// "Добавлено: 06 Марта 2005 г., 14:20:05": the subject of a new note.
std::string NoteSubject(const SystemTime& now);

// "Неверный почтовый адрес: должно быть user@example.com"
std::string BadMailAddressText();

// The birthday field ("День рожд."): a numeric date in the order of the
// user's locale with its separator, two-digit day and month and a
// four-digit year ("06.03.2005", "03/06/2005", "2005-03-06").
enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };
struct DateEntryFormat {
    DateOrder order = DateOrder::DayMonthYear;
    char separator = '.';
};
// The order and separator of a locale's short date pattern ("dd.MM.yyyy",
// "M/d/yy", "yyyy-MM-dd"): the order in which d, M and y first appear and
// the first character between them. A pattern without all three gives the
// day-month-year order; one without a separator gives '.'.
DateEntryFormat DateEntryFormatFromPattern(std::string_view pattern);
std::string BirthdayText(int day, int month, int year, const DateEntryFormat& format);
// Reads a date written in that format (one- or two-digit day and month, a
// four-digit year, any one non-digit separator). False, with nothing
// changed, when the text is no such date or names no day of the calendar
// (31.04, 29.02 of a common year).
bool ParseBirthdayText(std::string_view text, const DateEntryFormat& format, int& day, int& month, int& year);

// Live-record navigation over a record array (deleted records are skipped).
int FirstLive(const std::vector<BookRecord>& records); // 0 when none
int LastLive(const std::vector<BookRecord>& records); // count - 1 when none
int NextLive(const std::vector<BookRecord>& records, int i); // i when none
int PreviousLive(const std::vector<BookRecord>& records, int i); // i when none
bool AnyLive(const std::vector<BookRecord>& records);

class RecordEditor {
public:
    // Opening mode: browse, or add a record of a kind at once.
    static constexpr int kBrowse = -1;

    // index: the record selected in the records list, or -1 for the first
    // live record. A position out of range, or one of a deleted record, also
    // opens on the first live record. With a kind as the mode, a record of
    // that kind is added at once.
    RecordEditor(CCorvaneDoc& doc, BookGroup& group, int index = -1, int mode = kBrowse);

    const EditorView& View() const { return view_; }
    BookGroup& Group() const { return group_; }
    int CurrentIndex() const { return index_; }

    // Navigation: stores the typed texts into the current record, then
    // shows the first, previous, next or last live record.
    void First(const EditorTexts& typed);
    void Previous(const EditorTexts& typed);
    void Next(const EditorTexts& typed);
    void Last(const EditorTexts& typed);

    // Adds a record of that kind at the end of the group (nothing is added
    // to the root or to an RTF group), stores the typed texts into the
    // record shown before and shows the last live record.
    void Add(RecordKind kind, const EditorTexts& typed);

    // "Удалить запись": with remNote set asks "Удалить запись?" (Yes, No,
    // Cancel); on Yes marks the current record deleted and shows the next
    // live record (or the new last one). True when a record was deleted.
    bool DeleteCurrent(bool remNote, TreeQuestions& questions);

    // Stores the typed texts into the current live record and sets its
    // modification time. Nothing happens without a live current record.
    void Store(const EditorTexts& typed);

    // Closing, with OK ("Сохранить и закрыть") as with "Отмена" or Escape:
    // stores the typed texts into the current record, then flags every empty
    // record of the group deleted and marks the book modified. Returns the
    // id of the record to select in the records list: 99999 (the first row)
    // when no live record is current.
    int32_t Close(const EditorTexts& typed);

    // The automatic capital letter for the current record's kind.
    CapitalResult Capitalize(EditorField field, const std::string& text) const;

    // True when a live record is current (its properties can be shown).
    bool HasCurrentRecord() const;

private:
    void Show(int index);
    void FlagEmptyRecords();

    CCorvaneDoc& doc_;
    BookGroup& group_;
    int index_ = -1;
    EditorView view_;
};

} // namespace corvane
