/*
 * Finds the program's and user's standard folders and registers the program with the desktop: a
 * launcher entry, a MIME type package and icons, all under the user's data folder. It can also add
 * or remove a login autostart entry and open links. Every file goes through WriteFileIfChanged,
 * and its result decides whether the desktop database tools are run, so repeated starts rewrite
 * nothing.
 */
#include "platform/gui/shell.h"

#include "platform/gui/qtext.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace corvane::platform {
namespace {

using app::PathFromQ;
using app::PathToQ;

QString DataHome()
{
    // Empty when Qt cannot find the location; RegisterFileType then does nothing.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString ConfigHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

constexpr const char* kDesktopFile = "corvane.desktop";
constexpr const char* kMimeType = "application/x-corvane-book";

std::string ReadResource(const QString& name)
{
    QFile file(name);
    // An unreadable resource yields an empty text, and the caller then skips that icon.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll().toStdString();
}

void RunIfPresent(const QString& tool, const QStringList& arguments)
{
    const QString path = QStandardPaths::findExecutable(tool);
    // The tool is started detached and not waited for; if it is not installed, nothing happens.
    if (!path.isEmpty())
        QProcess::startDetached(path, arguments);
}

} // namespace

std::string ProgramPath()
{
    return PathFromQ(QCoreApplication::applicationFilePath());
}

std::string ProgramFolder()
{
    return PathFromQ(QCoreApplication::applicationDirPath());
}

std::string UserDataFolder()
{
    return PathFromQ(DataHome());
}

std::string DefaultBackupPath()
{
    return PathFromQ(DataHome() + QStringLiteral("/Corvane2"));
}

std::string DocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when no documents folder is set or it is not a folder.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return PathFromQ(documents);
    return HomeFolder();
}

std::string HomeFolder()
{
    return PathFromQ(QDir::homePath());
}

std::string DesktopExecQuote(const std::string& path)
{
    // Inside the quotes the Exec rules escape " ` $ and \ with a backslash;
    // the desktop file's own string rules then double every backslash.
    std::string quoted = "\"";
    // For example, a"b becomes "a\\"b" and a\b becomes "a\\\\b": two backslashes before a quote,
    // backquote or dollar sign, and four for each backslash.
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        else if (c == '\\')
            quoted += "\\\\\\";
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

// The %f after the program path lets the desktop pass a single file to open.
std::string DesktopEntryText(const std::string& programPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvane\n"
           "GenericName=Personal information manager\n"
           "GenericName[ru]=Записная книжка\n"
           "Comment=Books of contacts, notes, links and tasks\n"
           "Comment[ru]=Книги контактов, заметок, ссылок и заданий\n"
           "Exec="
           + DesktopExecQuote(programPath)
           + " %f\n"
             "Icon=corvane\n"
             "Terminal=false\n"
             "Categories=Office;ContactManagement;\n"
             "MimeType="
           + std::string(kMimeType) + ";\n";
}

std::string MimePackageText()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\""
           + std::string(kMimeType)
           + "\">\n"
             "    <comment>Corvane Document</comment>\n"
             "    <comment xml:lang=\"ru\">Книга Corvane</comment>\n"
             "    <icon name=\"application-x-corvane-book\"/>\n"
             "    <glob pattern=\"*.cvb\"/>\n"
             "    <magic priority=\"50\">\n"
             "      <match type=\"string\" offset=\"0\" value=\"\\x03CVB\"/>\n"
             "    </magic>\n"
             "  </mime-type>\n"
             "</mime-info>\n";
}

std::string AutostartEntryText(const std::string& programPath)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Corvane2\n"
           "Exec="
           + DesktopExecQuote(programPath)
           + "\n"
             "Icon=corvane\n"
             "Terminal=false\n"
             "X-GNOME-Autostart-enabled=true\n";
}

// Returns true only when the file was written, and false both when the content is already the same
// and when writing failed. QSaveFile writes to a temporary file and replaces the target only on
// commit, so a failed write leaves the old file in place.
bool WriteFileIfChanged(const std::string& path, const std::string& content)
{
    const QString name = PathToQ(path);
    QFile existing(name);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == QByteArray::fromStdString(content))
        return false;
    existing.close();
    // Creates any missing parent folders, such as mime/packages, before writing.
    QDir().mkpath(QFileInfo(name).absolutePath());
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(content.data(), static_cast<qint64>(content.size()));
    return file.commit();
}

void RegisterFileType()
{
    const QString data = DataHome();
    if (data.isEmpty())
        return;
    const bool desktopChanged =
        WriteFileIfChanged(PathFromQ(data + "/applications/" + kDesktopFile), DesktopEntryText(ProgramPath()));
    const bool mimeChanged = WriteFileIfChanged(PathFromQ(data + "/mime/packages/corvane.xml"), MimePackageText());
    const std::string appIcon = ReadResource(QStringLiteral(":/icons/app.svg"));
    const std::string bookIcon = ReadResource(QStringLiteral(":/icons/bookfile.svg"));
    bool iconsChanged = false;
    if (!appIcon.empty())
        iconsChanged |= WriteFileIfChanged(PathFromQ(data + "/icons/hicolor/scalable/apps/corvane.svg"), appIcon);
    if (!bookIcon.empty())
        iconsChanged |= WriteFileIfChanged(
            PathFromQ(data + "/icons/hicolor/scalable/mimetypes/application-x-corvane-book.svg"), bookIcon);
    // The databases are rebuilt only when their source file actually changed.
    if (mimeChanged)
        RunIfPresent(QStringLiteral("update-mime-database"), {data + "/mime"});
    if (desktopChanged)
        RunIfPresent(QStringLiteral("update-desktop-database"), {data + "/applications"});
    (void)iconsChanged; // the icon theme cache is refreshed by the desktop itself
}

std::string AutostartEntryPath()
{
    return PathFromQ(ConfigHome() + "/autostart/" + kDesktopFile);
}

void UpdateAutostart(bool startWithSession)
{
    if (ConfigHome().isEmpty())
        return;
    // Turning it off deletes the entry. A missing file is not an error.
    if (startWithSession)
        WriteFileIfChanged(AutostartEntryPath(), AutostartEntryText(ProgramPath()));
    else
        QFile::remove(PathToQ(AutostartEntryPath()));
}

bool OpenLink(const std::string& urlOrPath)
{
    const QString text = PathToQ(urlOrPath);
    // An existing path becomes an absolute file URL. Any other text is left to fromUserInput,
    // which for example turns a bare host name into a web address.
    const QUrl url =
        QFileInfo::exists(text) ? QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath()) : QUrl::fromUserInput(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

} // namespace corvane::platform
