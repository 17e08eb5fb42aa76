/*
 * Holds the single table that names every stored setting, its kind and the AppSettings member it
 * fills, and walks that table to load and save. LoadSettings and SaveSettings both go through
 * SettingsTable in its order and pick the member pointer by the entry's kind, so a new setting
 * needs one table row and its member. Defaults come from the member initialisers of AppSettings,
 * with the text defaults and the backup folder set in DefaultSettings. A value the store does not
 * give falls back to that default, one setting at a time.
 */
#include "appcore/settings.h"

#include "base/text.h"

namespace corvane::app {

const std::vector<SettingDef>& SettingsTable()
{
    using K = SettingKind;
    using S = AppSettings;
    // Each row fills only the member pointer its kind uses, by position: Int the third field,
    // Colour the fourth, Text and Path the fifth. The loops below dereference that pointer without
    // a check, so a row's kind and pointer must agree. The table is built on the first call and
    // shared after that.
    static const std::vector<SettingDef> table = {
        {"LastDoc", K::Path, nullptr, nullptr, &S::lastDoc},
        {"AddExt", K::Text, nullptr, nullptr, &S::addExt},
        {"AddDescription", K::Text, nullptr, nullptr, &S::addDescription},
        {"AddDescr", K::Int, &S::addDescr},
        {"AskToSave", K::Int, &S::askToSave},
        {"RemGroup", K::Int, &S::remGroup},
        {"RemMulti", K::Int, &S::remMulti},
        {"RemNote", K::Int, &S::remNote},
        {"RemEvent", K::Int, &S::remEvent},
        {"LinkAction", K::Int, &S::linkAction},
        {"UseBrowser", K::Int, &S::useBrowser},
        {"UseTrash", K::Int, &S::useTrash},
        {"HideAtStart", K::Int, &S::hideAtStart},
        {"StartWithWin", K::Int, &S::startWithWin},
        {"CloseAsMin", K::Int, &S::closeAsMin},
        {"StartWithCal", K::Int, &S::startWithCal},
        {"OnlyOneApp", K::Int, &S::onlyOneApp},
        {"OpenRecent", K::Int, &S::openRecent},
        {"ShowNavPane", K::Int, &S::showNavPane},
        {"HideOnEsc", K::Int, &S::hideOnEsc},
        {"MinimizeToTray", K::Int, &S::minimizeToTray},
        {"PanelStyle", K::Int, &S::panelStyle},
        {"BackupPath", K::Path, nullptr, nullptr, &S::backupPath},
        {"SaveAtMin", K::Int, &S::saveAtMin},
        {"SaveSendMail", K::Int, &S::saveSendMail},
        {"DoBackup", K::Int, &S::doBackup},
        {"UseZIPForBackup", K::Int, &S::useZipForBackup},
        {"RCDate", K::Int, &S::rcDate},
        {"RCFam", K::Int, &S::rcFam},
        {"RCICQ", K::Int, &S::rcIcq},
        {"RCMail", K::Int, &S::rcMail},
        {"RCMob", K::Int, &S::rcMob},
        {"RCName", K::Int, &S::rcName},
        {"RCPhone", K::Int, &S::rcPhone},
        {"RCWWW", K::Int, &S::rcWww},
        {"RCName2", K::Int, &S::rcName2},
        {"RCWorkPhone", K::Int, &S::rcWorkPhone},
        {"ClrCompany", K::Colour, nullptr, &S::clrCompany},
        {"ClrPerson", K::Colour, nullptr, &S::clrPerson},
        {"ClrLink", K::Colour, nullptr, &S::clrLink},
        {"ClrNote", K::Colour, nullptr, &S::clrNote},
        {"ClrNoteText", K::Colour, nullptr, &S::clrNoteText},
        {"NoteFont", K::Text, nullptr, nullptr, &S::noteFont},
        {"NoteFontSize", K::Int, &S::noteFontSize},
        {"NoteFontWeight", K::Int, &S::noteFontWeight},
        {"WidthDTCalTask", K::Int, &S::widthDTCalTask},
        {"WidthRepeatTask", K::Int, &S::widthRepeatTask},
        {"WidthEventTask", K::Int, &S::widthEventTask},
        {"WidthTypeTask", K::Int, &S::widthTypeTask},
        {"WidthDTToday", K::Int, &S::widthDTToday},
        {"WidthRepeatToday", K::Int, &S::widthRepeatToday},
        {"WidthEventToday", K::Int, &S::widthEventToday},
        {"WidthTypeToday", K::Int, &S::widthTypeToday},
        {"WidthDTCalEvent", K::Int, &S::widthDTCalEvent},
        {"WidthTextEvent", K::Int, &S::widthTextEvent},
        // The widths the user gave the columns of the records list.
        {"RecordColumnWidths", K::Text, nullptr, nullptr, &S::recordColumnWidths},
    };
    return table;
}

AppSettings DefaultSettings(const std::string& defaultBackupPath)
{
    AppSettings s;
    // The extension list starts and ends with ';', so each entry sits between two semicolons.
    s.addExt = ";exe;ace;rar;zip;7z;cab;msi;cdi;mcd;doc;wri;xls;mdb;txt;htm;html;dwg;jbc;mht;reg;hlp;chm;avi;mp3;"
               "bmp;gif;jpg;mpeg;mpg;mid;wmv;csv;pdf;eml;iaf;swf;3dr;dwg;cdw;frw;";
    s.addDescription = "dirinfo,file_id.diz,descript.ion,readme,read.me,readme.txt";
    s.noteFont = "Arial Cyr";
    // The backup folder is the one default that is not fixed: the caller passes it in.
    s.backupPath = defaultBackupPath;
    return s;
}

void LoadSettings(AppSettings& settings, SettingsStore& store, const std::string& defaultBackupPath)
{
    // The defaults are built once per load and are only consulted for values the store does not
    // have.
    const AppSettings defaults = DefaultSettings(defaultBackupPath);
    for (const SettingDef& def : SettingsTable()) {
        // Reset for each entry; its value is used only when ReadInt reports success.
        int64_t number = 0;
        switch (def.kind) {
        case SettingKind::Int:
            settings.*def.intMember =
                store.ReadInt(def.name, number) ? static_cast<int>(number) : defaults.*def.intMember;
            break;
        case SettingKind::Colour:
            // The mask keeps the low 32 bits, which hold the red, green and blue bytes in the
            // layout Rgb builds.
            settings.*def.colourMember = store.ReadInt(def.name, number) ? static_cast<uint32_t>(number) & 0xFFFFFFFFu
                                                                         : defaults.*def.colourMember;
            break;
        case SettingKind::Text:
        case SettingKind::Path: {
            std::string text;
            settings.*def.textMember =
                store.ReadString(def.name, text, def.kind == SettingKind::Path) ? text : defaults.*def.textMember;
            break;
        }
        }
    }
}

void SaveSettings(const AppSettings& settings, SettingsStore& store)
{
    for (const SettingDef& def : SettingsTable()) {
        switch (def.kind) {
        // Colours are written through WriteInt like ints, and LoadSettings reads them back through
        // ReadInt with the mask.
        case SettingKind::Int: store.WriteInt(def.name, settings.*def.intMember); break;
        case SettingKind::Colour: store.WriteInt(def.name, settings.*def.colourMember); break;
        case SettingKind::Text:
        case SettingKind::Path:
            // Every row is written, including those that still hold their defaults.
            store.WriteString(def.name, settings.*def.textMember, def.kind == SettingKind::Path);
            break;
        }
    }
}

} // namespace corvane::app
