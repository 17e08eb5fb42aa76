// The options sheet's rules without a window: its pages, every control with
// the text it shows and the setting it holds (one table, which the sheet is
// built from and exchanges its values through), the tool bar styles, the
// defaults of the records list, the preview font's size in points and the
// folder "Открыть каталог" opens.
#pragma once

#include "appcore/settings.h"

#include <functional>
#include <string>
#include <vector>

namespace corvane::app {

enum class OptionsPage { View, Save, Ask, List };

struct OptionsPageDef {
    OptionsPage page;
    int dialogId;
    const char* title; // UTF-8
};
// The pages in the order of their tabs.
const std::vector<OptionsPageDef>& OptionsPages();

enum class OptionKind {
    Check, // a check box: the setting holds 0 or 1
    StyleCombo, // the tool bar style: the selected entry's index
    Folder, // a push button whose caption is the folder
    OpenFolder, // an action: opens the backup folder
    Colour, // a colour button
    Font, // "Выбрать...": face, size and weight of the preview text
    Defaults, // an action: the list's defaults
};

struct OptionControl {
    OptionsPage page;
    int id;
    OptionKind kind;
    const char* text; // UTF-8: the check box's text, the button's label
    const char* frame; // UTF-8: the frame the control sits in, or nullptr
    int AppSettings::*intMember = nullptr; // Check, StyleCombo
    uint32_t AppSettings::*colourMember = nullptr; // Colour
    std::string AppSettings::*textMember = nullptr; // Folder
};

// Every control of the sheet, page by page in the order shown.
const std::vector<OptionControl>& OptionControls();
const OptionControl* FindOptionControl(int id);
// The name of the setting a control holds ("StartWithWin"), from the
// settings table; empty for an action or the font (which holds three).
std::string OptionSettingName(const OptionControl& control);

// The entries of the style combo (UTF-8): "Без оформления", then
// "Стиль оформления панели № 1" to "№ 6"; the index is the style.
std::vector<std::string> PanelStyleNames();
constexpr int kPanelStyleCount = 7;
// A stored style the combo can show: out-of-range values show as none.
int PanelStyleIndex(int stored);

// Copies what the sheet edits (every control's setting and the preview
// font) from `edited` into `target`; the rest of `target` stays.
void TakeOptionValues(AppSettings& target, const AppSettings& edited);

// "По умолчанию": the row colours, the preview text's colour and font and
// the column switches as a first start has them; nothing else changes.
void RestoreListDefaults(AppSettings& settings);

// The preview font's stored size is the character cell's height in pixels
// (the default 14 is that); the font dialog speaks in points. The em is
// about five sixths of the cell, a point 4/3 of a pixel on a 96 dpi screen.
int PreviewFontPixels(int storedHeight);
int PreviewFontPoints(int storedHeight);
// The stored height for a size in points: the one whose points are those.
int PreviewFontHeight(int points);

// What the font choice works on: face (Windows-1251), size in points and
// weight (0 = default, 100 to 900 otherwise).
struct NoteFontChoice {
    std::string face;
    int points = 9;
    int weight = 0;
};
NoteFontChoice CurrentNoteFont(const AppSettings& settings);
void StoreNoteFont(AppSettings& settings, const NoteFontChoice& choice);

// The folder "Открыть каталог" opens: the backup folder, or the user's data
// folder when the backup folder does not exist.
std::string BackupFolderToOpen(const std::string& backupPath, const std::string& dataFolder,
                               const std::function<bool(const std::string&)>& isFolder);

} // namespace corvane::app
