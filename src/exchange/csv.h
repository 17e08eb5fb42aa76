// Address files separated by ";" with a header of ten columns in English or
// Russian: export of the live persons of a group, import of one new person
// per line.
#pragma once

#include "base/outcome.h"
#include "book/document.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

// The ten columns, in file order.
enum CsvColumn : int {
    CsvFirstName = 0, // name
    CsvMiddleName = 1, // additional value "Отчество"
    CsvLastName = 2, // heading
    CsvEmail = 3, // "E-Mail"
    CsvHomeStreet = 4, // "Дом. адрес"
    CsvHomePhone = 5, // phone
    CsvMobilePhone = 6, // "Мобильный"
    CsvWebPage = 7, // "Internet-адрес"
    CsvIcq = 8, // "ICQ"
    CsvBusinessPhone = 9, // "Раб. телефон"
    CsvColumnCount = 10,
};

struct CsvColumnInfo {
    const char* english; // header names (the Russian one in UTF-8)
    const char* russianUtf8;
    const char* boxUtf8; // the dialog's field box
    const char* key; // short name for the command line
};
const CsvColumnInfo& CsvColumnDescription(CsvColumn column);
// Header name of a column, Windows-1251.
std::string CsvHeaderName(CsvColumn column, bool russian);

struct CsvOptions {
    // Columns taken over, by CsvColumn. Initially the records list's
    // columns: everything but the home address.
    std::array<bool, CsvColumnCount> fields {true, true, true, true, false, true, true, true, true, true};
    bool emailOnly = false; // export only persons with an e-mail address
    bool russian = false; // export with the Russian header names

    void SetAll(bool on) { fields.fill(on); }
};

enum class CsvStatus {
    Ok,
    RtfGroup, // a rich-text note group has no records to exchange
    WrongGroup, // import: the root or the trash cannot take imported records
    CannotOpen, // import: the file could not be read
    WriteFailed, // export: the file could not be created or written
    EmptyFile, // import: no header line
    NoFirstName, // import: neither "First Name" nor "Имя" in the header
    DuplicateFirstName, // import: both of them
};

// The message is for the dialog (Windows-1251): the report or the error.
struct CsvResult : Outcome<CsvStatus> {
    int count = 0; // records written or imported
    bool russian = false; // header language written or found
};

// One field as written: between double quotes (inner quotes doubled) when it
// holds ";", a double quote or a line break, otherwise as it is.
std::string CsvQuote(std::string_view field);

// Splits one record of a file into its fields. A field that starts with a
// double quote runs to the matching closing quote (a doubled quote inside
// stands for one); other fields run to the next ";". `pos` starts at the
// record and is left after its line end; a quoted field may span lines.
// A quote that is still open at the end of the data was a stray one: the
// record is then read again as one line (SplitCsvLineSimply) and the next
// record starts on the next line. Returns false at the end of the data.
bool ReadCsvRecord(std::string_view data, size_t& pos, std::vector<std::string>& fields, bool& emptyLine);
// Convenience for a single line.
std::vector<std::string> SplitCsvLine(std::string_view line);
// The rule for one line on its own: split at every ";" preceded by an even
// number of double quotes on the line; a field that starts with a double
// quote loses it and its closing quote; then every doubled quote becomes
// one.
std::vector<std::string> SplitCsvLineSimply(std::string_view line);

// The text of an imported file in Windows-1251: a file that starts with a
// UTF-16 byte order mark (either byte order) is read as UTF-16; one that
// starts with the UTF-8 byte order mark, or is valid UTF-8 holding non-ASCII
// text, is read as UTF-8; anything else is taken as Windows-1251. Lines
// ended by a carriage return alone (no line feed anywhere in the text) are
// given line feeds instead.
std::string ImportedTextToCp1251(std::string_view bytes);

// Export: the file's bytes for the live persons of `group`; `count` gets the
// number of persons written.
std::string BuildCsv(const BookGroup& group, const CsvOptions& options, int& count);
CsvResult ExportCsv(const BookGroup& group, const std::string& path, const CsvOptions& options);

// Import: appends one person per line of `path` to `group` (all with one
// time stamp, new ids from the document) and marks the document modified.
// A group that cannot take imported records (CanImportInto) is refused. On
// any error nothing is added.
CsvResult ImportCsv(CCorvaneDoc& doc, BookGroup& group, const std::string& path, const CsvOptions& options);
// The same from the file's bytes; `path` only names the file in the message.
CsvResult ImportCsvData(CCorvaneDoc& doc, BookGroup& group, std::string_view bytes, const std::string& path,
                        const CsvOptions& options);

// The file the dialog works on: ".csv" is appended when the name has no
// extension.
std::string CsvFileName(const std::string& path);

} // namespace corvane
