/*
 * Reads and writes ";"-separated address files with a ten-column header. Export goes through
 * BuildCsv: it writes the header in the chosen language, then one quoted line for each live person
 * of the group, and ExportCsv writes those bytes out and builds the report. Import goes through
 * ImportCsv or ImportCsvData. The bytes are converted to Windows-1251, and the header is read with
 * ReadCsvRecord. The header's first-name column fixes the language and maps each column to its
 * position. Each later record becomes a person, and all of them are appended in one document
 * change. kColumns and kExtraOf tie each CsvColumn to its header texts and to the record text or
 * additional value it fills.
 */
#include "exchange/csv.h"

#include "base/strings.h"
#include "base/text.h"
#include "exchange/html.h"
#include "platform/core/files.h"

#include <algorithm>

namespace corvane {
namespace {

// Indexed by CsvColumn, so the rows must stay in the enum's order; kExtraOf below follows the same
// order.
constexpr CsvColumnInfo kColumns[CsvColumnCount] = {
    {"First Name", "Имя", "Имя", "first"},
    {"Middle Name", "Отчество", "Отчество", "middle"},
    {"Last Name", "Фамилия", "Фамилия", "last"},
    {"E-mail Address", "Адрес электронной почты", "E-Mail", "email"},
    {"Home Street", "Домашний адрес", "Дом. адрес", "home-street"},
    {"Home Phone", "Домашний телефон", "Телефон", "home-phone"},
    {"Mobile Phone", "Сотовый телефон", "Мобильный тел.", "mobile"},
    {"Personal Web Page", "Личная Web-страница", "WWW", "web"},
    {"ICQ UIN", "ICQ UIN", "ICQ #", "icq"},
    {"Business Phone", "Служебный телефон", "Рабочий тел.", "business-phone"},
};

// The additional value each column maps to (-1: a main record text).
constexpr int kExtraOf[CsvColumnCount] = {
    -1, ExtraMiddleName, -1, ExtraEmail, ExtraHomeAddress, -1, ExtraMobile, ExtraInternet, ExtraIcq, ExtraWorkPhone,
};

// The texts are indexed by the enum after this function and must stay in its order; they are
// converted to Windows-1251 once, on first use.
const std::string& Message(int which)
{
    static const std::string texts[] = {
        Cp("Нльзя экспортировать/импортировать файл CSV для группы RTF!"),
        Cp("Файл не содержит данных для импорта!"),
        Cp("Не найдено поле \"Имя\" (First Name)! Импорт невозможен!"),
        Cp("Обнаружено дублирование полей (Имя)! Импорт данных невозможен!"),
        Cp("Экспорт записей в файл \"%s\" завершен!\nСделано записей: %d.\nФормат: англоязычный."),
        Cp("Экспорт записей в файл \"%s\" завершен!\nСделано записей: %d.\nФормат: русскоязычный."),
        Cp("Импорт записей из файла \"%s\" завершен!\nСделано записей: %d.\nФормат: англоязычный."),
        Cp("Импорт записей из файла \"%s\" завершен!\nСделано записей: %d.\nФормат: русскоязычный."),
    };
    return texts[which];
}
// Indices into Message; adding a text means adding its name here at the same position.
enum { kMsgRtf, kMsgEmpty, kMsgNoFirstName, kMsgDuplicate, kMsgExportEn, kMsgExportRu, kMsgImportEn, kMsgImportRu };

// The path is converted from the system encoding so that the whole message is Windows-1251.
std::string Report(int which, const std::string& path, int count)
{
    // The count first: a path may hold "%d" itself.
    return Format(Format(Message(which), count), SystemTextToCp1251(path));
}

// Only the status and message are set; count stays 0 and russian stays false.
CsvResult Failure(CsvStatus status, std::string message)
{
    CsvResult r;
    r.set_code(status);
    r.message() = std::move(message);
    return r;
}

// Why records cannot be imported into the group; Ok when they can.
CsvResult ImportRefusal(const BookGroup& group)
{
    // The rich-text check comes before CanImportInto so such a group always gets its own status
    // and message.
    if (group.type == GroupType::RtfNote)
        return Failure(CsvStatus::RtfGroup, Message(kMsgRtf));
    if (CanImportInto(&group))
        return {};
    // A refused group that is not the trash gets the root group's message.
    if (group.type == GroupType::Trash)
        return Failure(CsvStatus::WrongGroup, Cp("В корзину нельзя импортировать записи! Выберите другую группу."));
    return Failure(CsvStatus::WrongGroup, Cp("В корневую группу книги нельзя импортировать записи: книга не хранит "
                                             "в ней записей. Выберите другую группу."));
}

// pos must be below data.size(). A lone carriage return counts only at the very end of the data;
// one in mid-line followed by another character is kept as field text, so "a\rb" is one field.
bool IsLineEnd(std::string_view data, size_t pos)
{
    if (data[pos] == '\n')
        return true;
    return data[pos] == '\r' && (pos + 1 == data.size() || data[pos + 1] == '\n');
}

// Skips "\r\n", "\r" or "\n"; pos must be below data.size() on entry.
void SkipLineEnd(std::string_view data, size_t& pos)
{
    if (data[pos] == '\r')
        ++pos;
    if (pos < data.size() && data[pos] == '\n')
        ++pos;
}

// An additional value cannot hold a line break: the ten values are kept
// separated by line feeds.
std::string OneLine(const std::string& value)
{
    // A "\r\n" pair becomes one space, and so does each lone "\r" or "\n": "a\r\nb" gives "a b",
    // "a\n\nb" gives "a  b".
    std::string out;
    out.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Only first name, last name and home phone are main record texts, exactly the columns whose
// kExtraOf entry is -1, so the default branch never indexes with -1.
std::string ColumnValue(const BookRecord& r, const ExtraValues& extra, int column)
{
    switch (column) {
    case CsvFirstName: return r.name;
    case CsvLastName: return r.heading;
    case CsvHomePhone: return r.phone;
    default: return extra[kExtraOf[column]];
    }
}

// Every line gets all ten fields and ends with "\r\n", whatever line ends the records held.
void AppendLine(std::string& out, const std::array<std::string, CsvColumnCount>& fields)
{
    for (int i = 0; i < CsvColumnCount; ++i) {
        if (i)
            out += ';';
        out += CsvQuote(fields[i]);
    }
    out += "\r\n";
}

} // namespace

const CsvColumnInfo& CsvColumnDescription(CsvColumn column)
{
    // column must be below CsvColumnCount; there is no bounds check.
    return kColumns[column];
}

std::string CsvHeaderName(CsvColumn column, bool russian)
{
    // The Russian name is converted on each call; callers in a loop pay that each time.
    return russian ? Cp(kColumns[column].russianUtf8) : std::string(kColumns[column].english);
}

std::string CsvQuote(std::string_view field)
{
    // Fields without ";", a quote or a line break go out unchanged. Otherwise they are wrapped and
    // their quotes doubled: a;b becomes "a;b", and a"b becomes "a""b".
    if (field.find_first_of(";\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string out = "\"";
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

bool ReadCsvRecord(std::string_view data, size_t& pos, std::vector<std::string>& fields, bool& emptyLine)
{
    // Cleared first, so on false or an empty line the caller sees no fields.
    fields.clear();
    emptyLine = false;
    if (pos >= data.size())
        return false;
    // A line with nothing on it is reported through emptyLine with no fields; the importer treats
    // it as the end of the data.
    if (IsLineEnd(data, pos)) {
        emptyLine = true;
        SkipLineEnd(data, pos);
        return true;
    }
    // Kept for the fallback that rereads the whole record as one line when a quote never closes.
    const size_t start = pos;
    while (true) {
        std::string field;
        if (pos < data.size() && data[pos] == '"') {
            ++pos;
            bool closed = false;
            while (pos < data.size()) {
                const char c = data[pos];
                if (c == '"') {
                    // Inside quotes, "" is one quote and does not close the field; ";" and line
                    // breaks are kept as text.
                    if (pos + 1 < data.size() && data[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos; // the closing quote
                    closed = true;
                    break;
                }
                field += c;
                ++pos;
            }
            if (!closed) {
                // A stray quote, never closed: this record is one line after
                // all, and the lines after it are records of their own. (After
                // such a quote every run of quotes left in the data is of even
                // length, so no later field runs to the end again.)
                size_t end = start;
                // The line end is searched from the record's start, so the fallback covers every
                // field of the record, not only the unclosed one.
                while (end < data.size() && !IsLineEnd(data, end))
                    ++end;
                fields = SplitCsvLineSimply(data.substr(start, end - start));
                pos = end;
                if (pos < data.size())
                    SkipLineEnd(data, pos);
                return true;
            }
        }
        // Unquoted text (or whatever follows a closing quote) runs to the
        // next ";" or the end of the line; a doubled quote stands for one.
        while (pos < data.size() && data[pos] != ';' && !IsLineEnd(data, pos)) {
            // Text after a closing quote joins the same field: "ab"cd;x gives abcd and x.
            if (data[pos] == '"' && pos + 1 < data.size() && data[pos + 1] == '"')
                ++pos;
            field += data[pos++];
        }
        fields.push_back(std::move(field));
        // A trailing ";" still yields a final empty field: a; gives "a" and "".
        if (pos < data.size() && data[pos] == ';') {
            ++pos;
            continue;
        }
        if (pos < data.size())
            SkipLineEnd(data, pos);
        return true;
    }
}

std::vector<std::string> SplitCsvLine(std::string_view line)
{
    std::vector<std::string> fields;
    size_t pos = 0;
    bool empty = false;
    // An empty input or an empty line gives one empty field, so the result is never empty.
    if (!ReadCsvRecord(line, pos, fields, empty) || empty)
        fields.assign(1, std::string());
    return fields;
}

std::vector<std::string> SplitCsvLineSimply(std::string_view line)
{
    std::vector<std::string> fields;
    size_t quotes = 0;
    size_t start = 0;
    // The loop runs one past the end so the last field is flushed, and an empty line gives one
    // empty field. A ";" splits only when the quotes counted so far are even: "a;b";c gives a;b
    // and c.
    for (size_t i = 0; i <= line.size(); ++i) {
        if (i < line.size() && line[i] == '"')
            ++quotes;
        if (i < line.size() && (line[i] != ';' || quotes % 2 != 0))
            continue;
        std::string_view f = line.substr(start, i - start);
        if (!f.empty() && f.front() == '"') {
            f.remove_prefix(1);
            // Only a closing quote goes: a field whose quote was never
            // closed keeps its last character.
            if (!f.empty() && f.back() == '"')
                f.remove_suffix(1);
        }
        std::string value;
        value.reserve(f.size());
        // Runs after the outer quotes are removed, so "a""b" gives a"b.
        for (size_t k = 0; k < f.size(); ++k) {
            if (f[k] == '"' && k + 1 < f.size() && f[k + 1] == '"')
                ++k;
            value += f[k];
        }
        fields.push_back(std::move(value));
        start = i + 1;
    }
    return fields;
}

std::string ImportedTextToCp1251(std::string_view bytes)
{
    std::string text;
    // FF FE marks little-endian UTF-16 and FE FF big-endian; the mark itself is skipped by
    // starting at byte 2.
    if (bytes.size() >= 2 && (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF")) {
        const bool little = bytes[0] == '\xFF';
        std::u16string wide;
        wide.reserve(bytes.size() / 2);
        // A trailing odd byte cannot form a unit and is dropped.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            wide += static_cast<char16_t>(little ? (a | (b << 8)) : ((a << 8) | b));
        }
        text = Utf16ToCp1251(wide);
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = Utf8ToCp1251(bytes.substr(3));
    } else {
        // Pure ASCII is copied without checking UTF-8. Non-ASCII bytes that are not valid UTF-8
        // are taken as Windows-1251 unchanged.
        bool nonAscii = false;
        for (unsigned char c : bytes)
            if (c >= 0x80) {
                nonAscii = true;
                break;
            }
        text = nonAscii && IsValidUtf8(bytes) ? Utf8ToCp1251(bytes) : std::string(bytes);
    }
    // Lines ended by a carriage return alone.
    if (text.find('\r') != std::string::npos && text.find('\n') == std::string::npos)
        std::replace(text.begin(), text.end(), '\r', '\n');
    return text;
}

std::string BuildCsv(const BookGroup& group, const CsvOptions& options, int& count)
{
    count = 0;
    std::string out;
    out.reserve(256 + group.records.size() * 96);
    std::array<std::string, CsvColumnCount> line;
    // The header is written even when no person qualifies, so a count of 0 still yields a one-line
    // file.
    for (int i = 0; i < CsvColumnCount; ++i)
        line[i] = CsvHeaderName(static_cast<CsvColumn>(i), options.russian);
    AppendLine(out, line);
    for (const auto& r : group.records) {
        // Deleted records and records of other kinds are skipped.
        if (r.deleted || r.kind != RecordKind::Person)
            continue;
        const ExtraValues extra = SplitExtra(r.extra);
        // The filter looks at the stored e-mail even when the e-mail column is switched off.
        if (options.emailOnly && extra[ExtraEmail].empty())
            continue;
        for (int i = 0; i < CsvColumnCount; ++i)
            line[i] = options.fields[i] ? ColumnValue(r, extra, i) : std::string();
        AppendLine(out, line);
        ++count;
    }
    return out;
}

CsvResult ExportCsv(const BookGroup& group, const std::string& path, const CsvOptions& options)
{
    // Only rich-text groups are refused here; no CanImportInto check applies to export.
    if (group.type == GroupType::RtfNote)
        return Failure(CsvStatus::RtfGroup, Message(kMsgRtf));
    CsvResult result;
    // The count is filled before writing; on a write failure Failure returns a fresh result with
    // count 0.
    const std::string data = BuildCsv(group, options, result.count);
    if (!WriteOutputFile(path, data, result.message()))
        return Failure(CsvStatus::WriteFailed, result.message());
    result.russian = options.russian;
    result.message() = Report(options.russian ? kMsgExportRu : kMsgExportEn, path, result.count);
    return result;
}

CsvResult ImportCsv(CCorvaneDoc& doc, BookGroup& group, const std::string& path, const CsvOptions& options)
{
    // Checked before the file is read, so a refused group costs no disk access.
    if (CsvResult refused = ImportRefusal(group); !refused)
        return refused;
    std::string bytes;
    if (const auto read = platform::ReadWholeFile(path, bytes); !read)
        return Failure(CsvStatus::CannotOpen, read.message());
    return ImportCsvData(doc, group, bytes, path, options);
}

CsvResult ImportCsvData(CCorvaneDoc& doc, BookGroup& group, std::string_view bytes, const std::string& path,
                        const CsvOptions& options)
{
    // Repeated because this function can be called directly with bytes.
    if (CsvResult refused = ImportRefusal(group); !refused)
        return refused;
    const std::string data = ImportedTextToCp1251(bytes);
    size_t pos = 0;
    std::vector<std::string> fields;
    bool emptyLine = false;
    // The first record must be a non-empty header line.
    if (!ReadCsvRecord(data, pos, fields, emptyLine) || emptyLine)
        return Failure(CsvStatus::EmptyFile, Message(kMsgEmpty));

    // Header names match without regard to case, and the first matching column wins.
    auto find = [&](const std::string& name) {
        for (size_t i = 0; i < fields.size(); ++i)
            if (EqualsNoCase(fields[i], name))
                return static_cast<int>(i);
        return -1;
    };
    const int english = find(kColumns[CsvFirstName].english);
    const int russian = find(CsvHeaderName(CsvFirstName, true));
    // The language follows whichever first-name header is present; both together are refused
    // before anything is added.
    if (english < 0 && russian < 0)
        return Failure(CsvStatus::NoFirstName, Message(kMsgNoFirstName));
    if (english >= 0 && russian >= 0)
        return Failure(CsvStatus::DuplicateFirstName, Message(kMsgDuplicate));
    const bool isRussian = russian >= 0;
    // Columns absent from the header stay at -1 and import as empty.
    std::array<int, CsvColumnCount> index {};
    for (int i = 0; i < CsvColumnCount; ++i)
        index[i] = find(CsvHeaderName(static_cast<CsvColumn>(i), isRussian));

    // One time stamp serves every imported record as both created and modified.
    const SystemTime now = NowLocal();
    std::vector<BookRecord> added;
    // Reading stops at the first empty line, so lines after it are not imported.
    while (ReadCsvRecord(data, pos, fields, emptyLine) && !emptyLine) {
        auto value = [&](int column) -> std::string {
            const int i = index[column];
            // An unchecked column, a column missing from the header, or a line shorter than the
            // header all give an empty value.
            if (!options.fields[column] || i < 0 || static_cast<size_t>(i) >= fields.size())
                return {};
            return fields[static_cast<size_t>(i)];
        };
        BookRecord r;
        r.kind = RecordKind::Person;
        r.created = r.modified = now;
        r.name = value(CsvFirstName);
        r.heading = value(CsvLastName);
        r.phone = value(CsvHomePhone);
        ExtraValues extra;
        for (int c = 0; c < CsvColumnCount; ++c)
            if (kExtraOf[c] >= 0)
                extra[kExtraOf[c]] = OneLine(value(c));
        r.extra = JoinExtra(extra);
        added.push_back(std::move(r));
    }

    CsvResult result;
    result.russian = isRussian;
    result.count = static_cast<int>(added.size());
    // With no data lines the document is left untouched, and the result is still Ok with a count
    // of 0. Ids are taken inside the single change, one for each appended record.
    if (!added.empty()) {
        doc.ChangeRecords(&group, [&] {
            group.records.reserve(group.records.size() + added.size());
            for (auto& r : added) {
                r.id = doc.NextId();
                group.records.push_back(std::move(r));
            }
        });
    }
    result.message() = Report(isRussian ? kMsgImportRu : kMsgImportEn, path, result.count);
    return result;
}

std::string CsvFileName(const std::string& path)
{
    // A name with no extension gets ".csv": "book" becomes "book.csv".
    return AddDefaultExtension(path, "csv");
}

} // namespace corvane
