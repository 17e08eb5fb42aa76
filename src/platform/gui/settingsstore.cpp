/*
 * Keeps the user's settings through QSettings: a store object under the "Settings" group, plus
 * free functions that each open their own QSettings for the recent-files group and the file name.
 * Writes pass through SetIfChanged, so values that are already stored leave the file untouched.
 */
#include "platform/gui/settingsstore.h"

#include "platform/gui/qtext.h"

#include <QSettings>

namespace corvane::platform {
namespace {

// The caller owns the returned object. Each caller here wraps it in a unique_ptr.
QSettings* OpenSettings()
{
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganisation),
                         QString::fromLatin1(kApplication));
}

// Sets a value unless the store holds the same text already: an unchanged
// value leaves the file untouched (a sync then writes nothing).
void SetIfChanged(QSettings& settings, const QString& key, const QVariant& value)
{
    const QVariant old = settings.value(key);
    const int type = old.typeId();
    // The comparison is made as text, so a stored "5" read back as a string matches a write of 5.
    // A missing key, or a value of any other type, is always written.
    if ((type == QMetaType::QString || type == QMetaType::LongLong || type == QMetaType::Int)
        && old.toString() == value.toString())
        return;
    settings.setValue(key, value);
}

} // namespace

QSettingsStore::QSettingsStore() : settings_(OpenSettings())
{
    // Every name read or written through this store then lies inside the "Settings" group.
    settings_->beginGroup(QStringLiteral("Settings"));
}

QSettingsStore::~QSettingsStore() = default;

bool QSettingsStore::ReadInt(const std::string& name, int64_t& value)
{
    const QVariant v = settings_->value(QString::fromStdString(name));
    if (!v.isValid())
        return false;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    // A value that is not a number, such as "abc", reads as missing.
    if (!ok)
        return false;
    value = n;
    return true;
}

bool QSettingsStore::ReadString(const std::string& name, std::string& value, bool path)
{
    const QVariant v = settings_->value(QString::fromStdString(name));
    if (!v.isValid())
        return false;
    const QString text = v.toString();
    // Path values keep the system's bytes, while plain texts are converted to Windows-1251.
    value = path ? app::PathFromQ(text) : app::FromQ(text);
    return true;
}

void QSettingsStore::WriteInt(const std::string& name, int64_t value)
{
    SetIfChanged(*settings_, QString::fromStdString(name), static_cast<qlonglong>(value));
}

void QSettingsStore::WriteString(const std::string& name, const std::string& value, bool path)
{
    SetIfChanged(*settings_, QString::fromStdString(name), path ? app::PathToQ(value) : app::ToQ(value));
}

void QSettingsStore::Sync()
{
    settings_->sync();
}

std::vector<std::string> ReadRecentFiles()
{
    std::unique_ptr<QSettings> s(OpenSettings());
    s->beginGroup(QStringLiteral("Recent File List"));
    std::vector<std::string> files;
    // Empty slots are skipped, so a gap between File2 and File4 does not end the list.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString value = s->value(QStringLiteral("File%1").arg(i)).toString();
        if (!value.isEmpty())
            files.push_back(app::PathFromQ(value));
    }
    return files;
}

void WriteRecentFiles(const std::vector<std::string>& files)
{
    std::unique_ptr<QSettings> s(OpenSettings());
    s->beginGroup(QStringLiteral("Recent File List"));
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        // With 3 files, File1 to File3 are set and any stored File4 to File8 are removed. Files
        // beyond the eighth are not written.
        if (static_cast<size_t>(i) <= files.size())
            SetIfChanged(*s, key, app::PathToQ(files[static_cast<size_t>(i - 1)]));
        else if (s->contains(key))
            s->remove(key);
    }
}

std::string SettingsFileName()
{
    std::unique_ptr<QSettings> s(OpenSettings());
    return app::PathFromQ(s->fileName());
}

} // namespace corvane::platform
