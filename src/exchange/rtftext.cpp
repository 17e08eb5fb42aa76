#include "exchange/rtftext.h"

#include "base/text.h"
#include "exchange/html.h"

#include <cctype>
#include <vector>

namespace corvane {
namespace {

// A match sets the current group's skip flag, which every nested group inherits, so "{\fonttbl{\f0
// Arial;}}" yields no text at all.
bool IsSkippedDestination(std::string_view word)
{
    static constexpr std::string_view kSkipped[] = {
        "fonttbl",
        "colortbl",
        "stylesheet",
        "info",
        "pict",
        "object",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "fldinst",
        "listtable",
        "listoverridetable",
        "rsidtbl",
        "generator",
        "themedata",
        "xmlnstbl",
        "datastore",
        "latentstyles",
        "colorschememapping",
        "filetbl",
        "revtbl",
        "bkmkstart",
        "bkmkend",
    };
    for (std::string_view s : kSkipped)
        if (word == s)
            return true;
    return false;
}

// A character the document names by a control word, as Windows-1251.
const char* NamedCharacter(std::string_view word)
{
    // Section, page and row ends also become line feeds and cells become tabs, so a table reads as
    // tab-separated lines.
    if (word == "par" || word == "line" || word == "sect" || word == "page" || word == "row")
        return "\n";
    if (word == "tab" || word == "cell")
        return "\t";
    if (word == "emdash")
        return "\x97";
    if (word == "endash")
        return "\x96";
    if (word == "lquote")
        return "\x91";
    if (word == "rquote")
        return "\x92";
    if (word == "ldblquote")
        return "\x93";
    if (word == "rdblquote")
        return "\x94";
    if (word == "bullet")
        return "\x95";
    return nullptr;
}

// Accepts digits in either case and returns -1 for anything else, which tells the \'hh branch to
// reject the escape.
int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct State {
    bool skip = false;
    int uc = 1; // fallback characters after "\uN"
};

} // namespace

std::string RtfToPlainText(std::string_view rtf)
{
    if (rtf.substr(0, 5) != "{\\rtf")
        return std::string(rtf);
    std::string out;
    // The bottom entry is never popped, even by an unmatched '}', so stack.back() always exists.
    std::vector<State> stack {State {}};
    int pendingSkip = 0; // fallback characters of a "\uN" still to drop
    const auto emit = [&](std::string_view text) {
        if (stack.back().skip)
            return;
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        out += text;
    };
    size_t i = 0;
    while (i < rtf.size()) {
        const char c = rtf[i];
        if (c == '{') {
            stack.push_back(stack.back());
            pendingSkip = 0;
            ++i;
            continue;
        }
        if (c == '}') {
            if (stack.size() > 1)
                stack.pop_back();
            pendingSkip = 0;
            ++i;
            continue;
        }
        // Raw line breaks in RTF source are only formatting and carry no text.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            emit(std::string_view(&rtf[i], 1));
            ++i;
            continue;
        }
        // A control symbol or a control word.
        ++i;
        if (i >= rtf.size())
            break;
        const char s = rtf[i];
        if (s == '\\' || s == '{' || s == '}') {
            emit(std::string_view(&rtf[i], 1));
            ++i;
            continue;
        }
        if (s == '\'') {
            // If either hex digit is missing, only the quote is consumed. "\'zz" therefore shows
            // "zz" as ordinary text.
            const int hi = i + 1 < rtf.size() ? HexValue(rtf[i + 1]) : -1;
            const int lo = i + 2 < rtf.size() ? HexValue(rtf[i + 2]) : -1;
            if (hi >= 0 && lo >= 0) {
                const char byte = static_cast<char>(hi * 16 + lo);
                emit(std::string_view(&byte, 1));
                i += 3;
            } else {
                ++i;
            }
            continue;
        }
        // \* marks the whole current group as an ignorable destination, so the group is skipped
        // whatever word follows.
        if (s == '*') {
            stack.back().skip = true;
            ++i;
            continue;
        }
        // A backslash followed by a raw line break counts as a paragraph end.
        if (s == '\r' || s == '\n') {
            emit("\n");
            ++i;
            continue;
        }
        if (s == '~') {
            emit("\xA0");
            ++i;
            continue;
        }
        if (s == '_') {
            emit("-");
            ++i;
            continue;
        }
        // Any other non-letter after a backslash is consumed and shows nothing.
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            ++i; // "\-", "\|", "\:" and the like show nothing
            continue;
        }
        const size_t wordStart = i;
        while (i < rtf.size() && std::isalpha(static_cast<unsigned char>(rtf[i])))
            ++i;
        const std::string_view word = rtf.substr(wordStart, i - wordStart);
        bool hasParam = false;
        bool negative = false;
        long param = 0;
        if (i < rtf.size() && rtf[i] == '-') {
            negative = true;
            ++i;
        }
        while (i < rtf.size() && std::isdigit(static_cast<unsigned char>(rtf[i]))) {
            hasParam = true;
            // Digits past this point are read but no longer accumulated. The value therefore stays
            // below about ten million and cannot overflow.
            if (param < 1000000)
                param = param * 10 + (rtf[i] - '0');
            ++i;
        }
        if (negative)
            param = -param;
        // A single space after a control word is its delimiter, not text.
        if (i < rtf.size() && rtf[i] == ' ')
            ++i;

        // Control words that are not handled here, such as \b or \fs24, are dropped together with
        // their parameter.
        if (IsSkippedDestination(word)) {
            stack.back().skip = true;
        } else if (word == "uc" && hasParam) {
            stack.back().uc = param < 0 ? 0 : int(param);
        } else if (word == "u" && hasParam) {
            const auto unit = static_cast<char16_t>(param < 0 ? param + 65536 : param);
            const std::string ch = Utf16ToCp1251(std::u16string_view(&unit, 1));
            emit(ch);
            // No fallback is owed inside a skipped group, because the character itself was not
            // shown there.
            if (!stack.back().skip)
                pendingSkip = stack.back().uc;
        } else if (const char* named = NamedCharacter(word)) {
            emit(named);
        }
    }
    // Trims the line feeds left by closing \par words, along with trailing spaces.
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::string PlainTextPage(const std::string& title, std::string_view text)
{
    const std::string escapedTitle = HtmlEscape(title);
    std::string out = "<html>\r\n<head>\r\n<title>" + escapedTitle
                      + "</title>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n"
                        "</head>\r\n<body bgcolor=\"#FFFFFF\">\r\n<h3>"
                      + escapedTitle + "</h3>\r\n";
    size_t start = 0;
    // Uses <= so that text ending in '\n' gets a final empty paragraph. For example, "a\nb\n"
    // gives paragraphs "a", "b" and "&nbsp;", and empty text gives one empty paragraph.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Strips the CR of a CRLF line end so that it does not reach the page.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::string escaped = HtmlEscape(line);
        std::string shown;
        // Tabs are expanded after escaping, and each becomes four non-breaking spaces.
        for (const char c : escaped)
            shown += c == '\t' ? std::string("&nbsp;&nbsp;&nbsp;&nbsp;") : std::string(1, c);
        out += "<p>" + (shown.empty() ? std::string("&nbsp;") : shown) + "</p>\r\n";
        start = end + 1;
    }
    out += "</body>\r\n</html>\r\n";
    return out;
}

} // namespace corvane
