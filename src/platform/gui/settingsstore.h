// Settings and the recent-books list in the user's configuration: QSettings
// with organisation "Halvorne" and application "Corvane2" in the native
// format (the registry on Windows, an INI file below the user's
// configuration folder elsewhere).
#pragma once

#include "platform/core/settingsstore.h"

#include <memory>
#include <string>
#include <vector>

class QSettings;

namespace corvane::platform {

constexpr const char* kOrganisation = "Halvorne";
constexpr const char* kApplication = "Corvane2";
constexpr int kRecentFileCount = 8;

// The "Settings" section.
class QSettingsStore : public SettingsStore {
public:
    QSettingsStore();
    ~QSettingsStore() override;
    bool ReadInt(const std::string& name, int64_t& value) override;
    bool ReadString(const std::string& name, std::string& value, bool path) override;
    void WriteInt(const std::string& name, int64_t value) override;
    void WriteString(const std::string& name, const std::string& value, bool path) override;
    // Writes pending changes to the disk.
    void Sync();

private:
    std::unique_ptr<QSettings> settings_;
};

// "Recent File List", values "File1" to "File8" (native paths, most recent
// first; empty values are left out).
std::vector<std::string> ReadRecentFiles();
void WriteRecentFiles(const std::vector<std::string>& files);

// The full path of the settings file, for messages and tests.
std::string SettingsFileName();

} // namespace corvane::platform
