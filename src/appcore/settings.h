// The user's settings: one member per stored value, and the table that
// loads and saves them (names, types and defaults) in stored order.
#pragma once

#include "platform/core/settingsstore.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::app {

// A colour as stored: red in the low byte, then green, then blue.
constexpr uint32_t Rgb(int r, int g, int b)
{
    return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16);
}

struct AppSettings {
    std::string lastDoc; // native path
    std::string addExt;
    std::string addDescription;
    int addDescr = 0;
    int askToSave = 1;
    int remGroup = 1;
    int remMulti = 1;
    int remNote = 1;
    int remEvent = 1;
    int linkAction = 0;
    int useBrowser = 1;
    int useTrash = 1;
    int hideAtStart = 0;
    int startWithWin = 0;
    int closeAsMin = 1;
    int startWithCal = 1;
    int onlyOneApp = 1;
    int openRecent = 1;
    int showNavPane = 1;
    int hideOnEsc = 0;
    int minimizeToTray = 1;
    int panelStyle = 4;
    std::string backupPath; // native path
    int saveAtMin = 1;
    int saveSendMail = 1;
    int doBackup = 1;
    int useZipForBackup = 0;
    int rcDate = 1;
    int rcFam = 1;
    int rcIcq = 0;
    int rcMail = 1;
    int rcMob = 1;
    int rcName = 1;
    int rcPhone = 1;
    int rcWww = 0;
    int rcName2 = 0;
    int rcWorkPhone = 0;
    uint32_t clrCompany = Rgb(204, 253, 208);
    uint32_t clrPerson = Rgb(255, 255, 212);
    uint32_t clrLink = Rgb(217, 235, 255);
    uint32_t clrNote = Rgb(255, 227, 255);
    uint32_t clrNoteText = 0;
    std::string noteFont;
    int noteFontSize = 14;
    int noteFontWeight = 0;
    int widthDTCalTask = 200;
    int widthRepeatTask = 100;
    int widthEventTask = 150;
    int widthTypeTask = 100;
    int widthDTToday = 200;
    int widthRepeatToday = 100;
    int widthEventToday = 150;
    int widthTypeToday = 100;
    int widthDTCalEvent = 140;
    int widthTextEvent = 300;
    // "column:width" pairs separated by commas, for the records list's
    // columns the user has sized (column numbers as in the list).
    std::string recordColumnWidths;
};

enum class SettingKind { Int, Colour, Text, Path };

using platform::SettingsStore;

struct SettingDef {
    const char* name;
    SettingKind kind;
    int AppSettings::*intMember = nullptr;
    uint32_t AppSettings::*colourMember = nullptr;
    std::string AppSettings::*textMember = nullptr;
};

// Every stored value, in stored order.
const std::vector<SettingDef>& SettingsTable();

// The defaults; the backup folder default is given by the caller (it
// depends on the user's data folder).
AppSettings DefaultSettings(const std::string& defaultBackupPath);

// Reads every value of the table; a missing value takes its default.
void LoadSettings(AppSettings& settings, SettingsStore& store, const std::string& defaultBackupPath);
// Writes every value of the table.
void SaveSettings(const AppSettings& settings, SettingsStore& store);

} // namespace corvane::app
