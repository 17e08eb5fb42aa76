// The registered owner and company of this computer, used to fill the
// author and company of a book. Windows-1251 texts.
#pragma once

#include <string>

namespace corvane::platform {

struct OwnerInfo {
    std::string owner;
    std::string company;
};

// On Linux: the account's full name from the password database (the part of
// the GECOS field before the first comma), else the login name; no company.
OwnerInfo RegisteredOwner();

// Tests replace the answer (nullptr restores the system's).
void OverrideRegisteredOwner(const OwnerInfo* info);

} // namespace corvane::platform
