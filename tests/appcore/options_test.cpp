// The options sheet's rules without a window: the control table against the
// settings table, the list's defaults, the preview font's points and the
// folder that "Открыть каталог" opens.
#include "appcore/options.h"

#include <gtest/gtest.h>

#include <set>

using namespace corvane::app;

namespace {

TEST(OptionsTable, EveryControlIsUniqueAndHoldsAStoredSetting)
{
    std::set<int> ids;
    std::set<std::string> names;
    for (const OptionControl& c : OptionControls()) {
        SCOPED_TRACE(c.id);
        EXPECT_TRUE(ids.insert(c.id).second) << "control id used twice";
        const bool holdsOne = (c.intMember != nullptr) + (c.colourMember != nullptr) + (c.textMember != nullptr) == 1;
        const bool action =
            c.kind == OptionKind::OpenFolder || c.kind == OptionKind::Defaults || c.kind == OptionKind::Font;
        EXPECT_EQ(holdsOne, !action);
        if (!action) {
            const std::string name = OptionSettingName(c);
            EXPECT_FALSE(name.empty()) << "the member is not in the settings table";
            EXPECT_TRUE(names.insert(name).second) << name << " held by two controls";
        }
    }
    // Page by page: switches and the style; switches and the folder;
    // switches; column switches and colours.
    EXPECT_EQ(names.size(), 9u + 1 + 4 + 1 + 8 + 10 + 5);
    for (const char* name : {"StartWithWin", "PanelStyle", "BackupPath", "UseBrowser", "RCICQ", "ClrNoteText"})
        EXPECT_TRUE(names.count(name)) << name;
    EXPECT_EQ(OptionSettingName(*FindOptionControl(32891)), "");
    EXPECT_EQ(FindOptionControl(12345), nullptr);

    // Pages are listed in tab order, and each control's page is one of them.
    ASSERT_EQ(OptionsPages().size(), 4u);
    EXPECT_STREQ(OptionsPages()[3].title, "Вид списка записей");
}

TEST(OptionsTable, PanelStyles)
{
    const std::vector<std::string> names = PanelStyleNames();
    ASSERT_EQ(names.size(), size_t(kPanelStyleCount));
    EXPECT_EQ(names[0], "Без оформления");
    EXPECT_EQ(names[1], "Стиль оформления панели № 1");
    EXPECT_EQ(names[6], "Стиль оформления панели № 6");
    EXPECT_EQ(PanelStyleIndex(4), 4);
    EXPECT_EQ(PanelStyleIndex(7), 0);
    EXPECT_EQ(PanelStyleIndex(-1), 0);
}

TEST(OptionsDefaults, RestoreTheListOnlyAndKeepEverythingElse)
{
    const AppSettings defaults = DefaultSettings("/backup");
    AppSettings s = defaults;
    // Every value of the list page changed, and some of the others.
    s.rcFam = 0;
    s.rcName2 = 1;
    s.rcWww = 1;
    s.rcIcq = 1;
    s.rcDate = 0;
    s.clrPerson = Rgb(1, 2, 3);
    s.clrCompany = Rgb(4, 5, 6);
    s.clrLink = Rgb(7, 8, 9);
    s.clrNote = Rgb(10, 11, 12);
    s.clrNoteText = Rgb(200, 0, 0);
    s.noteFont = "Courier";
    s.noteFontSize = 30;
    s.noteFontWeight = 700;
    s.startWithWin = 1;
    s.panelStyle = 2;
    s.backupPath = "/elsewhere";
    s.recordColumnWidths = "2:80";

    RestoreListDefaults(s);

    for (const OptionControl& c : OptionControls()) {
        if (c.page != OptionsPage::List)
            continue;
        SCOPED_TRACE(c.id);
        if (c.intMember) {
            EXPECT_EQ(s.*c.intMember, defaults.*c.intMember);
        }
        if (c.colourMember) {
            EXPECT_EQ(s.*c.colourMember, defaults.*c.colourMember);
        }
    }
    EXPECT_EQ(s.clrNoteText, 0u);
    EXPECT_EQ(s.noteFont, "Arial Cyr");
    EXPECT_EQ(s.noteFontSize, 14);
    EXPECT_EQ(s.noteFontWeight, 0);
    // Not the list's: untouched.
    EXPECT_EQ(s.startWithWin, 1);
    EXPECT_EQ(s.panelStyle, 2);
    EXPECT_EQ(s.backupPath, "/elsewhere");
    EXPECT_EQ(s.recordColumnWidths, "2:80");
}

TEST(OptionsDefaults, TakingTheSheetsValuesLeavesTheOthers)
{
    AppSettings edited = DefaultSettings("/b");
    for (const OptionControl& c : OptionControls()) {
        if (c.intMember)
            edited.*c.intMember = 1 - edited.*c.intMember;
        if (c.colourMember)
            edited.*c.colourMember ^= 0x00FFFFFFu;
        if (c.textMember)
            edited.*c.textMember += "/x";
    }
    edited.panelStyle = 6;
    edited.noteFont = "Mono";
    edited.noteFontSize = 20;
    edited.noteFontWeight = 700;
    // Changed elsewhere while the sheet was open: kept.
    edited.lastDoc = "/stale.cvb";
    edited.recordColumnWidths = "stale";
    edited.widthTextEvent = 1;

    AppSettings target = DefaultSettings("/b");
    target.lastDoc = "/now.cvb";
    target.recordColumnWidths = "3:90";
    TakeOptionValues(target, edited);

    for (const OptionControl& c : OptionControls()) {
        SCOPED_TRACE(c.id);
        if (c.intMember) {
            EXPECT_EQ(target.*c.intMember, edited.*c.intMember);
        }
        if (c.colourMember) {
            EXPECT_EQ(target.*c.colourMember, edited.*c.colourMember);
        }
        if (c.textMember) {
            EXPECT_EQ(target.*c.textMember, "/b/x");
        }
    }
    EXPECT_EQ(target.noteFont, "Mono");
    EXPECT_EQ(target.noteFontSize, 20);
    EXPECT_EQ(target.noteFontWeight, 700);
    EXPECT_EQ(target.lastDoc, "/now.cvb");
    EXPECT_EQ(target.recordColumnWidths, "3:90");
    EXPECT_EQ(target.widthTextEvent, 300);
}

TEST(OptionsFont, PointsAndStoredHeightRoundTrip)
{
    // The default cell of 14 pixels is a 12-pixel em, 9 points.
    EXPECT_EQ(PreviewFontPixels(14), 12);
    EXPECT_EQ(PreviewFontPoints(14), 9);
    EXPECT_EQ(PreviewFontHeight(9), 14);
    // Choosing the font the dialog started from changes nothing: the size
    // does not creep down by a step each time the dialog is confirmed.
    for (int points = 6; points <= 96; ++points) {
        SCOPED_TRACE(points);
        const int height = PreviewFontHeight(points);
        EXPECT_EQ(PreviewFontPoints(height), points);
        EXPECT_EQ(PreviewFontHeight(PreviewFontPoints(height)), height);
    }
    // Sizes the preview cannot show are brought to the smallest it can.
    EXPECT_EQ(PreviewFontPoints(PreviewFontHeight(1)), 6);
}

TEST(OptionsFont, ChoiceIsStoredAsTheListReadsIt)
{
    AppSettings s = DefaultSettings({});
    const NoteFontChoice start = CurrentNoteFont(s);
    EXPECT_EQ(start.face, "Arial Cyr");
    EXPECT_EQ(start.points, 9);
    EXPECT_EQ(start.weight, 0);

    StoreNoteFont(s, start);
    EXPECT_EQ(s.noteFontSize, 14);
    EXPECT_EQ(s.noteFontWeight, 0);

    StoreNoteFont(s, {"DejaVu Sans", 12, 700});
    EXPECT_EQ(s.noteFont, "DejaVu Sans");
    EXPECT_EQ(PreviewFontPoints(s.noteFontSize), 12);
    EXPECT_EQ(s.noteFontWeight, 700);
    // A choice without a face keeps the face.
    StoreNoteFont(s, {"", 10, 400});
    EXPECT_EQ(s.noteFont, "DejaVu Sans");
}

TEST(OptionsBackupFolder, MissingFolderOpensTheDataFolder)
{
    const auto only = [](const std::string& existing) {
        return [existing](const std::string& path) { return path == existing; };
    };
    EXPECT_EQ(BackupFolderToOpen("/b", "/data", only("/b")), "/b");
    EXPECT_EQ(BackupFolderToOpen("/b", "/data", only("/other")), "/data");
    EXPECT_EQ(BackupFolderToOpen("", "/data", only("")), "/data");
}

} // namespace
