/*
 * Builds a group's HTML page and writes conversion output. The fixed Russian pieces are kept in
 * UTF-8 and converted once into Windows-1251 in Texts. BuildGroupHtml writes the head, an
 * information line and the table head. It then passes each record not marked deleted to
 * AppendRecord, numbered from 1, and ends with a mail link. ConvertGroup refuses the root, sends a
 * rich-text note group to WriteGroupRtf and any other group to WriteGroupHtml; both write through
 * WriteOutputFile.
 */
#include "exchange/html.h"

#include "base/text.h"
#include "platform/core/files.h"

#include <cstdio>

namespace corvane {
namespace {

// The fixed pieces of the page.
constexpr std::string_view kPageHead = "<html>\r\n<head>\r\n\r\n<title>";
// Declares the windows-1251 charset, the encoding that Cp gives every text on the page.
constexpr std::string_view kHeadEnd =
    "</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n\r\n"
    "<style type=\"text/css\">\r\n<!--\r\nbody {  font-family: Tahoma; font-size: 10pt;}\r\n"
    "td {  font-family: Tahoma; font-size: 10pt;}\r\n-->\r\n</style>\r\n</head>\r\n\r\n"
    "<body bgcolor=\"#FFFFFF\">";
// Four columns: the record number, then the three cells AppendCell writes for each record.
constexpr std::string_view kTableHeadUtf8 =
    "<br>\r\n<br>\r\n\r\n<table width=\"100%\" border=\"1\" bordercolorlight=\"#dddddd\" "
    "bordercolordark=\"#dddddd\" bordercolor=\"#dddddd\">\r\n  <tr bgcolor=\"#dddddd\"> \r\n"
    "    <td align=\"center\" valign=\"middle\"> <b>#</b></td>\r\n"
    "    <td><b>Фамилия (организация, название)</b></td>\r\n    <td><b>Имя (адрес)</b></td>\r\n"
    "    <td><b>Телефон</b></td>\r\n  </tr>\r\n";
// Row starts for a record taking one, two or three table rows; the number
// goes between the two halves.
constexpr std::string_view kRow1[2] = {
    "  <tr> \r\n    <td width=\"5%\" align=\"center\" valign=\"middle\" bgcolor=\"#dddddd\">", "</td>\r\n"};
// The number cell spans the record's row and one more row.
constexpr std::string_view kRow2[2] = {
    "  <tr> \r\n<td rowspan=\"2\" width=\"5%\" align=\"center\" valign=\"middle\" bgcolor=\"#dddddd\">", "</td>\r\n"};
constexpr std::string_view kRow3[2] = {
    "  <tr> \r\n    <td rowspan=\"3\" width=\"5%\" align=\"center\" valign=\"middle\" bgcolor=\"#dddddd\">",
    "</td>\r\n"};
constexpr std::string_view kCellStart = "<td width=\"31%\"><b>";
constexpr std::string_view kCellEnd = "</b></td>\r\n";
constexpr std::string_view kRowEnd = "</tr>\r\n";
// Closes the current row and opens one cell spanning the three columns beside the number cell.
constexpr std::string_view kNextRow = "  </tr>\r\n  <tr> \r\n    <td colspan=\"3\"> \r\n      <p>";
constexpr std::string_view kNextRowEnd = "</p>\r\n    </td>\r\n  </tr>\r\n";
// Closes the detail cell when a third row follows it.
constexpr std::string_view kCellClose = "</p>\r\n    </td>\r\n";
constexpr std::string_view kLinkRow = "</tr>\r\n  <tr> \r\n    <td colspan=\"3\"> \r\n      <p><a href=\"";
constexpr std::string_view kLinkMiddle = "\" target=\"_blank\">";
constexpr std::string_view kLinkRowEnd = "</a></p>\r\n    </td>\r\n  </tr>\r\n";
// The support address goes between these pieces twice: once in the mailto target and once in the
// visible text.
constexpr std::string_view kPageEndUtf8[3] = {"</table>\r\n\r\n<div align=\"center\"><a href=\"mailto:",
                                              "?subject=Tessaly2\"><font color=\"#C0C0C0\">Отправить письмо на ",
                                              "</font></a> </div>\r\n</body>\r\n</html>"};
constexpr std::string_view kSupportAddress = "support@corvane.example";

// Labels of the detailed block, by additional value.
constexpr std::string_view kLabelUtf8[ExtraCount] = {
    "<b>Отчество:</b>&nbsp;",
    "<b>Мобильный:</b>&nbsp;", // "<b>Факс:</b>&nbsp;" for kinds other than persons
    "<b>ICQ UIN:</b>&nbsp;",       "<b>Internet:</b>&nbsp;<a href=\"", "<b>E-Mail:</b>&nbsp;<a href=\"mailto:",
    "<b>Пейджер:</b>&nbsp;",       "<b>Раб. адрес:</b>&nbsp;",         "<b>Дом. адрес:</b>&nbsp;",
    "<b>День рождения:</b>&nbsp;", "<b>Раб. телефон:</b>&nbsp;",
};
// Used in place of the mobile label for records that are not persons.
constexpr std::string_view kFaxLabelUtf8 = "<b>Факс:</b>&nbsp;";

// Built once by T(). The labels are converted in the constructor's loop, one for each additional
// value.
struct Texts {
    std::string tableHead = Cp(kTableHeadUtf8);
    std::string pageEnd[3] = {Cp(kPageEndUtf8[0]), Cp(kPageEndUtf8[1]), Cp(kPageEndUtf8[2])};
    std::string labels[ExtraCount];
    std::string faxLabel = Cp(kFaxLabelUtf8);
    std::string infoFile = Cp("Файл: ");
    std::string infoGroup = Cp("; Группа: ");
    std::string infoCreated = Cp("; Создан: ");
    std::string yearSuffix = Cp(" г.");
    std::string rootRefused = Cp("Нельзя преобразовать корневую группу книги!");

    Texts()
    {
        for (int i = 0; i < ExtraCount; ++i)
            labels[i] = Cp(kLabelUtf8[i]);
    }
};

const Texts& T()
{
    static const Texts texts;
    return texts;
}

bool HasScheme(std::string_view address)
{
    return address.find("://") != std::string_view::npos || address.find(":\\") != std::string_view::npos;
}

// The address as a link target: "http://" is put in front of an address
// that names neither a scheme nor a local drive.
void AppendAddress(std::string& out, std::string_view address)
{
    if (!HasScheme(address))
        out += "http://";
    out += address;
}

// Each LF becomes "<br>"; a CR is kept, so "\r\n" becomes "\r<br>".
void AppendWithBreaks(std::string& out, std::string_view text)
{
    for (char c : text) {
        if (c == '\n')
            out += "<br>";
        else
            out += c;
    }
}

void AppendNumber(std::string& out, size_t n)
{
    out += std::to_string(n);
}

// An empty value is written as "&nbsp;", so no cell is left without content.
void AppendCell(std::string& out, const std::string& value)
{
    out += kCellStart;
    out += value.empty() ? std::string_view("&nbsp;") : std::string_view(value);
    out += kCellEnd;
}

// A record takes one table row, plus a row of labelled values when `allFields` is set and any
// additional value is non-empty, plus a row for its information text. Detailed with information
// gives three rows, only one of the two gives two, and neither gives one. The rowspan of the
// number cell must match this count.
void AppendRecord(std::string& out, const BookRecord& r, size_t number, bool allFields)
{
    const Texts& t = T();
    // Every text is escaped before use, so the labels' own markup is the only markup added.
    const std::string heading = HtmlEscape(r.heading);
    const std::string name = HtmlEscape(r.name);
    const std::string phone = HtmlEscape(r.phone);
    const std::string info = HtmlEscape(r.info);
    ExtraValues values = SplitExtra(r.extra);
    for (auto& v : values)
        v = HtmlEscape(v);
    const bool isLink = r.kind == RecordKind::Link;
    // A link's escaped information takes the place of its Internet value. With `allFields` set, a
    // link with information is therefore always written in the detailed form.
    if (isLink)
        values[ExtraInternet] = info;

    bool anyValue = false;
    for (const auto& v : values)
        anyValue = anyValue || !v.empty();
    const bool detailed = allFields && anyValue;
    const bool hasInfo = !info.empty();

    out += "\r\n";
    // Picks the row start whose rowspan matches the rows written below.
    const std::string_view* start = kRow1;
    if (detailed)
        start = hasInfo ? kRow3 : kRow2;
    else if (hasInfo)
        start = kRow2;
    out += start[0];
    AppendNumber(out, number);
    out += start[1];
    AppendCell(out, heading);
    AppendCell(out, name);
    AppendCell(out, phone);

    if (detailed) {
        std::string note; // a link's information after its address
        out += kNextRow;
        for (int i = 0; i < ExtraCount; ++i) {
            std::string_view v = values[i];
            if (v.empty())
                continue;
            // Index ExtraMobile gets the fax label for every kind other than Person.
            if (i == ExtraMobile && r.kind != RecordKind::Person)
                out += t.faxLabel;
            else
                out += t.labels[i];
            if (i == ExtraInternet) {
                const size_t lf = v.find('\n');
                if (lf != std::string_view::npos) {
                    note = std::string(v.substr(lf + 1));
                    v = v.substr(0, lf);
                }
                std::string address;
                // The completed address serves as both the link target and the visible text.
                AppendAddress(address, v);
                out += address;
                out += "\">";
                out += address;
                out += "</a><br>";
            } else if (i == ExtraEmail) {
                // The mailto prefix sits in the label, so the address itself is both target and
                // text.
                out += v;
                out += "\">";
                out += v;
                out += "</a><br>";
            } else {
                out += v;
                out += "<br>";
            }
        }
        if (hasInfo) {
            out += kCellClose;
            out += kNextRow;
            // The third row shows a link's lines after its address, or the whole information text
            // of any other record.
            AppendWithBreaks(out, isLink ? std::string_view(note) : std::string_view(info));
        }
        out += kNextRowEnd;
        return;
    }

    if (!hasInfo) {
        out += kRowEnd;
    } else if (isLink) {
        // The link target is the address alone; the information lines after
        // it are shown, not followed.
        out += kLinkRow;
        const std::string_view all = info;
        // Everything before the first LF is the target; with no LF, find gives npos and the whole
        // text is used.
        AppendAddress(out, all.substr(0, all.find('\n')));
        out += kLinkMiddle;
        AppendWithBreaks(out, info);
        out += kLinkRowEnd;
    } else {
        out += kNextRow;
        AppendWithBreaks(out, info);
        out += kNextRowEnd;
    }
}

std::string FormatCreated(const SystemTime& t)
{
    char buf[64];
    // Zero-padded "hh:mm:ss dd/mm/yyyy", followed by " г.".
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u %02u/%02u/%04u", t.hour, t.minute, t.second, t.day, t.month, t.year);
    return buf + T().yearSuffix;
}

} // namespace

std::string HtmlEscape(std::string_view text)
{
    std::string out;
    // One pass over the text: an "&" is replaced only where it stood in the input, so the entities
    // made for the other characters are never escaped again.
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '<': out += "&lt;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string BuildGroupHtml(const BookGroup& group, const std::string& bookPath, const HtmlOptions& options,
                           const SystemTime& now)
{
    const Texts& t = T();
    std::string out;
    // Only a capacity guess: 4096 bytes for the fixed parts and 640 for each record.
    out.reserve(4096 + group.records.size() * 640);
    // The title, the path and the group's name are escaped like every other
    // text: a name holding "<" or "</title>" must not turn into markup.
    out += kPageHead;
    out += "\r\n";
    out += HtmlEscape(options.title);
    out += "\r\n";
    out += kHeadEnd;
    out += "\r\n";
    out += t.infoFile;
    out += HtmlEscape(bookPath);
    out += t.infoGroup;
    out += HtmlEscape(group.name);
    out += t.infoCreated;
    out += FormatCreated(now);
    out += "\r\n";
    out += t.tableHead;
    out += "\r\n";
    // Counts only the records written, so deleted records leave no gaps in the numbering.
    size_t n = 0;
    for (const auto& r : group.records) {
        if (r.deleted)
            continue;
        AppendRecord(out, r, ++n, options.allFields);
    }
    out += "\r\n";
    out += t.pageEnd[0];
    out += kSupportAddress;
    out += t.pageEnd[1];
    out += kSupportAddress;
    out += t.pageEnd[2];
    return out;
}

ConvertResult WriteGroupHtml(const CCorvaneDoc& doc, const BookGroup& group, const std::string& outPath,
                             const HtmlOptions& options)
{
    ConvertResult result;
    // The book's path is converted from the system's bytes to Windows-1251, like the rest of the
    // page.
    const std::string page = BuildGroupHtml(group, SystemTextToCp1251(doc.PathName()), options, NowLocal());
    // On failure, `records` and `bytes` stay 0 and WriteOutputFile's text is the message.
    if (!WriteOutputFile(outPath, page, result.message())) {
        result.set_code(ConvertStatus::WriteFailed);
        return result;
    }
    result.records = group.LiveRecordCount();
    result.bytes = page.size();
    return result;
}

ConvertResult WriteGroupRtf(const BookGroup& group, const std::string& outPath)
{
    ConvertResult result;
    if (!WriteOutputFile(outPath, group.rtfText, result.message())) {
        result.set_code(ConvertStatus::WriteFailed);
        return result;
    }
    // `records` stays 0 for a rich-text group.
    result.bytes = group.rtfText.size();
    return result;
}

ConvertResult ConvertGroup(const CCorvaneDoc& doc, const BookGroup& group, const std::string& outPath,
                           const HtmlOptions& options)
{
    // Refused both by type and by identity with the document's root.
    if (group.type == GroupType::Root || &group == doc.Root()) {
        ConvertResult result;
        result.set_code(ConvertStatus::RootGroup);
        result.message() = T().rootRefused;
        return result;
    }
    if (group.type == GroupType::RtfNote)
        return WriteGroupRtf(group, outPath);
    return WriteGroupHtml(doc, group, outPath, options);
}

std::string AddDefaultExtension(const std::string& path, std::string_view ext)
{
    // A path without a file name (a folder) is left for the writer to
    // refuse rather than turned into a hidden file ".ext" in that folder.
    const std::string name = platform::FileNameOf(path);
    // Any dot counts as an extension, even a leading one: "out/list" becomes "out/list.htm", while
    // "out/list.v2" and ".profile" are kept as they are.
    if (name.empty() || name.find('.') != std::string::npos)
        return path;
    std::string out = path;
    out += '.';
    out += ext;
    return out;
}

std::string ConvertFileName(const std::string& path, bool rtf)
{
    return AddDefaultExtension(path, rtf ? "rtf" : "htm");
}

bool WriteOutputFile(const std::string& path, const std::string& data, std::string& message)
{
    // An empty path or one ending in "/" is refused with a message that names it, before anything
    // is written.
    if (path.empty() || path.back() == '/') {
        message = Cp("Не задано имя файла: \"") + SystemTextToCp1251(path) + "\"";
        return false;
    }
    const auto written = platform::ReplaceFile(path, data);
    if (!written)
        message = written.message();
    return written.ok();
}

} // namespace corvane
