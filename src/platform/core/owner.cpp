/*
 * Finds the name of the account running the program, or returns the answer that tests have set
 * through an override pointer. The override is not owned: the pointed-to OwnerInfo must outlive
 * its use.
 */
#include "platform/core/owner.h"

#include "base/text.h"

#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace corvane::platform {
namespace {
std::atomic<const OwnerInfo*> gOverride {nullptr};

std::string FromSystemText(const std::string& text)
{
    // The password database is UTF-8 on any current system; plain ASCII
    // passes unchanged either way.
    return SystemTextToCp1251(text);
}
} // namespace

OwnerInfo RegisteredOwner()
{
    if (const OwnerInfo* o = gOverride.load())
        return *o;
    OwnerInfo info;
    std::vector<char> buffer(16384);
    passwd pw {};
    passwd* result = nullptr;
    // getpwuid_r returns 0 with result null when the user has no entry, so both are checked.
    if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result) {
        std::string gecos = result->pw_gecos ? result->pw_gecos : "";
        const auto comma = gecos.find(',');
        // A GECOS of "Ann Lee,Room 4,," is cut to "Ann Lee". An empty one falls back to the login
        // name, then to USER.
        if (comma != std::string::npos)
            gecos.resize(comma);
        info.owner = FromSystemText(!gecos.empty() ? gecos : std::string(result->pw_name ? result->pw_name : ""));
    }
    if (info.owner.empty())
        if (const char* user = std::getenv("USER"))
            info.owner = FromSystemText(user);
    return info;
}

void OverrideRegisteredOwner(const OwnerInfo* info)
{
    gOverride.store(info);
}

} // namespace corvane::platform
