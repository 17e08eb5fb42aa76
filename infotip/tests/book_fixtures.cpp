/*
 * Builds byte images of book headers and the table of cases that the tip tests run. Prefix, Text
 * and WideText write lengths and texts in the little-endian layout that ReadText parses.
 * HeaderBytes lays out the header fields in the order ReadHeaderFields reads them, followed by
 * further fields the reader never reaches. TipCases pairs each image with a file name, a stated
 * file length, a stamp and the expected tip written in UTF-8. The stated length is given apart
 * from the bytes, so cases can claim sizes far larger or smaller than the image.
 */
#include "book_fixtures.h"

namespace fixtures {
namespace {

// Writes the low `bytes` bytes of value, least significant first.
void PutLittle(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Mirrors ReadText's escapes. The two-byte form is used only below 0xFFFE, so the wide marker
// 0xFFFE is never written as a length; 0xFFFE and 0xFFFF take the 32-bit form. For example, 300
// becomes FF 2C 01.
std::string Prefix(std::uint64_t n)
{
    std::string out;
    if (n < 0xFF) {
        PutLittle(out, n, 1);
    } else if (n < 0xFFFE) {
        out += '\xFF';
        PutLittle(out, n, 2);
    } else if (n < 0xFFFFFFFFull) {
        // The one-byte escape followed by the u16 escape 0xFFFF.
        out += "\xFF\xFF\xFF";
        PutLittle(out, n, 4);
    } else {
        // The 0xFF, 0xFFFF and 0xFFFFFFFF escapes, then the u64 length.
        out += "\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
        PutLittle(out, n, 8);
    }
    return out;
}

std::string Repeat(std::string_view piece, std::size_t times)
{
    std::string out;
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Windows-1251 spellings of the texts used below.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2 \xCF\xB8\xF2\xF0"; // Иванов Пётр
const std::string kRomashka = "\xCE\xCE\xCE \xAB\xD0\xEE\xEC\xE0\xF8\xEA\xE0\xBB"; // ООО «Ромашка»
const std::string kPhones = "\xD2\xE5\xEB\xE5\xF4\xEE\xED\xFB \xE8 \xE0\xE4\xF0\xE5\xF1\xE0"; // Телефоны и адреса
const std::string kAn = "\xC0\xED"; // Ан
const std::string kHorns = "\xD0\xEE\xE3\xE0 \xE8 \xEA\xEE\xEF\xFB\xF2\xE0"; // Рога и копыта
const std::string kFir = "\xA8\xEB\xEA\xE0 \xB9"
                         "5"; // Ёлка №5
const std::string kIvanTwoBlanks = "\xC8\xE2\xE0\xED  \xCF\xE5\xF2\xF0\xEE\xE2"; // Иван  Петров

// Sets all three texts shown in the tip; the other members keep their defaults.
Header FullHeader()
{
    Header h;
    h.author = Text(kIvanov);
    h.company = Text(kRomashka);
    h.comment = Text(kPhones);
    return h;
}

// The expected date lines stop at the minute, so the last value never appears in a tip.
const Stamp kMarch {2023, 3, 5, 7, 9, 41};
const Stamp kNewYearsEve {2022, 12, 31, 23, 59, 59};

const std::string kType = "Тип: Документ Corvane\n";
const std::string kMarchLine = "\nИзменен: 05.03.2023 07:09";
const std::string kEveLine = "\nИзменен: 31.12.2022 23:59";
const std::string kFullLines = "\nВерсия файла: 1.0\nАвтор: Иванов Пётр\nОрганизация: ООО «Ромашка»"
                               "\nКомментарий: Телефоны и адреса";

} // namespace

std::string Text(std::string_view cp1251)
{
    return Prefix(cp1251.size()) + std::string(cp1251);
}

std::string WideText(std::u16string_view text)
{
    // 0xFF followed by the little-endian u16 0xFFFE forms the wide marker. The prefix that follows
    // counts 16-bit units, and each unit is written low byte first.
    std::string out = "\xFF\xFE\xFF";
    out += Prefix(text.size());
    for (char16_t unit : text)
        PutLittle(out, unit, 2);
    return out;
}

std::string HeaderBytes(const Header& h)
{
    std::string out = h.signature;
    PutLittle(out, h.version, 2);
    // The texts already carry their prefixes from Text or WideText, so they are appended as they
    // are. Everything after the comment is written, but ReadHeaderFields stops at the comment, so
    // the password and the later fields never reach the tip.
    out += h.author + h.company + h.comment + h.password;
    PutLittle(out, h.isProtected, 4);
    PutLittle(out, static_cast<std::uint32_t>(h.nextId), 4);
    PutLittle(out, static_cast<std::uint32_t>(h.selectedGroupId), 4);
    // created 2021-06-01 (a Tuesday) 10:20:30.400, modified 2023-03-05 (a
    // Sunday) 10:09:41.000, local time as the program stores them.
    for (int v : {2021, 6, 2, 1, 10, 20, 30, 400, 2023, 3, 0, 5, 10, 9, 41, 0})
        PutLittle(out, v, 2);
    return out;
}

std::vector<TipCase> TipCases()
{
    std::vector<TipCase> cases;
    // A single image shared by every case whose header values do not matter.
    const std::string full = HeaderBytes(FullHeader());

    // Size line: the three ranges, the decimal comma and no padding blanks.
    cases.push_back(
        {"1023 bytes", "b1023.cvb", full, 1023, kMarch, kType + "Размер: 1023 байт" + kMarchLine + kFullLines});
    cases.push_back(
        {"1536 bytes", "b1536.cvb", full, 1536, kNewYearsEve, kType + "Размер: 1,5 КБ" + kEveLine + kFullLines});
    cases.push_back({"3 MiB", "b3m.cvb", full, 3145728, kMarch, kType + "Размер: 3,0 МБ" + kMarchLine + kFullLines});
    cases.push_back({"exact half rounds to even", "b1280.cvb", full, 1280, kMarch,
                     kType + "Размер: 1,2 КБ" + kMarchLine + kFullLines});
    cases.push_back({"one byte short of 1 MiB", "b1mless.cvb", full, 1048575, kMarch,
                     kType + "Размер: 1024,0 КБ" + kMarchLine + kFullLines});
    // 5 << 30 is 5368709120, beyond 32 bits. Divided by 1048576 it gives exactly 5120.0.
    cases.push_back({"5 GiB, beyond 32 bits", "b5g.cvb", full, 5ull << 30, kMarch,
                     kType + "Размер: 5120,0 МБ" + kMarchLine + kFullLines});
    // A stated size of 0 is below 66, so the empty bytes are never read.
    cases.push_back({"empty file", "empty.cvb", "", 0, kMarch, kType + "Размер: 0 байт" + kMarchLine});

    // The header is read only from 66 bytes on.
    {
        Header h;
        h.author = Text(kAn);
        // The image holds a header, but the stated length 65 alone keeps it unread.
        cases.push_back({"65 bytes", "b65.cvb", HeaderBytes(h), 65, kMarch, kType + "Размер: 65 байт" + kMarchLine});
        cases.push_back({"66 bytes", "b66.cvb", HeaderBytes(Header {}), 66, kMarch,
                         kType + "Размер: 66 байт" + kMarchLine
                             + "\nВерсия файла: 1.0\nАвтор: нет данных\nОрганизация: нет данных"
                               "\nКомментарий: нет данных"});
    }

    // Header values.
    {
        Header h;
        h.company = Text(kHorns);
        h.comment = Text(kFir);
        cases.push_back({"empty author", "noauthor.cvb", HeaderBytes(h), 512, kMarch,
                         kType + "Размер: 512 байт" + kMarchLine
                             + "\nВерсия файла: 1.0\nАвтор: нет данных\nОрганизация: Рога и копыта"
                               "\nКомментарий: Ёлка №5"});
    }
    {
        Header h = FullHeader();
        h.version = 2;
        cases.push_back({"compressed book", "packed.cvb", HeaderBytes(h), 2048, kMarch,
                         kType + "Размер: 2,0 КБ" + kMarchLine
                             + "\nВерсия файла: 2.0\nАвтор: Иванов Пётр\nОрганизация: ООО «Ромашка»"
                               "\nКомментарий: Телефоны и адреса"});
    }
    {
        Header h;
        h.signature = Text("XYZ");
        h.author = Text(kAn);
        cases.push_back({"signature is not checked", "oddsig.cvb", HeaderBytes(h), 128, kMarch,
                         kType + "Размер: 128 байт" + kMarchLine
                             + "\nВерсия файла: 1.0\nАвтор: Ан\nОрганизация: нет данных"
                               "\nКомментарий: нет данных"});
    }
    {
        // Blanks inside header values are kept; a 300-byte comment takes the
        // 16-bit length; the company is stored as UTF-16 and has a character
        // that Windows-1251 lacks; the password is never shown.
        Header h;
        h.author = Text(kIvanTwoBlanks);
        h.company = WideText(u"ЗАО «Вектор» ✓");
        // 300 is at least 0xFF, so Prefix writes the two-byte form.
        h.comment = Text(std::string(300, '\xE0')); // а
        h.password = Text("\x12\x34\x56");
        h.isProtected = 1;
        // 1100 / 1024: whole 1, remainder 76, rest10 760, tenths 10 with remainder 760. Since 2 *
        // 760 exceeds 1024, the result rounds up to 1.1.
        cases.push_back({"protected book, long and UTF-16 texts", "locked.cvb", HeaderBytes(h), 1100, kMarch,
                         kType + "Размер: 1,1 КБ" + kMarchLine
                             + "\nВерсия файла: 1.0\nАвтор: Иван  Петров\nОрганизация: ЗАО «Вектор» ?"
                               "\nКомментарий: "
                             + Repeat("а", 300)});
    }
    {
        Header h;
        // 70000 is at least 0xFFFE, so Prefix writes the 32-bit form.
        h.comment = Text(std::string(70000, '\xDF')); // Я, behind a 32-bit length
        const std::string bytes = HeaderBytes(h);
        // The stated length is 100 bytes more than the image.
        cases.push_back({"comment with a 32-bit length", "bigcomment.cvb", bytes, bytes.size() + 100, kMarch,
                         kType + "Размер: 68,5 КБ" + kMarchLine
                             + "\nВерсия файла: 1.0\nАвтор: нет данных\nОрганизация: нет данных"
                               "\nКомментарий: "
                             + Repeat("Я", 70000)});
    }

    // File names.
    cases.push_back(
        {"upper-case extension", "BOOK.CVB", full, 700, kMarch, kType + "Размер: 700 байт" + kMarchLine + kFullLines});
    cases.push_back({"other extension", "BOOK.txt", full, 700, kMarch, ""});
    cases.push_back({"extension only in the middle", "book.cvb.bak", full, 700, kMarch, ""});
    // The extension test compares only the three ASCII letters after the last dot, so the other
    // characters in the name do not matter.
    cases.push_back({"name outside the code pages", "Книга №1 書.cvb", full, 200, kMarch,
                     kType + "Размер: 200 байт" + kMarchLine + kFullLines});

    // Headers that end early or hold garbage: only the first three lines.
    {
        Header h;
        h.author = Text(kAn);
        // Of these bytes, 2 are the version, 3 are the author's prefix and two letters, and 1 is
        // the empty company's prefix.
        std::string bytes = HeaderBytes(h).substr(0, 4 + 2 + 3 + 1); // up to the comment
        bytes += "\xFF\xC8"; // a comment of 200 bytes ...
        bytes += '\0';
        bytes += std::string(60, 'a'); // ... of which only 60 are there
        // 10 + 3 + 60 = 73 bytes, at least 66, so the header is read. The comment's length of 200
        // exceeds the bytes left, so ReadText fails and only the first three lines appear.
        cases.push_back({"header cut inside the comment", "cut.cvb", bytes, bytes.size(), kMarch,
                         kType + "Размер: 73 байт" + kMarchLine});
    }
    {
        // The signature's length prefix claims 2^64 - 1 bytes.
        const std::string bytes(15, '\xFF');
        // All 15 bytes are escapes followed by a u64 of all ones. That is far beyond the bytes
        // left, so ReadText fails before allocating.
        cases.push_back(
            {"64-bit length prefix", "huge.cvb", bytes, 4096, kMarch, kType + "Размер: 4,0 КБ" + kMarchLine});
    }
    {
        std::string bytes = Text("CVB");
        bytes += std::string("\x01\x00", 2);
        // The claimed length exceeds the 300 stated bytes, so the length check refuses it.
        bytes += "\xFF\xFF\xFF\xF0\xFF\xFF\x7F"; // author of 0x7FFFFFF0 bytes
        cases.push_back({"author longer than the file", "long.cvb", bytes, 300, kNewYearsEve,
                         kType + "Размер: 300 байт" + kEveLine});
    }
    {
        // A UTF-16 author whose unit count, doubled, would wrap around to 2.
        std::string bytes = Text("CVB");
        bytes += std::string("\x01\x00", 2);
        // After the wide marker, seven 0xFF bytes escape through to a u64 prefix.
        bytes += "\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF";
        // Read little-endian, these eight bytes give 0x8000000000000001 units; doubled, that wraps
        // to 2, which the division in ReadText avoids.
        bytes += std::string("\x01\x00\x00\x00\x00\x00\x00\x80", 8);
        cases.push_back(
            {"UTF-16 length that overflows", "wrap.cvb", bytes, 100, kMarch, kType + "Размер: 100 байт" + kMarchLine});
    }
    return cases;
}

} // namespace fixtures
