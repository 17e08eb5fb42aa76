/*
 * Checks the semicolon-separated CSV exchange of address-book groups: building export text,
 * quoting and splitting fields, reading records that span lines, file round trips, detecting text
 * encodings, error codes and report messages, and the command-line tool. Most tests fill a group
 * with FillPeople, so expected rows follow its record order. Tests that compare timestamps install
 * a FixedClock through ScopedClock before any record is imported. Source strings are UTF-8 and go
 * through Cp wherever the code under test works in Windows-1251 bytes; Cp1251ToUtf8 turns reports
 * back into readable failure output.
 */
#include "book/bookfile.h"
#include "base/text.h"
#include "exchange/csv.h"
#include "exchange/html.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace corvane;
using corvane::test::AddGroup;
using corvane::test::AddRecord;
using corvane::test::ReadFile;
using corvane::test::RunCommand;
using corvane::test::TempDir;
using corvane::test::WriteFile;

namespace {

// The time the installed FixedClock returns; every imported record must carry it as both its
// created and its modified time.
const SystemTime kNow = MakeTime(2007, 8, 9, 10, 11, 12);

// Export writes this header when options.russian is false: ten names in CsvColumn order, ended by
// CRLF. It is plain ASCII, so tests add it to Cp output without converting it.
const char* const kEnglishHeader = "First Name;Middle Name;Last Name;E-mail Address;Home Street;Home Phone;"
                                   "Mobile Phone;Personal Web Page;ICQ UIN;Business Phone\r\n";
// The Russian header is UTF-8 in the source, so every comparison wraps it in Cp.
const char* const kRussianHeader = "Имя;Отчество;Фамилия;Адрес электронной почты;Домашний адрес;Домашний телефон;"
                                   "Сотовый телефон;Личная Web-страница;ICQ UIN;Служебный телефон\r\n";

// Persons with every value, with texts that need quoting, without an e-mail
// address; and records that are never exported.
BookGroup* FillPeople(CCorvaneDoc& doc)
{
    // Of the seven records, only Ivan, Anna and Sidorov are live persons and get exported, in that
    // order. Ivan's surname holds ";" and his name holds quotes, Anna has no extra values at all,
    // and Sidorov's name holds CRLF.
    BookGroup* g = AddGroup(doc, nullptr, "Люди");
    BookRecord& ivan = AddRecord(doc, g, RecordKind::Person, "Иванов; младший", "Иван \"Ваня\"");
    ivan.phone = "+7 495 1";
    ExtraValues v;
    v[ExtraMiddleName] = Cp("Петрович");
    v[ExtraMobile] = "8-900";
    v[ExtraIcq] = "12345";
    v[ExtraInternet] = "ivanov.example";
    v[ExtraEmail] = "ivan@example.org";
    v[ExtraPager] = "777";
    v[ExtraWorkAddress] = Cp("ул. Мира");
    v[ExtraHomeAddress] = Cp("ул. Лесная, 2");
    v[ExtraBirthday] = "01.01.1970";
    v[ExtraWorkPhone] = "+7 495 2";
    // Pager, work address and birthday have no CSV column, and neither does info, so a round trip
    // brings them back empty.
    ivan.extra = JoinExtra(v);
    ivan.info = Cp("инфо");
    // The company gets the same full extra values as Ivan, so only its kind keeps it out of the
    // export.
    AddRecord(doc, g, RecordKind::Company, "ООО Вектор", "Москва").extra = JoinExtra(v);
    AddRecord(doc, g, RecordKind::Note, "Заметка");
    AddRecord(doc, g, RecordKind::Link, "Ссылка").info = "http://example.org";
    BookRecord& gone = AddRecord(doc, g, RecordKind::Person, "Удалённый", "Пётр");
    gone.extra = JoinExtra(v);
    gone.deleted = 1;
    AddRecord(doc, g, RecordKind::Person, "Петрова", "Анна");
    BookRecord& sid = AddRecord(doc, g, RecordKind::Person, "Сидоров", "Строка1\r\nСтрока2");
    ExtraValues s;
    s[ExtraEmail] = "s@example.org";
    sid.extra = JoinExtra(s);
    return g;
}

// Uses the same filter as export with default options (not deleted, kind Person) and keeps group
// order. The round-trip test pairs export and import by this index.
std::vector<const BookRecord*> LivePersons(const BookGroup& g)
{
    std::vector<const BookRecord*> out;
    for (const auto& r : g.records)
        if (!r.deleted && r.kind == RecordKind::Person)
            out.push_back(&r);
    return out;
}

TEST(CsvExport, WritesTheLivePersonsUnderTheHeaderOfEitherLanguage)
{
    CCorvaneDoc doc;
    const BookGroup* g = FillPeople(doc);
    // Default options leave Home Street off, so Ivan's fifth field is empty here. A row always has
    // ten fields (nine separators), even when every value is empty.
    const std::string rows = Cp("\"Иван \"\"Ваня\"\"\";Петрович;\"Иванов; младший\";ivan@example.org;;+7 495 1;8-900;"
                                "ivanov.example;12345;+7 495 2\r\n"
                                "Анна;;Петрова;;;;;;;\r\n"
                                "\"Строка1\r\nСтрока2\";;Сидоров;s@example.org;;;;;;\r\n");
    for (bool russian : {false, true}) {
        CsvOptions options;
        options.russian = russian;
        // Starting at -1 shows that BuildCsv really writes the count.
        int count = -1;
        // The header is chosen only by options.russian; the rows are the same in both languages.
        EXPECT_EQ(BuildCsv(*g, options, count), Cp(russian ? kRussianHeader : kEnglishHeader) + rows);
        EXPECT_EQ(count, 3);
    }
}

TEST(CsvExport, FieldChoicesAndTheEmailOption)
{
    CCorvaneDoc doc;
    const BookGroup* g = FillPeople(doc);
    struct Case {
        const char* name;
        std::array<bool, CsvColumnCount> fields;
        bool emailOnly;
        const char* rows;
        int count;
    };
    // The header is written whatever the fields are. A column that is off still takes its place in
    // every row as an empty field, so the "no field" case gives three lines of nine semicolons.
    const Case cases[] = {
        {"all fields",
         {true, true, true, true, true, true, true, true, true, true},
         false,
         "\"Иван \"\"Ваня\"\"\";Петрович;\"Иванов; младший\";ivan@example.org;ул. Лесная, 2;+7 495 1;8-900;"
         "ivanov.example;12345;+7 495 "
         "2\r\nАнна;;Петрова;;;;;;;\r\n\"Строка1\r\nСтрока2\";;Сидоров;s@example.org;;;;;;\r\n",
         3},
        {"surname and e-mail",
         {false, false, true, true, false, false, false, false, false, false},
         false,
         ";;\"Иванов; младший\";ivan@example.org;;;;;;\r\n;;Петрова;;;;;;;\r\n;;Сидоров;s@example.org;;;;;;\r\n",
         3},
        {"no field", {}, false, ";;;;;;;;;\r\n;;;;;;;;;\r\n;;;;;;;;;\r\n", 3},
        // Persons without an e-mail address are neither written nor counted,
        // whether the e-mail column is chosen or not.
        {"e-mail only",
         {true, false, false, false, false, false, false, false, false, false},
         true,
         "\"Иван \"\"Ваня\"\"\";;;;;;;;;\r\n\"Строка1\r\nСтрока2\";;;;;;;;;\r\n",
         2},
    };
    for (const auto& c : cases) {
        CsvOptions options;
        options.fields = c.fields;
        options.emailOnly = c.emailOnly;
        int count = -1;
        EXPECT_EQ(BuildCsv(*g, options, count), kEnglishHeader + Cp(c.rows)) << c.name;
        EXPECT_EQ(count, c.count) << c.name;
    }
}

TEST(CsvFormat, QuotingAndSplitting)
{
    // A value gets quotes only when it holds ";", a quote, CR or LF, and quotes inside it are
    // doubled. For example, say "hi" becomes "say ""hi""". Commas and apostrophes never cause
    // quoting, and an empty value stays empty.
    const std::pair<const char*, const char*> quoted[] = {
        {"", ""},
        {"plain", "plain"},
        {"a;b", "\"a;b\""},
        {";", "\";\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"lf\nonly", "\"lf\nonly\""},
        {"'single' , comma", "'single' , comma"},
    };
    for (const auto& [value, field] : quoted) {
        EXPECT_EQ(CsvQuote(value), field) << value;
        // Every written field reads back as its value.
        EXPECT_EQ(SplitCsvLine(std::string("x;") + field + ";y"), (std::vector<std::string> {"x", value, "y"}))
            << value;
    }

    using V = std::vector<std::string>;
    // A trailing CRLF or LF is dropped, and an empty line is one empty field. When an opening
    // quote is never closed, the line falls back to the one-line rule, so a;"b;c gives a and b;c.
    const std::pair<const char*, V> lines[] = {
        {"a;b;c", V {"a", "b", "c"}},
        {"a;;", V {"a", "", ""}},
        {";", V {"", ""}},
        {"", V {""}},
        {"\"a;b\";c", V {"a;b", "c"}},
        {"\"x\"\"y\";z", V {"x\"y", "z"}},
        {"\"\"", V {""}},
        {"a\"\"b;c", V {"a\"b", "c"}}, // a doubled quote stands for one anywhere
        {"a;b\r\n", V {"a", "b"}},
        {"a;b\n", V {"a", "b"}},
        {"\"unterminated;x", V {"unterminated;x"}},
        {"a;\"b;c", V {"a", "b;c"}}, // a quote never closed: the one-line rule
    };
    for (const auto& [line, fields] : lines)
        EXPECT_EQ(SplitCsvLine(line), fields) << line;

    // The rule for one line on its own: ";" splits only after an even number
    // of quotes on the line.
    const std::pair<const char*, V> simple[] = {
        {"a;b", V {"a", "b"}},
        {"\"a;b\";c", V {"a;b", "c"}},
        {"\"x\"\"y\";z", V {"x\"y", "z"}},
        {"\"open;x;y", V {"open;x;y"}},
        {"a;\"b\"c;d", V {"a", "b\"c", "d"}},
        {"", V {""}},
        {"\"", V {""}},
    };
    // Traced examples: in "open;x;y only one quote comes before each ";", so nothing splits. A
    // lone quote gives one empty field.
    for (const auto& [line, fields] : simple)
        EXPECT_EQ(SplitCsvLineSimply(line), fields) << line;
}

TEST(CsvFormat, QuotedFieldsMaySpanLinesAndEmptyLinesAreSeen)
{
    // The first record covers three physical lines, because the quote opened before a closes after
    // b. The blank line after d;e is reported through empty=true instead of being skipped. The
    // last line ends with LF alone.
    const std::string data = "\"a\r\n\r\nb\";c\r\nd;e\r\n\r\nf\n";
    size_t pos = 0;
    std::vector<std::string> fields;
    bool empty = false;
    // Each call moves pos past the record and its line end, and returns false once the data is
    // used up.
    ASSERT_TRUE(ReadCsvRecord(data, pos, fields, empty));
    EXPECT_FALSE(empty);
    EXPECT_EQ(fields, (std::vector<std::string> {"a\r\n\r\nb", "c"}));
    ASSERT_TRUE(ReadCsvRecord(data, pos, fields, empty));
    EXPECT_EQ(fields, (std::vector<std::string> {"d", "e"}));
    ASSERT_TRUE(ReadCsvRecord(data, pos, fields, empty));
    EXPECT_TRUE(empty);
    ASSERT_TRUE(ReadCsvRecord(data, pos, fields, empty));
    EXPECT_EQ(fields, (std::vector<std::string> {"f"}));
    EXPECT_FALSE(ReadCsvRecord(data, pos, fields, empty));
}

// A quote that is never closed does not make one record of the rest of the
// file: its record is read as one line, and every later line is a record.
TEST(CsvFormat, AStrayQuoteEndsWithItsLine)
{
    using V = std::vector<std::string>;
    // The quote in the first record closes on the next line, so that record keeps its line break.
    // Ann's quote is never closed: only an even number of quotes follows it (O""Brien has two). So
    // her record is read as one line under the one-line rule, and Bob, Carl and Dan each stay
    // their own record.
    const std::string data = "x;\"multi\r\nline\";y\r\nAnn;\"Lee; jr\r\nBob;Smith\r\nCarl;O\"\"Brien\r\nDan;Brown";
    const V expected[] = {V {"x", "multi\r\nline", "y"}, V {"Ann", "Lee; jr"}, V {"Bob", "Smith"},
                          V {"Carl", "O\"Brien"}, V {"Dan", "Brown"}};
    size_t pos = 0;
    std::vector<std::string> fields;
    bool empty = false;
    for (const V& want : expected) {
        ASSERT_TRUE(ReadCsvRecord(data, pos, fields, empty)) << want[0];
        EXPECT_FALSE(empty);
        EXPECT_EQ(fields, want);
    }
    EXPECT_FALSE(ReadCsvRecord(data, pos, fields, empty));
}

// The ten members a person keeps through an export and an import; the other
// members come back empty.
void ExpectSamePerson(const BookRecord& in, const BookRecord& out, const CsvOptions& options, const std::string& what)
{
    // SplitExtra makes the packed extra text indexable by Extra* keys. The kept lambda expects a
    // value back only when its column is chosen, because export writes unchosen columns empty and
    // import skips them.
    const ExtraValues a = SplitExtra(in.extra);
    const ExtraValues b = SplitExtra(out.extra);
    auto kept = [&](CsvColumn c, const std::string& v) { return options.fields[c] ? v : std::string(); };
    EXPECT_EQ(out.kind, RecordKind::Person) << what;
    EXPECT_EQ(out.name, kept(CsvFirstName, in.name)) << what;
    EXPECT_EQ(out.heading, kept(CsvLastName, in.heading)) << what;
    EXPECT_EQ(out.phone, kept(CsvHomePhone, in.phone)) << what;
    EXPECT_EQ(b[ExtraMiddleName], kept(CsvMiddleName, a[ExtraMiddleName])) << what;
    EXPECT_EQ(b[ExtraMobile], kept(CsvMobilePhone, a[ExtraMobile])) << what;
    EXPECT_EQ(b[ExtraIcq], kept(CsvIcq, a[ExtraIcq])) << what;
    EXPECT_EQ(b[ExtraInternet], kept(CsvWebPage, a[ExtraInternet])) << what;
    EXPECT_EQ(b[ExtraEmail], kept(CsvEmail, a[ExtraEmail])) << what;
    EXPECT_EQ(b[ExtraHomeAddress], kept(CsvHomeStreet, a[ExtraHomeAddress])) << what;
    EXPECT_EQ(b[ExtraWorkPhone], kept(CsvBusinessPhone, a[ExtraWorkPhone])) << what;
    // These members have no column, so they come back empty whatever fields are chosen.
    EXPECT_EQ(b[ExtraPager], "") << what;
    EXPECT_EQ(b[ExtraWorkAddress], "") << what;
    EXPECT_EQ(b[ExtraBirthday], "") << what;
    EXPECT_EQ(out.info, "") << what;
    // Imported records take both timestamps from the installed clock, not from the source records.
    EXPECT_EQ(out.created, kNow) << what;
    EXPECT_EQ(out.modified, kNow) << what;
}

TEST(CsvRoundTrip, ExportThenImportRecreatesTheTenMembersInBothLanguages)
{
    // The scoped clock makes every record created during this test carry kNow.
    FixedClock clock(kNow);
    ScopedClock use(clock);
    CCorvaneDoc source;
    const BookGroup* people = FillPeople(source);
    TempDir dir;
    for (bool russian : {false, true}) {
        // With all false, the default fields are used (Home Street off), so this loop covers both
        // the default field set and the full one.
        for (bool all : {false, true}) {
            const std::string what = std::string(russian ? "russian" : "english") + (all ? ", all fields" : "");
            CsvOptions options;
            options.russian = russian;
            if (all)
                options.SetAll(true);
            // Each pass writes the same file again, so a pass only sees its own export.
            const std::string file = dir.file("people.csv");
            const CsvResult out = ExportCsv(*people, file, options);
            ASSERT_TRUE(out.ok()) << Cp1251ToUtf8(out.message());
            EXPECT_EQ(out.count, 3);

            CCorvaneDoc target;
            BookGroup* g = AddGroup(target, nullptr, "Импорт");
            // This existing note makes the imported persons land after it, at indexes 1 and up.
            AddRecord(target, g, RecordKind::Note, "была");
            // Clearing the flag first lets IsModified show that the import itself marked the
            // document.
            target.SetModified(false);
            const int32_t idBefore = target.nextId;
            const CsvResult in = ImportCsv(target, *g, file, options);
            ASSERT_TRUE(in.ok()) << Cp1251ToUtf8(in.message());
            EXPECT_EQ(in.count, 3) << what;
            // in.russian reports the language found in the file's header; the same test on UTF-8
            // files shows it set while options.russian is false.
            EXPECT_EQ(in.russian, russian) << what;
            EXPECT_TRUE(target.IsModified());
            const auto persons = LivePersons(*people);
            ASSERT_EQ(g->records.size(), 1 + persons.size()) << what;
            for (size_t i = 0; i < persons.size(); ++i) {
                const BookRecord& r = g->records[1 + i];
                ExpectSamePerson(*persons[i], r, options, what + " #" + std::to_string(i));
                // New ids are consecutive and start one past the nextId read before the import.
                EXPECT_EQ(r.id, idBefore + 1 + static_cast<int32_t>(i)) << what;
            }
        }
    }
}

TEST(CsvImport, FieldBoxesThatAreOffLeaveTheMembersEmpty)
{
    FixedClock clock(kNow);
    ScopedClock use(clock);
    CCorvaneDoc doc;
    BookGroup* g = AddGroup(doc, nullptr, "g");
    CsvOptions options;
    // The file has all ten columns, but only Last Name and E-mail are on, so only heading and the
    // e-mail extra value are filled.
    options.SetAll(false);
    options.fields[CsvLastName] = true;
    options.fields[CsvEmail] = true;
    const std::string file = std::string(kEnglishHeader) + "Ann;M;Lee;a@x.example;Street;1;2;w.example;3;4\r\n";
    // ImportCsvData takes the text directly; the name "f.csv" is used only in the report.
    const CsvResult r = ImportCsvData(doc, *g, file, "f.csv", options);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(g->records.size(), 1u);
    const BookRecord& p = g->records[0];
    EXPECT_EQ(p.name, "");
    EXPECT_EQ(p.heading, "Lee");
    EXPECT_EQ(p.phone, "");
    ExtraValues expected;
    expected[ExtraEmail] = "a@x.example";
    EXPECT_EQ(p.extra, JoinExtra(expected));
}

TEST(CsvImport, HeaderLanguageAndColumns)
{
    struct Case {
        const char* name;
        const char* file; // UTF-8, converted to Windows-1251
        CsvStatus status;
        const char* message; // the start of it
        int count;
        // The first record is written as heading, name, phone and extra joined by "|"; line feeds
        // inside extra become "," so the record fits one line.
        const char* firstRecord; // heading|name|phone|extra, with "," for its line feeds
    };
    // Column names match without regard to case and may come in any order. Unknown columns such as
    // Заметки are ignored. The first-name column decides the language, and columns named in the
    // other language are skipped ("mixed names"). Short lines leave missing values empty. An empty
    // line ends the import. Line breaks inside an additional value are stored as a space ("1 2").
    // Only a whole field counts as a column name. A lone CR also ends a line. A file whose first
    // line is empty counts as an empty file.
    const Case cases[] = {
        {"lower-case english", "first name;LAST NAME;e-mail address\r\nAnn;Lee;a@x\r\n", CsvStatus::Ok,
         "Импорт записей из файла \"f.csv\" завершен!\nСделано записей: 1.\nФормат: англоязычный.", 1,
         "Lee|Ann||,,,,a@x,,,,,,"},
        {"russian in another order with unknown columns",
         "Заметки;ФАМИЛИЯ;имя;Служебный телефон;ICQ UIN\r\nx;Ли;Ан;5;77\r\n", CsvStatus::Ok,
         "Импорт записей из файла \"f.csv\" завершен!\nСделано записей: 1.\nФормат: русскоязычный.", 1,
         "Ли|Ан||,,77,,,,,,,5,"},
        // Names of the other language are not columns of this file.
        {"mixed names", "Имя;Last Name;Фамилия\r\nА;B;В\r\n", CsvStatus::Ok, "", 1, "В|А||,,,,,,,,,,"},
        {"short lines", "First Name;Last Name;Home Phone\r\nAnn\r\n;Lee\r\n", CsvStatus::Ok, "", 2, "|Ann||,,,,,,,,,,"},
        {"empty line ends the import", "First Name\r\nA\r\nB\r\n\r\nC\r\n", CsvStatus::Ok, "", 2, "|A||,,,,,,,,,,"},
        {"last line without line end", "First Name\r\nA\r\nB", CsvStatus::Ok, "", 2, "|A||,,,,,,,,,,"},
        {"header only", "First Name;Last Name\r\n", CsvStatus::Ok, "", 0, ""},
        {"line breaks in additional values", "First Name;Home Street\r\nA;\"1\r\n2\"\r\n", CsvStatus::Ok, "", 1,
         "|A||,,,,,,,1 2,,,"},
        {"both first-name columns", "First Name;Имя\r\nA;Б\r\n", CsvStatus::DuplicateFirstName,
         "Обнаружено дублирование полей (Имя)! Импорт данных невозможен!", 0, ""},
        {"no first-name column", "Name;Фамилия\r\nA;Б\r\n", CsvStatus::NoFirstName,
         "Не найдено поле \"Имя\" (First Name)! Импорт невозможен!", 0, ""},
        {"a first name that is only part of a field", "First Names;Имя и фамилия\r\n", CsvStatus::NoFirstName, "", 0,
         ""},
        {"a stray quote before good lines", "First Name;Last Name\r\n\"Ann;Lee\r\nBob;Smith\r\nCarl;Jones\r\nDan\r\n",
         CsvStatus::Ok, "", 4, "|Ann;Lee||,,,,,,,,,,"},
        {"a stray quote in a later column", "First Name;Last Name\r\nAnn;\"Lee\r\nBob;Smith\r\n", CsvStatus::Ok, "", 2,
         "Lee|Ann||,,,,,,,,,,"},
        {"carriage returns alone end the lines", "First Name;Last Name\rAnn;Lee\rBob;Smith\r", CsvStatus::Ok, "", 2,
         "Lee|Ann||,,,,,,,,,,"},
        {"carriage returns alone, an empty line ends", "First Name\rA\r\rB\r", CsvStatus::Ok, "", 1, "|A||,,,,,,,,,,"},
        {"empty file", "", CsvStatus::EmptyFile, "Файл не содержит данных для импорта!", 0, ""},
        {"empty first line", "\r\nFirst Name\r\nA\r\n", CsvStatus::EmptyFile, "Файл не содержит данных для импорта!", 0,
         ""},
    };
    FixedClock clock(kNow);
    ScopedClock use(clock);
    CsvOptions options;
    options.SetAll(true);
    for (const auto& c : cases) {
        CCorvaneDoc doc;
        BookGroup* g = AddGroup(doc, nullptr, "g");
        doc.SetModified(false);
        const CsvResult r = ImportCsvData(doc, *g, Cp(c.file), "f.csv", options);
        EXPECT_EQ(r.code(), c.status) << c.name;
        // Only the start of the message is compared; an empty expected message leaves it
        // unchecked.
        EXPECT_EQ(r.message().substr(0, Cp(c.message).size()), Cp(c.message)) << c.name;
        EXPECT_EQ(r.count, c.count) << c.name;
        ASSERT_EQ(g->records.size(), static_cast<size_t>(c.count)) << c.name;
        // The document is marked modified only when at least one record was added.
        EXPECT_EQ(doc.IsModified(), c.count > 0) << c.name;
        if (c.count > 0) {
            const BookRecord& p = g->records[0];
            std::string extra = p.extra;
            for (char& ch : extra)
                if (ch == '\n')
                    ch = ',';
            EXPECT_EQ(p.heading + "|" + p.name + "|" + p.phone + "|" + extra, Cp(c.firstRecord)) << c.name;
        }
    }
}

TEST(CsvImport, Utf8AndWindows1251FilesGiveTheSameRecords)
{
    // Ё and ё show that letters outside basic Cyrillic come through every encoding, and the quoted
    // surname shows that quoting still works after conversion.
    const std::string utf8 = "Имя;Фамилия;Адрес электронной почты\r\nЁжик;\"Туманов; Ёж\";ё@пример.рф\r\n"
                             "Ann;Lee;\r\n";
    const std::string cp1251 = Cp(utf8);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Builds UTF-16 with its byte order mark from the Windows-1251 text. Each code unit is split
    // into a low and a high byte, written in the order the endianness asks for.
    auto utf16 = [&](bool little) {
        std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
        for (char16_t c : Cp1251ToUtf16(cp1251)) {
            const char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>(c >> 8);
            out += little ? lo : hi;
            out += little ? hi : lo;
        }
        return out;
    };
    const Case cases[] = {
        {"windows-1251", cp1251},
        {"utf-8", utf8},
        {"utf-8 with byte order mark", "\xEF\xBB\xBF" + utf8},
        {"utf-16 little-endian with byte order mark", utf16(true)},
        {"utf-16 big-endian with byte order mark", utf16(false)},
    };
    FixedClock clock(kNow);
    ScopedClock use(clock);
    TempDir dir;
    for (const auto& c : cases) {
        WriteFile(dir.file("in.csv"), c.bytes);
        CCorvaneDoc doc;
        BookGroup* g = AddGroup(doc, nullptr, "g");
        CsvOptions options;
        // Default options are English, yet the file is read as Russian, because the language comes
        // from the header.
        const CsvResult r = ImportCsv(doc, *g, dir.file("in.csv"), options);
        ASSERT_TRUE(r.ok()) << c.name << ": " << Cp1251ToUtf8(r.message());
        EXPECT_TRUE(r.russian) << c.name;
        ASSERT_EQ(g->records.size(), 2u) << c.name;
        EXPECT_EQ(g->records[0].name, Cp("Ёжик")) << c.name;
        EXPECT_EQ(g->records[0].heading, Cp("Туманов; Ёж")) << c.name;
        EXPECT_EQ(g->records[0].Extra(ExtraEmail), Cp("ё@пример.рф")) << c.name;
        EXPECT_EQ(g->records[1].heading, "Lee") << c.name;
    }
    // A byte order mark alone is an empty file.
    CCorvaneDoc doc;
    BookGroup* g = AddGroup(doc, nullptr, "g");
    // Once the UTF-8 byte order mark is removed nothing is left, so this counts as an empty file
    // rather than a header without rows.
    EXPECT_EQ(ImportCsvData(doc, *g, "\xEF\xBB\xBF", "f.csv", {}).code(), CsvStatus::EmptyFile);
    // A Windows-1251 text whose bytes cannot be UTF-8 stays as it is.
    EXPECT_EQ(ImportedTextToCp1251(cp1251), cp1251);
    EXPECT_EQ(ImportedTextToCp1251("plain;ascii"), "plain;ascii");
}

TEST(CsvErrors, RtfGroupsFilesThatCannotBeOpenedAndMessages)
{
    CCorvaneDoc doc;
    BookGroup* people = FillPeople(doc);
    // RTF note groups are refused in both directions before any file is touched, so no output file
    // is created and no records are added.
    BookGroup* rtf = AddGroup(doc, nullptr, "RTF", GroupType::RtfNote);
    TempDir dir;
    WriteFile(dir.file("in.csv"), "First Name\r\nA\r\n");
    const std::string rtfMessage = Cp("Нльзя экспортировать/импортировать файл CSV для группы RTF!");
    CsvResult r = ExportCsv(*rtf, dir.file("out.csv"), {});
    EXPECT_EQ(r.code(), CsvStatus::RtfGroup);
    EXPECT_EQ(r.message(), rtfMessage);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.csv")));
    r = ImportCsv(doc, *rtf, dir.file("in.csv"), {});
    EXPECT_EQ(r.code(), CsvStatus::RtfGroup);
    EXPECT_EQ(r.message(), rtfMessage);
    EXPECT_TRUE(rtf->records.empty());

    // A path inside a directory that does not exist makes the export fail, and the report includes
    // the full path.
    r = ExportCsv(*people, dir.file("no/out.csv"), {});
    EXPECT_EQ(r.code(), CsvStatus::WriteFailed);
    EXPECT_NE(r.message().find(dir.file("no/out.csv")), std::string::npos) << Cp1251ToUtf8(r.message());
    const size_t before = people->records.size();
    r = ImportCsv(doc, *people, dir.file("missing.csv"), {});
    EXPECT_EQ(r.code(), CsvStatus::CannotOpen);
    EXPECT_FALSE(r.message().empty());
    // A directory and a device each fail to open, and the group's record count is unchanged by all
    // three attempts.
    r = ImportCsv(doc, *people, dir.path().string(), {}); // a folder
    EXPECT_EQ(r.code(), CsvStatus::CannotOpen);
    r = ImportCsv(doc, *people, "/dev/zero", {}); // a device is not taken for a folder
    EXPECT_EQ(r.code(), CsvStatus::CannotOpen);
    EXPECT_EQ(Cp1251ToUtf8(r.message()), "Не удалось прочитать файл \"/dev/zero\": это устройство, а не файл");
    EXPECT_EQ(people->records.size(), before);

    // The root keeps no records in a book file, and the trash takes none:
    // both are refused before the file is read, and nothing changes.
    BookGroup* trash = AddGroup(doc, nullptr, "Корзина", GroupType::Trash);
    doc.SetModified(false);
    // The root and the trash are refused both through the file path and through ImportCsvData, and
    // CanImportInto agrees. Since nothing is read, the document stays unmodified.
    for (BookGroup* g : {doc.Root(), trash}) {
        r = ImportCsv(doc, *g, dir.file("in.csv"), {});
        EXPECT_EQ(r.code(), CsvStatus::WrongGroup) << Cp1251ToUtf8(g->name);
        EXPECT_NE(Cp1251ToUtf8(r.message()).find("нельзя импортировать записи"), std::string::npos)
            << Cp1251ToUtf8(r.message());
        EXPECT_EQ(ImportCsvData(doc, *g, "First Name\r\nA\r\n", "f.csv", {}).code(), CsvStatus::WrongGroup);
        EXPECT_TRUE(g->records.empty());
        EXPECT_FALSE(CanImportInto(g));
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(CanImportInto(people));
    EXPECT_FALSE(CanImportInto(rtf));

    // The reports name the file and the count; a "%d" in the path stays.
    const std::string odd = dir.file("100%d.csv");
    r = ExportCsv(*people, odd, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.message(),
              Cp("Экспорт записей в файл \"" + odd + "\" завершен!\nСделано записей: 3.\nФормат: англоязычный."));
    CsvOptions russian;
    russian.russian = true;
    r = ExportCsv(*people, odd, russian);
    EXPECT_EQ(r.message(),
              Cp("Экспорт записей в файл \"" + odd + "\" завершен!\nСделано записей: 3.\nФормат: русскоязычный."));
    // This reads the Russian export written just above, so the default options still give a
    // Russian report. The three persons are appended to people.
    r = ImportCsv(doc, *people, odd, {});
    EXPECT_EQ(r.message(),
              Cp("Импорт записей из файла \"" + odd + "\" завершен!\nСделано записей: 3.\nФормат: русскоязычный."));

    // ".csv" is added only when the last path part has no extension; a dot in a directory name
    // does not count.
    EXPECT_EQ(CsvFileName("/a.b/people"), "/a.b/people.csv");
    EXPECT_EQ(CsvFileName("/a/people.txt"), "/a/people.txt");
}

// A reader no one here wrote: Python's csv module with ";" as the delimiter.
TEST(CsvExport, PythonsCsvModuleReadsTheFile)
{
    std::string out;
    // The test is skipped, not failed, when python3 or its csv and json modules cannot be run.
    if (RunCommand("python3 -c 'import csv, json' 2>&1", out) != 0)
        GTEST_SKIP() << "python3 is not available";
    CCorvaneDoc doc;
    const BookGroup* g = FillPeople(doc);
    TempDir dir;
    CsvOptions options;
    options.russian = true;
    options.SetAll(true);
    ASSERT_TRUE(ExportCsv(*g, dir.file("p.csv"), options).ok());
    // The script opens the file with newline='' so the CRLF inside Sidorov's quoted name reaches
    // the csv reader unchanged, and it reads the text as cp1251 to match the export.
    WriteFile(dir.file("read.py"), "import csv, json, sys\n"
                                   "with open(sys.argv[1], encoding='cp1251', newline='') as f:\n"
                                   "    rows = list(csv.reader(f, delimiter=';'))\n"
                                   "sys.stdout.write(json.dumps(rows, ensure_ascii=False))\n");
    ASSERT_EQ(RunCommand("python3 " + dir.file("read.py") + " " + dir.file("p.csv"), out), 0) << out;
    // The JSON holds the decoded values: Ivan's doubled quotes are single again, "ул. Лесная, 2"
    // keeps its comma as one field, and CRLF stays inside Sidorov's name.
    EXPECT_EQ(out, "[[\"Имя\", \"Отчество\", \"Фамилия\", \"Адрес электронной почты\", \"Домашний адрес\", "
                   "\"Домашний телефон\", \"Сотовый телефон\", \"Личная Web-страница\", \"ICQ UIN\", "
                   "\"Служебный телефон\"], "
                   "[\"Иван \\\"Ваня\\\"\", \"Петрович\", \"Иванов; младший\", \"ivan@example.org\", "
                   "\"ул. Лесная, 2\", \"+7 495 1\", \"8-900\", \"ivanov.example\", \"12345\", \"+7 495 2\"], "
                   "[\"Анна\", \"\", \"Петрова\", \"\", \"\", \"\", \"\", \"\", \"\", \"\"], "
                   "[\"Строка1\\r\\nСтрока2\", \"\", \"Сидоров\", \"s@example.org\", \"\", \"\", \"\", \"\", \"\", "
                   "\"\"]]");
}

TEST(CsvTool, ExportAndImportThroughCorvaneBook)
{
    TempDir dir;
    {
        CCorvaneDoc doc;
        FillPeople(doc);
        AddGroup(doc, nullptr, "Новые");
        // The book is saved in its own scope, so the tool below works only on the file.
        ASSERT_TRUE(SaveBook(doc, dir.file("b.cvb")).ok());
    }
    const std::string tool = std::string(CORVANE_BOOK_TOOL) + " ";
    const std::string book = dir.file("b.cvb") + " ";
    std::string out;
    // The group is named by its name. Because of --email-only, Anna is left out and the count is
    // 2. --fields keeps first name, last name and e-mail, and every other column is written empty.
    ASSERT_EQ(RunCommand(tool + "export-csv " + book + "Люди " + dir.file("p.csv") + " --russian --email-only"
                             + " --fields first,last,email",
                         out),
              0)
        << out;
    // The tool prints the report to standard output in UTF-8, with a trailing newline, so this is
    // compared without Cp.
    EXPECT_EQ(out, "Экспорт записей в файл \"" + dir.file("p.csv")
                       + "\" завершен!\nСделано записей: 2.\nФормат: русскоязычный.\n");
    EXPECT_EQ(ReadFile(dir.file("p.csv")),
              Cp(kRussianHeader)
                  + Cp("\"Иван \"\"Ваня\"\"\";;\"Иванов; младший\";ivan@example.org;;;;;;\r\n"
                       "\"Строка1\r\nСтрока2\";;Сидоров;s@example.org;;;;;;\r\n"));

    // The tool saves the book after importing; reloading it shows the two new records.
    ASSERT_EQ(RunCommand(tool + "import-csv " + book + "Новые " + dir.file("p.csv") + " --fields all", out), 0) << out;
    EXPECT_NE(out.find("Сделано записей: 2."), std::string::npos) << out;
    CCorvaneDoc saved;
    ASSERT_TRUE(LoadBook(dir.file("b.cvb"), saved).ok());
    BookGroup* g = nullptr;
    for (auto& c : saved.Root()->children)
        if (c->name == Cp("Новые"))
            g = c.get();
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->records.size(), 2u);
    EXPECT_EQ(g->records[0].heading, Cp("Иванов; младший"));
    EXPECT_EQ(g->records[1].name, Cp("Строка1\r\nСтрока2"));

    // Into the root: refused with the reason, and the book file is not touched.
    const std::string saved1 = ReadFile(dir.file("b.cvb"));
    // "/" names the root. The tool exits with 1 and prints the reason, and the book file keeps its
    // exact bytes.
    EXPECT_EQ(RunCommand(tool + "import-csv " + book + "/ " + dir.file("p.csv") + " 2>&1", out), 1);
    EXPECT_NE(out.find("В корневую группу книги нельзя импортировать записи"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(dir.file("b.cvb")), saved1);

    // A missing input file also gives exit code 1, while an unknown field name gives 2.
    EXPECT_EQ(RunCommand(tool + "import-csv " + book + "Новые " + dir.file("missing.csv") + " 2>&1", out), 1);
    EXPECT_EQ(RunCommand(tool + "export-csv " + book + "Люди " + dir.file("p.csv") + " --fields nonsense 2>&1", out),
              2);
}

} // namespace
