/*
 * Converts records to and from the editor's field texts and drives the record editor over a
 * group's records. The free functions do three jobs. They map a BookRecord to EditorTexts and
 * back, splitting a link record's info into URL and information. They format and parse birthday
 * texts for a date pattern. They find live records by index. RecordEditor keeps an index into
 * group_.records and an EditorView. Each navigation, add or delete first stores the typed texts
 * into the shown record through Store, then calls Show, which rebuilds the whole view. Close
 * stores, marks empty live records deleted and returns the id to select in the records list.
 */
#include "records/recordeditor.h"

#include "base/strings.h"
#include "base/text.h"

#include <algorithm>
#include <cstdio>

namespace corvane {
namespace {

constexpr int32_t kFirstRow = 99999; // "select the first row" for the records list

size_t F(EditorField f)
{
    return static_cast<size_t>(f);
}
size_t B(EditorButton b)
{
    return static_cast<size_t>(b);
}

// The field of each additional value, in stored order.
constexpr EditorField kExtraFields[ExtraCount] = {
    EditorField::MiddleName, EditorField::Mobile,    EditorField::Icq,         EditorField::Internet,
    EditorField::Email,      EditorField::Pager,     EditorField::WorkAddress, EditorField::HomeAddress,
    EditorField::Birthday,   EditorField::WorkPhone,
};

// A value of a one-line field on one line: each line feed (with a carriage
// return before it) becomes a blank. A lone carriage return splits nothing
// and stays.
std::string OneLine(const std::string& text)
{
    // Example: "a\r\nb" and "a\nb" both give "a b".
    if (text.find('\n') == std::string::npos)
        return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\n' ? ' ' : text[i];
    }
    return out;
}

} // namespace

EditorTexts RecordToTexts(const BookRecord& record)
{
    EditorTexts t;
    t[EditorField::Heading] = record.heading;
    t[EditorField::Name] = record.name;
    t[EditorField::Phone] = record.phone;
    const ExtraValues extra = SplitExtra(record.extra);
    for (int i = 0; i < ExtraCount; ++i)
        t[kExtraFields[i]] = extra[static_cast<size_t>(i)];
    // A link record keeps URL and information together in info. The URL goes to the Internet
    // field, replacing the Internet extra value set in the loop above.
    if (record.kind == RecordKind::Link) {
        t[EditorField::Internet] = LinkUrl(record.info);
        t[EditorField::Info] = LinkInformation(record.info);
    } else {
        t[EditorField::Info] = record.info;
    }
    return t;
}

void TextsToRecord(const EditorTexts& texts, BookRecord& record)
{
    record.heading = texts[EditorField::Heading];
    record.name = texts[EditorField::Name];
    record.phone = texts[EditorField::Phone];
    record.info = texts[EditorField::Info];
    ExtraValues extra;
    for (int i = 0; i < ExtraCount; ++i)
        extra[static_cast<size_t>(i)] = OneLine(texts[kExtraFields[i]]);
    // The reverse of RecordToTexts. The Internet field is folded into info and its extra slot
    // cleared, so a link's URL is stored only once.
    if (record.kind == RecordKind::Link) {
        record.info = MakeLinkInfo(extra[ExtraInternet], texts[EditorField::Info]);
        extra[ExtraInternet].clear();
    }
    record.extra = JoinExtra(extra);
}

bool IsEmptyRecord(const BookRecord& record)
{
    if (!record.name.empty() || !record.heading.empty() || !record.phone.empty() || !record.info.empty())
        return false;
    // Ten empty values are ten line feeds; an empty text holds ten empty
    // values too.
    for (char c : record.extra)
        if (c != '\n')
            return false;
    return true;
}

CapitalResult AutoCapital(EditorField field, RecordKind kind, const std::string& text)
{
    CapitalResult r;
    const bool applies = field == EditorField::Heading || field == EditorField::MiddleName
                         || (field == EditorField::Name && kind == RecordKind::Person);
    if (!applies || text.empty())
        return r;
    // Only the first character is checked. A text whose first character UpperChar leaves unchanged
    // returns changed false.
    const char upper = UpperChar(text[0]);
    if (upper == text[0])
        return r;
    r.changed = true;
    r.text = text;
    r.text[0] = upper;
    // Example: a lone "a" gives "A" with caretAtEnd set; "ivanov" gives "Ivanov" with it unset.
    r.caretAtEnd = r.text.size() == 1;
    return r;
}

std::string NoteSubject(const SystemTime& now)
{
    return Cp("Добавлено: ") + FormatDateText(now, DayForm::LeadingZero);
}

DateEntryFormat DateEntryFormatFromPattern(std::string_view pattern)
{
    DateEntryFormat f;
    // The first occurrence of each letter decides the order. Example: "yyyy-MM-dd" has y at 0, M
    // at 5 and d at 8, so YearMonthDay; "MM/dd/yyyy" gives MonthDayYear. Any other arrangement, or
    // a missing letter, keeps the order f was built with.
    const size_t d = pattern.find('d'), m = pattern.find('M'), y = pattern.find('y');
    if (d == std::string_view::npos || m == std::string_view::npos || y == std::string_view::npos)
        return f;
    if (y < m && m < d)
        f.order = DateOrder::YearMonthDay;
    else if (m < d && d < y)
        f.order = DateOrder::MonthDayYear;
    char separator = 0;
    bool blank = false;
    // The scan starts at the first date letter and stops at the first character that is neither a
    // pattern letter nor a blank; that character is the separator. A blank is used only when no
    // such character is found. "dd MM yyyy" gives ' ', and a pattern with neither gives '.'.
    for (size_t i = std::min({d, m, y}); i < pattern.size() && !separator; ++i) {
        const char c = pattern[i];
        if (c == ' ')
            blank = true;
        else if (c != 'd' && c != 'M' && c != 'y')
            separator = c;
    }
    f.separator = separator ? separator : blank ? ' ' : '.';
    return f;
}

std::string BirthdayText(int day, int month, int year, const DateEntryFormat& format)
{
    char buf[32];
    const char s = format.separator;
    switch (format.order) {
    // Fields are zero padded: day 5, month 3, year 2005 with '.' give "05.03.2005".
    case DateOrder::DayMonthYear: std::snprintf(buf, sizeof buf, "%02d%c%02d%c%04d", day, s, month, s, year); break;
    case DateOrder::MonthDayYear: std::snprintf(buf, sizeof buf, "%02d%c%02d%c%04d", month, s, day, s, year); break;
    case DateOrder::YearMonthDay: std::snprintf(buf, sizeof buf, "%04d%c%02d%c%02d", year, s, month, s, day); break;
    }
    return buf;
}

bool ParseBirthdayText(std::string_view text, const DateEntryFormat& format, int& day, int& month, int& year)
{
    int parts[3] = {};
    size_t digits[3] = {};
    size_t part = 0;
    char separator = 0;
    // Each part takes up to four digits. A non-digit ends a part and must be the same character
    // every time. An empty part, a third separator or a fifth digit rejects the text.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (digits[part] == 4)
                return false;
            parts[part] = parts[part] * 10 + (c - '0');
            ++digits[part];
        } else {
            if (digits[part] == 0 || part == 2 || (separator && c != separator))
                return false;
            separator = c;
            ++part;
        }
    }
    // Exactly three parts are needed, and the year, wherever it stands, must have four digits:
    // "5.3.2005" passes, but "05.03.05" does not.
    if (part != 2 || digits[2] == 0)
        return false;
    int d = 0, m = 0, y = 0;
    size_t yDigits = 0;
    switch (format.order) {
    case DateOrder::DayMonthYear: d = parts[0], m = parts[1], y = parts[2], yDigits = digits[2]; break;
    case DateOrder::MonthDayYear: m = parts[0], d = parts[1], y = parts[2], yDigits = digits[2]; break;
    case DateOrder::YearMonthDay: y = parts[0], m = parts[1], d = parts[2], yDigits = digits[0]; break;
    }
    if (yDigits != 4 || m < 1 || m > 12 || d < 1 || y < 1)
        return false;
    // February allows 29 in this table; the leap test below then rejects the 29th outside leap
    // years. So "29.02.1900" fails and "29.02.2000" passes.
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (d > kDays[m - 1] || (m == 2 && d == 29 && !leap))
        return false;
    day = d, month = m, year = y;
    return true;
}

std::string BadMailAddressText()
{
    return Cp("Неверный почтовый адрес: должно быть user@example.com");
}

int FirstLive(const std::vector<BookRecord>& records)
{
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].IsLive())
            return static_cast<int>(i);
    // With no live record this returns 0; Show still shows the empty state because AnyLive is
    // false.
    return 0;
}

int LastLive(const std::vector<BookRecord>& records)
{
    for (size_t i = records.size(); i-- > 0;)
        if (records[i].IsLive())
            return static_cast<int>(i);
    // With no live record this is size minus one, which is -1 for an empty vector; Show turns both
    // into the empty state.
    return static_cast<int>(records.size()) - 1;
}

int NextLive(const std::vector<BookRecord>& records, int i)
{
    for (size_t k = i < 0 ? 0 : static_cast<size_t>(i) + 1; k < records.size(); ++k)
        if (records[k].IsLive())
            return static_cast<int>(k);
    // With no live record after i, i itself is returned, so Next on the last live record shows
    // that record again.
    return i;
}

int PreviousLive(const std::vector<BookRecord>& records, int i)
{
    // end is clamped to the vector's size, so an index past the end searches down from the last
    // record.
    const size_t end = i < 0 ? 0 : std::min(static_cast<size_t>(i), records.size());
    for (size_t k = end; k-- > 0;)
        if (records[k].IsLive())
            return static_cast<int>(k);
    return i;
}

bool AnyLive(const std::vector<BookRecord>& records)
{
    for (const auto& r : records)
        if (r.IsLive())
            return true;
    return false;
}

// ---- RecordEditor -------------------------------------------------------------

RecordEditor::RecordEditor(CCorvaneDoc& doc, BookGroup& group, int index, int mode) : doc_(doc), group_(group)
{
    // An index outside the vector, or one naming a deleted record, falls back to the first live
    // record.
    const auto& records = group_.records;
    const bool usable =
        index >= 0 && static_cast<size_t>(index) < records.size() && records[static_cast<size_t>(index)].IsLive();
    Show(usable ? index : FirstLive(records));
    // A mode equal to one of the four kinds adds a record of that kind at once. The texts Show
    // just produced are passed as the typed texts. Any other value only shows the record.
    if (mode == static_cast<int>(RecordKind::Person) || mode == static_cast<int>(RecordKind::Company)
        || mode == static_cast<int>(RecordKind::Note) || mode == static_cast<int>(RecordKind::Link))
        Add(static_cast<RecordKind>(mode), view_.texts);
}

bool RecordEditor::HasCurrentRecord() const
{
    // The view must not be empty, and index_ must name a live record inside the vector.
    return !view_.empty && index_ >= 0 && static_cast<size_t>(index_) < group_.records.size()
           && group_.records[static_cast<size_t>(index_)].IsLive();
}

void RecordEditor::Store(const EditorTexts& typed)
{
    // Only the record on the screen takes the texts: in the empty state the
    // fields belong to no record.
    if (!HasCurrentRecord())
        return;
    // The edit runs inside doc_.ChangeRecords. r.modified is set on every store, whether or not a
    // text differs.
    doc_.ChangeRecords(&group_, [&] {
        BookRecord& r = group_.records[static_cast<size_t>(index_)];
        TextsToRecord(typed, r);
        r.modified = NowLocal();
    });
}

void RecordEditor::First(const EditorTexts& typed)
{
    Store(typed);
    // Each move stores the typed texts into the current record first, so leaving a record keeps
    // what was typed.
    Show(FirstLive(group_.records));
}

void RecordEditor::Previous(const EditorTexts& typed)
{
    Store(typed);
    Show(PreviousLive(group_.records, index_));
}

void RecordEditor::Next(const EditorTexts& typed)
{
    Store(typed);
    Show(NextLive(group_.records, index_));
}

void RecordEditor::Last(const EditorTexts& typed)
{
    Store(typed);
    Show(LastLive(group_.records));
}

void RecordEditor::Add(RecordKind kind, const EditorTexts& typed)
{
    Store(typed);
    // The root's records are never stored and an RTF group shows none: a
    // record added there would be lost.
    if (group_.type != GroupType::Root && group_.type != GroupType::RtfNote && group_.parent != nullptr) {
        // The new record gets an id from doc_.NextId and equal created and modified times. A note
        // also gets a subject built from its creation time.
        doc_.ChangeRecords(&group_, [&] {
            BookRecord r;
            r.kind = kind;
            r.created = NowLocal();
            r.modified = r.created;
            r.id = doc_.NextId();
            if (kind == RecordKind::Note)
                r.heading = NoteSubject(r.created);
            group_.records.push_back(std::move(r));
        });
    }
    // Runs even when the group took no record; the group's last live record is then shown.
    Show(LastLive(group_.records));
    // A note's Info field takes the focus, its subject being filled already.
    if (!view_.empty && view_.kind == RecordKind::Note)
        view_.focus = EditorField::Info;
}

bool RecordEditor::DeleteCurrent(bool remNote, TreeQuestions& questions)
{
    if (!HasCurrentRecord())
        return false;
    if (remNote) {
        Question q;
        q.text = Str(IDS_DELETE_RECORD);
        q.buttons = QuestionButtons::YesNoCancel;
        // Any answer but Yes, Cancel included, leaves the record as it is.
        if (questions.Ask(q) != Answer::Yes)
            return false;
    }
    auto& records = group_.records;
    const int deleted = index_;
    // wasLast and next are taken before the record is marked deleted, because afterwards LastLive
    // would no longer return the deleted index. Deleting the last live record shows the new last
    // one; deleting any other shows the next live record.
    const bool wasLast = deleted == LastLive(records);
    const int next = wasLast ? -1 : NextLive(records, deleted);
    doc_.ChangeRecords(&group_, [&] { records[static_cast<size_t>(deleted)].deleted = 1; });
    Show(wasLast ? LastLive(records) : next);
    return true;
}

void RecordEditor::FlagEmptyRecords()
{
    bool any = false;
    for (const auto& r : group_.records)
        any = any || (r.IsLive() && IsEmptyRecord(r));
    if (!any)
        return;
    // The empty live records are all marked deleted within one ChangeRecords call, made only when
    // at least one exists.
    doc_.ChangeRecords(&group_, [&] {
        for (auto& r : group_.records)
            if (r.IsLive() && IsEmptyRecord(r))
                r.deleted = 1;
    });
}

int32_t RecordEditor::Close(const EditorTexts& typed)
{
    // The typed texts are stored before empty records are flagged, so that
    // a record typed into and then left with Cancel keeps its texts.
    Store(typed);
    FlagEmptyRecords();
    // The document is marked modified on every close, even with no change made.
    doc_.SetModified(true);
    const auto& records = group_.records;
    // With no record shown, the sentinel kFirstRow is returned; otherwise the shown record's id.
    if (!HasCurrentRecord())
        return kFirstRow;
    return records[static_cast<size_t>(index_)].id;
}

CapitalResult RecordEditor::Capitalize(EditorField field, const std::string& text) const
{
    // With nothing shown there is no kind to decide by, so a default CapitalResult is returned.
    if (view_.empty)
        return {};
    return AutoCapital(field, view_.kind, text);
}

void RecordEditor::Show(int index)
{
    const auto& records = group_.records;
    index_ = index;
    EditorView v;
    v.index = index;
    v.visible.fill(true);
    v.headingCaption = Cp("Фамилия:");
    v.nameCaption = Cp("Имя:");
    v.mobileCaption = Cp("Мобильный:");
    v.infoCaption = Cp("Информация:");

    // The empty state: no live record, or an index outside the vector. view_ keeps only the
    // default captions and flags, with empty set.
    if (!AnyLive(records) || index < 0 || static_cast<size_t>(index) >= records.size()) {
        v.empty = true;
        v.status = Cp("Нет записей для просмотра");
        v.windowCaption = Cp("Управление записями...");
        view_ = std::move(v);
        return;
    }

    const BookRecord& r = records[static_cast<size_t>(index)];
    v.empty = false;
    v.kind = r.kind;
    v.texts = RecordToTexts(r);
    v.canDelete = v.canProperties = true;
    // On the first live record First and Previous are disabled, and on the last live record Next
    // and Last are.
    v.canFirst = v.canPrevious = index != FirstLive(records);
    v.canNext = v.canLast = index != LastLive(records);

    using Fields = std::initializer_list<EditorField>;
    using Buttons = std::initializer_list<EditorButton>;
    // enable switches on only the listed fields and buttons; the rest keep EditorView's defaults.
    auto enable = [&v](Fields fields, Buttons buttons) {
        for (auto f : fields)
            v.enabled[F(f)] = true;
        for (auto b : buttons)
            v.buttonEnabled[B(b)] = true;
    };
    const char* kindCaption = "";
    switch (r.kind) {
    case RecordKind::Company:
        v.nameCaption = Cp("Адрес:");
        v.headingCaption = Cp("Организация:");
        v.mobileCaption = Cp("Факс:");
        enable({EditorField::Heading, EditorField::Name, EditorField::Phone, EditorField::Info, EditorField::Mobile,
                EditorField::Email, EditorField::Internet, EditorField::Icq},
               {EditorButton::Dial, EditorButton::Mail, EditorButton::Web, EditorButton::Icq});
        kindCaption = " (организация)";
        break;
    case RecordKind::Note:
        v.noteLayout = true;
        // A note shows only the Heading and Info fields; every other field is hidden.
        v.visible.fill(false);
        v.visible[F(EditorField::Heading)] = v.visible[F(EditorField::Info)] = true;
        v.nameCaption = Cp("Информация:");
        v.headingCaption = Cp("Тема:");
        enable({EditorField::Heading, EditorField::Info}, {});
        kindCaption = " (заметка)";
        break;
    case RecordKind::Link:
        v.headingCaption = Cp("Название:");
        enable({EditorField::Heading, EditorField::Info, EditorField::Internet}, {EditorButton::Web});
        kindCaption = " (ссылка)";
        break;
    case RecordKind::Person:
    // A Person, and any value outside the four kinds, enables every field and button; only a
    // Person gets a kind in the caption.
    default:
        v.enabled.fill(true);
        v.buttonEnabled.fill(true);
        if (r.kind == RecordKind::Person)
            kindCaption = " (человек)";
        break;
    }
    v.windowCaption = Cp("Управление записями") + Cp(kindCaption) + "...";

    size_t deletedCount = 0;
    // Every record that is not live counts as deleted.
    for (const auto& x : records)
        deletedCount += x.IsLive() ? 0 : 1;
    // Example: index 2 in a group of five records, one of them deleted, with live neighbours at 1
    // and 4, shows record 3 of 5, 1 deleted, then 1 and 4. The neighbour numbers are 0-based
    // indices, and show the current index when there is no neighbour in that direction.
    const std::string format = Cp("Запись: %d из %zu (Удаленных записей: %zu) Пред. - %d, След. - %d");
    char status[200];
    std::snprintf(status, sizeof status, format.c_str(), index + 1, records.size(), deletedCount,
                  PreviousLive(records, index), NextLive(records, index));
    v.status = status;
    view_ = std::move(v);
}

} // namespace corvane
