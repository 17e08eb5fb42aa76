/*
 * Classifies a link address as nothing, browser or desktop, and reads the update address's answer
 * into a version verdict, without touching windows or the network. ChooseLinkTarget trims the
 * address, then consults useBrowser, the isLocalPath callback and finally the scheme found by
 * SchemeOf. ReadUpdateAnswer cuts and cleans the answer before it compares versions.
 */
#include "appcore/webrules.h"

#include <algorithm>
#include <cctype>

namespace corvane::app {

namespace {

std::string Trimmed(const std::string& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The scheme of an address ("http", "mailto"), lower case; empty when it
// has none. A single letter is a drive ("C:\..."), and "host:8080/..." has
// a port, not a scheme.
std::string SchemeOf(const std::string& address)
{
    const size_t colon = address.find(':');
    // A colon at index 0 or 1 gives no scheme, so a drive letter followed by a colon counts as a
    // path.
    if (colon == std::string::npos || colon < 2)
        return {};
    if (!std::isalpha(static_cast<unsigned char>(address[0])))
        return {};
    for (size_t i = 1; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(address[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
    }
    size_t digits = colon + 1;
    while (digits < address.size() && std::isdigit(static_cast<unsigned char>(address[digits])))
        ++digits;
    if (digits > colon + 1 && (digits == address.size() || address[digits] == '/'))
        return {};
    return Lower(address.substr(0, colon));
}

} // namespace

LinkTarget ChooseLinkTarget(const std::string& address, bool useBrowser,
                            const std::function<bool(const std::string&)>& isLocalPath)
{
    const std::string text = Trimmed(address);
    if (text.empty())
        return LinkTarget::None;
    if (!useBrowser)
        return LinkTarget::Desktop;
    // Local paths are checked before the scheme, so a local path containing a colon is settled
    // here. A null callback is skipped.
    if (isLocalPath && isLocalPath(text))
        return LinkTarget::Desktop;
    const std::string scheme = SchemeOf(text);
    if (scheme.empty() || scheme == "http" || scheme == "https" || scheme == "ftp")
        return LinkTarget::Browser;
    return LinkTarget::Desktop;
}

UpdateVerdict ReadUpdateAnswer(const std::string& answer, const std::string& running)
{
    std::string text = answer.substr(0, std::min(answer.size(), kUpdateAnswerLimit));
    // find gives npos when there is no zero byte, and substr then keeps the whole text.
    text = text.substr(0, text.find('\0'));
    const std::string marker = kUpdateMarker;
    if (text.find(marker) == std::string::npos)
        return {};
    // The search restarts at the erase point, so markers standing next to each other are all
    // removed.
    for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
        text.erase(at, marker.size());
    UpdateVerdict verdict;
    verdict.latest = Trimmed(text);
    if (verdict.latest.empty())
        return {};
    // The comparison is exact: any text that differs from running gives Newer.
    verdict.outcome = verdict.latest == running ? UpdateOutcome::Current : UpdateOutcome::Newer;
    return verdict;
}

} // namespace corvane::app
