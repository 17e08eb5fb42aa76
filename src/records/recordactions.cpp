/*
 * Builds the links that the record actions hand to the desktop: mailto, tel, an ICQ page, or a
 * link record's URL.
 */
#include "records/recordactions.h"

#include "base/text.h"

namespace corvane {

std::string MailtoLink(const std::string& address)
{
    if (address.find('@') == std::string::npos || address.find('.') == std::string::npos)
        return {};
    if (address.size() >= 7 && EqualsNoCase(std::string_view(address).substr(0, 7), "mailto:"))
        return address;
    return "mailto:" + address;
}

std::string DialLink(const std::string& phone)
{
    std::string number;
    // Example: "+7 (495) 123-45" gives "tel:+749512345".
    for (char c : phone)
        if ((c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#')
            number += c;
    return number.empty() ? std::string() : "tel:" + number;
}

std::string IcqPageLink(const std::string& number)
{
    return number.empty() ? std::string() : "https://icq.im/" + number;
}

std::string DoubleClickLink(const BookRecord& record, bool linkAction,
                            const std::function<bool(const std::string&)>& fileExists)
{
    if (!linkAction || record.kind != RecordKind::Link)
        return {};
    const std::string url = LinkUrl(record.info);
    // An empty fileExists skips the file check.
    if (url.empty() || (fileExists && fileExists(url)))
        return {};
    return url;
}

} // namespace corvane
