// What the record actions of the records list open: a letter, a call, the
// ICQ contact page, and the link a double click follows.
#pragma once

#include "book/document.h"

#include <functional>
#include <string>

namespace corvane {

// The e-mail rule of "write letter": the address needs "@" and ".", and gets
// "mailto:" unless it has it already (any case). Empty when not accepted.
std::string MailtoLink(const std::string& address);

// "tel:" and the digits, "+", "*" and "#" of a phone number; empty when the
// number has none of them.
std::string DialLink(const std::string& phone);

// The ICQ contact page of a number; empty without a number.
std::string IcqPageLink(const std::string& number);

// The double-click rule: with "LinkAction" on, a link record's URL (its
// first line) is opened, unless it is empty or names an existing file or
// folder. Returns the URL to open, or empty when the record editor opens.
std::string DoubleClickLink(const BookRecord& record, bool linkAction,
                            const std::function<bool(const std::string&)>& fileExists);

} // namespace corvane
