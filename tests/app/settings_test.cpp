// Settings: the defaults of every value, a round trip through the user's
// configuration file (numbers, colours, Windows-1251 texts, paths), the
// recent books, and the desktop files written for the book type and for
// starting with the session.
#include "appfixture.h"

#include "appcore/settings.h"
#include "base/text.h"
#include "platform/gui/settingsstore.h"
#include "platform/gui/shell.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <map>
#include <set>

namespace corvane::test {
namespace {

// A store over a map, to see exactly what is read and written.
class MapStore : public app::SettingsStore {
public:
    // Integer values by name; ReadInt looks names up here, so a name left out of this map is what
    // a missing value looks like to LoadSettings.
    std::map<std::string, int64_t> ints;
    std::map<std::string, std::string> texts;
    // Each write appends its name, repeats included, so comparing this list with the table checks
    // both the order of the writes and that nothing is written twice.
    std::vector<std::string> order;
    // Returns false and leaves v untouched when the name is absent, which is how an empty store
    // makes LoadSettings fall back to each default.
    bool ReadInt(const std::string& n, int64_t& v) override
    {
        const auto it = ints.find(n);
        if (it == ints.end())
            return false;
        v = it->second;
        return true;
    }
    // The flag is ignored: texts are kept exactly as given, so these tests see the values
    // LoadSettings and SaveSettings pass, before any conversion a real store might do.
    bool ReadString(const std::string& n, std::string& v, bool) override
    {
        const auto it = texts.find(n);
        if (it == texts.end())
            return false;
        v = it->second;
        return true;
    }
    void WriteInt(const std::string& n, int64_t v) override
    {
        ints[n] = v;
        order.push_back(n);
    }
    void WriteString(const std::string& n, const std::string& v, bool) override
    {
        texts[n] = v;
        order.push_back(n);
    }
};

// Loading from a store that holds nothing must set every field to its default, not keep what the
// object held before.
TEST(Settings, MissingValuesTakeTheirDefaults)
{
    MapStore empty;
    app::AppSettings s;
    s.askToSave = 7; // whatever the object held before is overwritten
    // The third argument supplies the default backup path, as the backupPath check below shows.
    app::LoadSettings(s, empty, "/home/u/.local/share/Corvane2");
    EXPECT_EQ(s.askToSave, 1);
    EXPECT_EQ(s.lastDoc, "");
    EXPECT_EQ(s.panelStyle, 4);
    EXPECT_EQ(s.hideOnEsc, 0);
    EXPECT_EQ(s.closeAsMin, 1);
    EXPECT_EQ(s.noteFont, "Arial Cyr");
    EXPECT_EQ(s.noteFontSize, 14);
    EXPECT_EQ(s.backupPath, "/home/u/.local/share/Corvane2");
    EXPECT_EQ(s.clrCompany, 0x00D0FDCCu); // red 204, green 253, blue 208: red in the low byte
    EXPECT_EQ(s.clrPerson, 0x00D4FFFFu);
    EXPECT_EQ(s.clrLink, 0x00FFEBD9u);
    EXPECT_EQ(s.clrNote, 0x00FFE3FFu);
    EXPECT_EQ(s.widthTextEvent, 300);
    EXPECT_EQ(s.addDescription, "dirinfo,file_id.diz,descript.ion,readme,read.me,readme.txt");
}

// SaveSettings must write each entry of SettingsTable exactly once, in the table's order.
TEST(Settings, EveryValueIsWrittenOnceInTableOrder)
{
    MapStore store;
    app::SaveSettings(app::DefaultSettings("/b"), store);
    std::vector<std::string> names;
    for (const app::SettingDef& def : app::SettingsTable())
        names.push_back(def.name);
    // Equal vectors prove the order and also that no name outside the table was written.
    EXPECT_EQ(store.order, names);
    // A set as large as the list means the table names are unique, so the equal order above means
    // one write per name.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    // Pins the table size; adding or removing a setting must change this count and the first and
    // last names.
    EXPECT_EQ(names.size(), 56u);
    EXPECT_EQ(names.front(), "LastDoc");
    EXPECT_EQ(names.back(), "RecordColumnWidths");
}

class SettingsFileTest : public AppTest {};

TEST_F(SettingsFileTest, RoundTripThroughTheConfigurationFile)
{
    // Several values are changed from their defaults so that a load that only took defaults would
    // fail the checks.
    app::AppSettings out = app::DefaultSettings(platform::DefaultBackupPath());
    out.lastDoc = dir.file("Книги/мои.cvb");
    out.noteFont = Cp("Тахома");
    out.addExt = ";txt;";
    out.onlyOneApp = 0;
    out.panelStyle = 6;
    // Rgb(1, 2, 3) puts red in the low byte, giving 0x00030201, which the checks below expect both
    // in memory and as the raw file number 0x030201.
    out.clrNote = app::Rgb(1, 2, 3);
    out.clrNoteText = 0x00FFFFFF;
    out.widthDTToday = 77;
    {
        // This store goes out of scope before the reading store is made, so the load goes through
        // a fresh store, not the one that wrote.
        platform::QSettingsStore store;
        app::SaveSettings(out, store);
    }
    app::AppSettings in;
    platform::QSettingsStore store;
    // The default backup path passed here is not used because BackupPath is read from the file, as
    // the last check confirms.
    app::LoadSettings(in, store, "unused");
    EXPECT_EQ(in.lastDoc, out.lastDoc);
    EXPECT_EQ(in.noteFont, Cp("Тахома"));
    EXPECT_EQ(in.addExt, ";txt;");
    EXPECT_EQ(in.onlyOneApp, 0);
    EXPECT_EQ(in.panelStyle, 6);
    EXPECT_EQ(in.clrNote, 0x00030201u);
    EXPECT_EQ(in.clrNoteText, 0x00FFFFFFu);
    EXPECT_EQ(in.widthDTToday, 77);
    EXPECT_EQ(in.backupPath, platform::DefaultBackupPath());

    // The file is the user's: organisation "Halvorne", application
    // "Corvane2", section "Settings", texts readable as text.
    const QString file = QString::fromStdString(platform::SettingsFileName());
    EXPECT_TRUE(file.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    EXPECT_TRUE(file.endsWith("Halvorne/Corvane2.conf"));
    QSettings raw(file, QSettings::IniFormat);
    // The file holds the text as readable UTF-8, which differs from the in-memory form held in
    // noteFont.
    EXPECT_EQ(raw.value("Settings/NoteFont").toString(), QString::fromUtf8("Тахома"));
    EXPECT_EQ(raw.value("Settings/ClrNote").toLongLong(), 0x030201);
}

TEST_F(SettingsFileTest, ProgramWritesItsSettingsAtExitAndReadsThemAtStart)
{
    // Written before Start, so the check after starting shows the program read it at start.
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().settings.openRecent, 0);
    App().settings.remEvent = 0;
    App().settings.noteFontWeight = 700;
    // Exiting is what writes the changed values; the second Start must read them back.
    App().ExitInstance();
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().settings.remEvent, 0);
    EXPECT_EQ(App().settings.noteFontWeight, 700);
}

// Nine files go in, eight come back, with the first given still first, so the ninth is the one
// dropped.
TEST_F(SettingsFileTest, RecentFileListKeepsEightEntries)
{
    std::vector<std::string> files;
    for (int i = 1; i <= 9; ++i)
        files.push_back(dir.file("b" + std::to_string(i) + ".cvb"));
    platform::WriteRecentFiles(files);
    const auto read = platform::ReadRecentFiles();
    ASSERT_EQ(read.size(), 8u);
    EXPECT_EQ(read.front(), files.front());
    QSettings raw(QString::fromStdString(platform::SettingsFileName()), QSettings::IniFormat);
    EXPECT_EQ(raw.value("Recent File List/File1").toString().toStdString(), files[0]);
    EXPECT_FALSE(raw.contains("Recent File List/File9"));
    // Writing a shorter list must not leave old entries behind: only the one file is read back.
    platform::WriteRecentFiles({files[3]});
    EXPECT_EQ(platform::ReadRecentFiles(), std::vector<std::string> {files[3]});
}

// An unchanged save must leave the file byte for byte as it is; the appended comment line shows
// this, since a rewrite drops it.
TEST_F(SettingsFileTest, SavingUnchangedValuesLeavesTheFileAlone)
{
    app::AppSettings settings = app::DefaultSettings(platform::DefaultBackupPath());
    settings.lastDoc = dir.file("Книги/мои.cvb");
    settings.noteFont = Cp("Тахома");
    {
        platform::QSettingsStore store;
        app::SaveSettings(settings, store);
        // Sync is called so the file on disk is complete before it is appended to and read.
        store.Sync();
    }
    const std::vector<std::string> recent {dir.file("a.cvb"), dir.file("b.cvb")};
    platform::WriteRecentFiles(recent);
    const QString file = QString::fromStdString(platform::SettingsFileName());
    // Opens in append mode on each call; a failed open stops only this lambda, not the test.
    auto append = [&](const QByteArray& line) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(line);
    };
    auto contents = [&] {
        QFile f(file);
        // An unreadable file gives an empty array, so every contains check on it fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A rewritten file loses this comment line.
    append("; untouched\n");
    {
        platform::QSettingsStore store;
        app::SaveSettings(settings, store);
        store.Sync();
    }
    // Writing the same recent list again must also leave the file untouched.
    platform::WriteRecentFiles(recent);
    EXPECT_TRUE(contents().contains("; untouched"));

    // One changed value is written, the others stay as they were.
    settings.noteFontSize += 3;
    {
        platform::QSettingsStore store;
        app::SaveSettings(settings, store);
        store.Sync();
    }
    EXPECT_FALSE(contents().contains("; untouched"));
    app::AppSettings read;
    {
        platform::QSettingsStore store;
        app::LoadSettings(read, store, "unused");
    }
    // The rewrite must keep the unchanged values, including the non-ASCII texts.
    EXPECT_EQ(read.noteFontSize, settings.noteFontSize);
    EXPECT_EQ(read.noteFont, Cp("Тахома"));
    EXPECT_EQ(read.lastDoc, settings.lastDoc);

    append("; untouched\n");
    platform::WriteRecentFiles({recent[1]}); // shorter: File2 goes
    // The shorter list changes the file, so it is rewritten and the comment is lost again.
    EXPECT_FALSE(contents().contains("; untouched"));
    EXPECT_EQ(platform::ReadRecentFiles(), std::vector<std::string> {recent[1]});
}

TEST_F(SettingsFileTest, StartWithWinWritesAndRemovesTheAutostartEntry)
{
    const QString entry = QString::fromStdString(platform::AutostartEntryPath());
    // Removed first so that the existence check afterwards can only come from this save.
    QFile::remove(entry);
    App().settings = app::DefaultSettings("/b");
    App().settings.startWithWin = 1;
    // With startWithWin set, saving writes the autostart entry; with it cleared, saving deletes
    // the entry.
    App().SaveSettings();
    ASSERT_TRUE(QFileInfo::exists(entry));
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Name=Corvane2"));
    // Exec holds the program path in double quotes.
    EXPECT_TRUE(text.contains(QString::fromStdString("Exec=\"" + platform::ProgramPath() + "\"")));
    App().settings.startWithWin = 0;
    App().SaveSettings();
    EXPECT_FALSE(QFileInfo::exists(entry));
}

TEST(Shell, BookFileTypeTexts)
{
    // The path contains a space, so the Exec line must quote it before the %f placeholder.
    const std::string desktop = platform::DesktopEntryText("/opt/my apps/corvane");
    EXPECT_NE(desktop.find("Exec=\"/opt/my apps/corvane\" %f\n"), std::string::npos);
    EXPECT_NE(desktop.find("MimeType=application/x-corvane-book;\n"), std::string::npos);
    const std::string mime = platform::MimePackageText();
    EXPECT_NE(mime.find("<glob pattern=\"*.cvb\"/>"), std::string::npos);
    EXPECT_NE(mime.find("value=\"\\x03CVB\""), std::string::npos);
    // Exec quoting: " ` $ and \ are escaped, and the backslashes doubled.
    EXPECT_EQ(platform::DesktopExecQuote("/a\"b$c\\d"), "\"/a\\\\\"b\\\\$c\\\\\\\\d\"");
}

TEST(Shell, FilesAreWrittenOnlyWhenTheirContentChanged)
{
    // The subfolders do not exist yet, so the first write must create them before the file.
    TempDir dir;
    const std::string path = dir.file("sub/folder/x.desktop");
    // True means the file was written; a second write of the same content returns false and leaves
    // the file as it was.
    EXPECT_TRUE(platform::WriteFileIfChanged(path, "one"));
    EXPECT_FALSE(platform::WriteFileIfChanged(path, "one"));
    EXPECT_EQ(ReadFile(path), "one");
    EXPECT_TRUE(platform::WriteFileIfChanged(path, "two"));
    EXPECT_EQ(ReadFile(path), "two");
}

// Starting must install the desktop entry, the MIME package and the book icon under the user's
// data folder.
TEST_F(SettingsFileTest, StartUpRegistersTheBookType)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    EXPECT_TRUE(QFileInfo::exists(data + "/applications/corvane.desktop"));
    EXPECT_TRUE(QFileInfo::exists(data + "/mime/packages/corvane.xml"));
    EXPECT_TRUE(QFileInfo::exists(data + "/icons/hicolor/scalable/mimetypes/application-x-corvane-book.svg"));
}

} // namespace
} // namespace corvane::test
