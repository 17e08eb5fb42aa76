// The options dialog through its command: every control of the table shows
// its setting and hands a change back (written to the configuration), Cancel
// changes nothing even after a previewed tool bar style, "По умолчанию", the
// font and folder choices, help, an open book following OK, and the values
// kept across a restart. And the colour button on its own.
#include "appfixture.h"

#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/main/commands.h"
#include "app/options/optionssheet.h"
#include "appcore/options.h"
#include "appcore/recordcolumns.h"
#include "base/text.h"
#include "controls/colourbutton.h"
#include "controls/colourpopup.h"
#include "platform/gui/qtext.h"
#include "platform/gui/settingsstore.h"
#include "platform/gui/shell.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>

namespace corvane::test {
namespace {

using namespace corvane::app;
using controls::CColourButton;

// Unpacks a colour stored as one integer, with red in the lowest byte, then green, then blue; any
// higher bits are dropped. For example 0x00030201 becomes QColor(1, 2, 3). The tests use it to
// compare a stored default with what a colour button shows.
QColor ColourOf(uint32_t ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

// Every value the sheet edits, by setting name, as text: to compare two
// settings objects on what the sheet may touch.
std::map<std::string, std::string> SheetValues(const AppSettings& s)
{
    // Each table control adds its member under its setting name; a control with no member pointer
    // (an action) adds no entry. If a control had several members, the later assignment would win.
    std::map<std::string, std::string> out;
    for (const OptionControl& c : OptionControls()) {
        const std::string name = OptionSettingName(c);
        if (c.intMember)
            out[name] = std::to_string(s.*c.intMember);
        if (c.colourMember)
            out[name] = std::to_string(s.*c.colourMember);
        if (c.textMember)
            out[name] = s.*c.textMember;
    }
    // The note font's face, size and weight are added by name outside the table walk, so a change
    // made through the font button also shows up when two snapshots are compared.
    out["NoteFont"] = s.noteFont;
    out["NoteFontSize"] = std::to_string(s.noteFontSize);
    out["NoteFontWeight"] = std::to_string(s.noteFontWeight);
    return out;
}

// The index in the pop-up's palette of a colour other than `not`.
int OtherPaletteColour(const QColor& not_)
{
    // Returns the first palette entry whose red, green and blue differ from `not_`; QColor::rgb()
    // always reports full alpha, so alpha plays no part. The result is -1 only when every entry
    // matches, and callers pass it straight to Pick.
    const auto& palette = controls::CColourPopup::Colours();
    for (int i = 0; i < int(palette.size()); ++i)
        if (palette[size_t(i)].rgb() != not_.rgb())
            return i;
    return -1;
}

// Adds to AppTest a way to run the real options command with scripted steps, and a sample book to
// watch OK take effect; topicDuringSheet keeps the help topic the application held while the sheet
// was open.
class OptionsTest : public AppTest {
protected:
    // Runs the options command; `steps` act on the sheet and say OK (true)
    // or Cancel (false).
    void RunOptions(const std::function<bool(COptionsSheet&)>& steps)
    {
        int runs = 0;
        // The hook takes the place of the sheet's modal run: the command hands it the built sheet,
        // and its return value decides OK or Cancel. It captures `runs` and `steps` by reference,
        // so it is cleared before this function returns.
        Hooks().optionsSheet = [&](COptionsSheet& sheet) {
            ++runs;
            // Read inside the hook, so a test can tell the topic set while the sheet is up from
            // the one restored once it closes.
            topicDuringSheet = App().helpTopic;
            return steps(sheet);
        };
        Frame().ExecuteCommand(ID_OPTIONS);
        // Lets anything the command queued run before the test looks at the results.
        ProcessEvents();
        Hooks().optionsSheet = nullptr;
        // A count of 0 means the command never reached the sheet, for example because it was
        // disabled; the steps, and their expectations, then never ran.
        ASSERT_EQ(runs, 1) << "the command did not open the sheet";
    }

    // A book with one record of each kind in the group shown.
    CCorvaneFrame* OpenSampleBook()
    {
        // The book exists only in memory. It is marked unmodified after the records are added, so
        // a later check can show that OK leaves it unmodified.
        auto doc = std::make_unique<CCorvaneDoc>();
        doc->InitNewBook();
        doc->CreateDefaultGroups();
        doc->SetTitle("sample.cvb");
        BookGroup* people = AddGroup(*doc, doc->Root(), "Люди");
        BookRecord& person = AddRecord(*doc, people, RecordKind::Person, "Иванов", "Пётр");
        person.info = "первая строка\nвторая";
        AddRecord(*doc, people, RecordKind::Company, "АО Ромашка", "Москва");
        AddRecord(*doc, people, RecordKind::Note, "Заметка");
        // Making this group current puts exactly these three records in the list, which later
        // checks rely on (a row count of 3).
        doc->SetCurrentGroup(people);
        doc->SetModified(false);
        // The window takes over the document. The cast yields null if the window is not a
        // CCorvaneFrame, which is why callers assert on the result.
        CBookWindow* w = Frame().AddBookWindow(CreateBookWindow(Frame().Context(), std::move(doc)));
        ProcessEvents();
        return dynamic_cast<CCorvaneFrame*>(w);
    }

    // Written by the hook in RunOptions on each run and read after the run.
    std::string topicDuringSheet;
};

TEST_F(OptionsTest, CommandIsEnabledOnF8AndTheSheetHasItsPagesAndButtons)
{
    // The value goes into the configuration before Start, which reads it; every test here sets it
    // first.
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    QAction* action = Frame().Action(ID_OPTIONS);
    ASSERT_NE(action, nullptr);
    // Enablement is recomputed before it is read, so the check sees the command's state now rather
    // than a stale one.
    Frame().UpdateCommands();
    EXPECT_TRUE(action->isEnabled());
    EXPECT_EQ(action->shortcut(), QKeySequence(Qt::Key_F8));

    std::vector<std::string> helpTopics;
    // Records topics instead of showing help; clicking Help inside the sheet must ask for
    // "options.htm" exactly once.
    Hooks().help = [&](const std::string& topic) { helpTopics.push_back(topic); };
    RunOptions([&](COptionsSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("Настройки программы..."));
        const QStringList tabs {QString::fromUtf8("Общие"), QString::fromUtf8("Сохранение"),
                                QString::fromUtf8("Запросы и диалоги"), QString::fromUtf8("Вид списка записей")};
        EXPECT_EQ(sheet.Tabs()->count(), 4);
        for (int i = 0; i < sheet.Tabs()->count(); ++i)
            EXPECT_EQ(sheet.Tabs()->tabText(i), tabs.value(i));
        EXPECT_EQ(sheet.OkButton()->text(), QString::fromUtf8("OK"));
        EXPECT_EQ(sheet.CancelButton()->text(), QString::fromUtf8("Отмена"));
        EXPECT_EQ(sheet.HelpButton()->text(), QString::fromUtf8("Справка"));
        // Every control of the table is on the page the table names, with its text.
        for (const OptionControl& c : OptionControls()) {
            SCOPED_TRACE(c.id);
            QWidget* w = sheet.Control(c.id);
            if (!w) {
                ADD_FAILURE() << "no control";
                continue;
            }
            // c.page is used directly as the tab index, so the order of OptionsPage must match the
            // order of the tabs.
            EXPECT_TRUE(sheet.Tabs()->widget(int(c.page))->isAncestorOf(w));
            // Only check boxes take the table's text as their label; controls of other kinds are
            // checked for placement only.
            if (auto* check = qobject_cast<QCheckBox*>(w)) {
                EXPECT_EQ(check->text(), QString::fromUtf8(c.text));
            }
        }
        const QStringList styles = [&] {
            QStringList out;
            for (int i = 0; i < sheet.StyleCombo()->count(); ++i)
                out << sheet.StyleCombo()->itemText(i);
            return out;
        }();
        // Index 0 is the unstyled entry and indexes 1 to 6 are the numbered panel styles; later
        // tests rely on the combo index equalling Frame().PanelStyle().
        EXPECT_EQ(styles.size(), 7);
        EXPECT_EQ(styles.value(0), QString::fromUtf8("Без оформления"));
        EXPECT_EQ(styles.value(6), QString::fromUtf8("Стиль оформления панели № 6"));
        sheet.HelpButton()->click();
        // False is Cancel, so this inspection run stores nothing.
        return false;
    });
    EXPECT_EQ(helpTopics, std::vector<std::string> {"options.htm"});
    EXPECT_EQ(topicDuringSheet, "options.htm");
    // Empty again once the sheet has closed, while topicDuringSheet shows it was set during the
    // run.
    EXPECT_EQ(App().helpTopic, "");
}

// The table walk: for each control, the sheet opens showing the stored
// value, the user changes that control alone, OK; exactly that setting
// changed in the program and in the configuration.
TEST_F(OptionsTest, EveryControlShowsItsSettingAndHandsItsChangeBack)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const std::string newFolder = dir.file("backups");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(newFolder)));

    int walked = 0;
    for (const OptionControl& c : OptionControls()) {
        if (!c.intMember && !c.colourMember && !c.textMember)
            continue; // actions
        const std::string name = OptionSettingName(c);
        SCOPED_TRACE(name);
        ++walked;
        // An unusual stored value first, to see it shown.
        if (c.intMember)
            App().settings.*c.intMember = c.kind == OptionKind::StyleCombo ? 5 : 1 - App().settings.*c.intMember;
        if (c.colourMember)
            App().settings.*c.colourMember = Rgb(12, 34, 56);
        if (c.textMember)
            App().settings.*c.textMember = dir.file("old");
        // Taken after the unusual values are stored, so the only difference expected afterwards is
        // the user's change.
        const std::map<std::string, std::string> before = SheetValues(App().settings);

        // Installed on every pass, but only a folder control calls it: it checks that a folder is
        // asked for, with that title, and answers with newFolder.
        Hooks().filePrompt = [&](FilePromptRequest& request) {
            EXPECT_TRUE(request.flags & PromptFolder);
            EXPECT_EQ(request.title, Cp("Выберите каталог для сохранения..."));
            request.path = newFolder;
            return true;
        };
        RunOptions([&](COptionsSheet& sheet) {
            QWidget* w = sheet.Control(c.id);
            switch (c.kind) {
            case OptionKind::Check: {
                auto* check = qobject_cast<QCheckBox*>(w);
                // The box must be checked exactly when the stored value is nonzero.
                EXPECT_EQ(check->isChecked(), App().settings.*c.intMember != 0);
                check->click();
                break;
            }
            case OptionKind::StyleCombo: {
                auto* combo = qobject_cast<QComboBox*>(w);
                EXPECT_EQ(combo->currentIndex(), 5);
                combo->setCurrentIndex(2);
                break;
            }
            case OptionKind::Colour: {
                auto* button = qobject_cast<CColourButton*>(w);
                EXPECT_EQ(button->Colour(), QColor(12, 34, 56));
                button->click();
                EXPECT_NE(button->Popup(), nullptr);
                // Picking an entry other than the current colour guarantees that the value
                // changes.
                button->Popup()->Pick(OtherPaletteColour(button->Colour()));
                break;
            }
            case OptionKind::Folder: {
                auto* button = qobject_cast<QPushButton*>(w);
                EXPECT_EQ(button->text(), QString::fromStdString(dir.file("old")));
                button->click();
                // The chosen folder is shown at once, before OK.
                EXPECT_EQ(button->text(), QString::fromStdString(newFolder));
                break;
            }
            default: ADD_FAILURE() << "a control kind without a setting";
            }
            return true;
        });

        std::map<std::string, std::string> after = SheetValues(App().settings);
        EXPECT_NE(after[name], before.at(name)) << "the change did not come back";
        // Nothing else moved.
        std::map<std::string, std::string> others = after;
        // A copy of `after` with this one entry put back must equal `before`; any other sheet
        // value that moved shows up as a difference.
        others[name] = before.at(name);
        EXPECT_EQ(others, before);
        // And the configuration holds the new value.
        platform::QSettingsStore store;
        if (c.textMember) {
            std::string stored;
            EXPECT_TRUE(store.ReadString(name, stored, true));
            EXPECT_EQ(stored, newFolder);
        } else {
            int64_t stored = -1;
            EXPECT_TRUE(store.ReadInt(name, stored));
            EXPECT_EQ(std::to_string(stored), after[name]);
        }
    }
    // The number of table controls that carry a setting; adding or removing one changes it.
    EXPECT_EQ(walked, 38);
}

TEST_F(OptionsTest, CancelChangesNothingEvenAfterTheStylePreview)
{
    WriteSetting("OpenRecent", 0);
    // A stored style of 4 lets the previews to 1 and 6, and the return to 4 after Cancel, be told
    // apart.
    WriteSetting("PanelStyle", 4);
    ASSERT_TRUE(Start());
    OpenSampleBook();
    ASSERT_EQ(Frame().PanelStyle(), 4);
    const std::map<std::string, std::string> before = SheetValues(App().settings);
    // Both hooks answer yes, so the font and folder buttons really change values inside the sheet
    // that Cancel must then discard.
    Hooks().fontDialog = [](NoteFontChoice& choice) {
        choice = {"DejaVu Sans", 20, 700};
        return true;
    };
    Hooks().filePrompt = [&](FilePromptRequest& request) {
        request.path = dir.path().string();
        return true;
    };

    RunOptions([&](COptionsSheet& sheet) {
        sheet.StyleCombo()->setCurrentIndex(1);
        EXPECT_EQ(Frame().PanelStyle(), 1) << "the style is shown at once";
        sheet.StyleCombo()->setCurrentIndex(6);
        EXPECT_EQ(Frame().PanelStyle(), 6);
        // Each check box is clicked once, flipping every one of them, the one for starting with
        // the session included.
        for (const OptionControl& c : OptionControls())
            if (QCheckBox* check = sheet.Check(c.id))
                check->click();
        sheet.Button(32891)->click(); // font
        sheet.Button(32905)->click(); // folder
        // Defaults come last, on top of everything else changed, and Cancel must still undo it
        // all.
        sheet.Button(32890)->click(); // defaults
        sheet.ColourButton(32886)->SetColour(Qt::red);
        return false;
    });

    EXPECT_EQ(SheetValues(App().settings), before);
    EXPECT_EQ(Frame().PanelStyle(), 4) << "the previewed style is undone";
    // Nothing was written either.
    platform::QSettingsStore store;
    int64_t value = 0;
    // StartWithWin missing from the store shows that nothing was written, although its box was
    // flipped.
    EXPECT_FALSE(store.ReadInt("StartWithWin", value));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(platform::AutostartEntryPath())));
}

TEST_F(OptionsTest, DefaultsButtonRestoresTheListsFirstStartValues)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    AppSettings& s = App().settings;
    s.rcFam = 0;
    s.rcIcq = 1;
    s.rcWww = 1;
    s.clrPerson = Rgb(1, 1, 1);
    s.clrNoteText = Rgb(200, 10, 10);
    s.noteFont = "Mono";
    s.noteFontSize = 30;
    s.noteFontWeight = 700;
    s.hideOnEsc = 1; // another page's: kept
    s.panelStyle = 2;
    // The expected values come from the same DefaultSettings the program uses, given the
    // platform's default backup folder.
    const AppSettings defaults = DefaultSettings(platform::DefaultBackupPath());

    RunOptions([&](COptionsSheet& sheet) {
        sheet.Button(32890)->click();
        // Shown at once.
        EXPECT_TRUE(sheet.Check(1053)->isChecked());
        EXPECT_FALSE(sheet.Check(1060)->isChecked());
        EXPECT_EQ(sheet.ColourButton(32886)->Colour(), ColourOf(defaults.clrPerson));
        EXPECT_EQ(sheet.ColourButton(32914)->Colour(), QColor(Qt::black));
        // The sample shows 9 points, while the stored size checked below is 14, so the stored size
        // is not in points.
        EXPECT_TRUE(sheet.FontSample()->text().startsWith(QString::fromUtf8("Arial Cyr, 9 пт")));
        EXPECT_TRUE(sheet.Check(32897)->isChecked());
        return true;
    });

    // Only the List page's controls must return to their defaults; hideOnEsc and panelStyle, from
    // other pages, must stay.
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
    EXPECT_EQ(s.noteFont, "Arial Cyr");
    EXPECT_EQ(s.noteFontSize, 14);
    EXPECT_EQ(s.noteFontWeight, 0);
    EXPECT_EQ(s.hideOnEsc, 1);
    EXPECT_EQ(s.panelStyle, 2);
}

TEST_F(OptionsTest, FontChoiceStartsFromTheStoredFontAndKeepsItsSize)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    std::vector<NoteFontChoice> offered;
    Hooks().fontDialog = [&](NoteFontChoice& choice) {
        offered.push_back(choice);
        return true; // the font as it was
    };
    // Confirming the font as offered, twice, leaves the size where it was.
    for (int i = 0; i < 2; ++i)
        RunOptions([](COptionsSheet& sheet) {
            sheet.Button(32891)->click();
            return true;
        });
    // The dialog is offered 9 points from a stored 14 on both runs; accepting that unchanged keeps
    // 14, so the conversion there and back does not drift.
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0].face, "Arial Cyr");
    EXPECT_EQ(offered[0].points, 9);
    EXPECT_EQ(offered[1].points, 9);
    EXPECT_EQ(App().settings.noteFontSize, 14);

    // A cancelled font dialog keeps the font.
    Hooks().fontDialog = [](NoteFontChoice& choice) {
        // The hook writes a different choice but returns false; the sheet must ignore what was
        // written.
        choice = {"Other", 30, 700};
        return false;
    };
    RunOptions([](COptionsSheet& sheet) {
        sheet.Button(32891)->click();
        return true;
    });
    EXPECT_EQ(App().settings.noteFont, "Arial Cyr");
    EXPECT_EQ(App().settings.noteFontSize, 14);
}

TEST_F(OptionsTest, BackupFolderChooserAndOpenFolder)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const std::string existing = dir.file("kept");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(existing)));
    // Set directly in the settings, so the sheet opens showing an existing folder.
    App().settings.backupPath = existing;

    std::vector<std::string> proposed;
    Hooks().filePrompt = [&](FilePromptRequest& request) {
        proposed.push_back(request.path);
        return false; // cancelled
    };
    std::vector<std::string> opened;
    RunOptions([&](COptionsSheet& sheet) {
        // Replaces the sheet's folder opener, so nothing starts outside the test; true reports
        // that the folder was opened.
        sheet.openFolder = [&](const std::string& folder) {
            opened.push_back(folder);
            return true;
        };
        sheet.Button(32905)->click();
        EXPECT_EQ(sheet.Button(32905)->text(), QString::fromStdString(existing)) << "Cancel keeps the folder";
        sheet.Button(32906)->click();
        return true;
    });
    // The chooser starts in the folder of the setting; the folder opens.
    EXPECT_EQ(proposed, std::vector<std::string> {existing});
    EXPECT_EQ(opened, std::vector<std::string> {existing});
    EXPECT_EQ(App().settings.backupPath, existing);

    // A folder that does not exist: the chooser starts in the current
    // folder, and the user's data folder is opened instead.
    App().settings.backupPath = dir.file("missing");
    proposed.clear();
    opened.clear();
    RunOptions([&](COptionsSheet& sheet) {
        sheet.openFolder = [&](const std::string& folder) {
            opened.push_back(folder);
            // False reports that the opener failed, which must produce an error message naming the
            // folder.
            return false;
        };
        sheet.Button(32905)->click();
        sheet.Button(32906)->click();
        return false;
    });
    EXPECT_EQ(proposed, std::vector<std::string> {PathFromQ(QDir::currentPath())});
    EXPECT_EQ(opened, std::vector<std::string> {platform::UserDataFolder()});
    // A folder that cannot be opened is reported.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(platform::UserDataFolder()), std::string::npos);
    EXPECT_EQ(messages[0].icon, MsgIcon::Error);
}

TEST_F(OptionsTest, OkShowsColumnsColoursAndFontInAnOpenBookAtOnce)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    CCorvaneFrame* book = OpenSampleBook();
    ASSERT_NE(book, nullptr);
    CRecordsModel* model = book->Contents()->Model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_GE(model->ColumnOf(ColHeading), 0);
    ASSERT_EQ(model->ColumnOf(ColIcq), -1);
    // Selects row 1 as a whole row; its record id is kept to show the same record is still
    // selected after OK rebuilds the columns.
    book->Contents()->List()->selectionModel()->setCurrentIndex(model->index(1, 0), QItemSelectionModel::ClearAndSelect
                                                                                        | QItemSelectionModel::Rows);
    const int32_t selectedId = book->Contents()->FirstSelected()->id;

    Hooks().fontDialog = [](NoteFontChoice& choice) {
        choice = {"DejaVu Serif", 14, 700};
        return true;
    };
    const QColor personColour(10, 20, 30);
    RunOptions([&](COptionsSheet& sheet) {
        sheet.Check(1060)->click(); // ICQ on
        sheet.Check(1053)->click(); // surname off
        // Stands in for the colour dialog: PickOther on the pop-up calls it and takes
        // personColour.
        sheet.ColourButton(32886)->chooseOther = [&](const QColor&) { return std::optional<QColor>(personColour); };
        sheet.ColourButton(32886)->click();
        sheet.ColourButton(32886)->Popup()->PickOther();
        sheet.Button(32891)->click();
        return true;
    });

    EXPECT_EQ(model->ColumnOf(ColHeading), -1);
    EXPECT_GE(model->ColumnOf(ColIcq), 0);
    // The column count must follow the new settings, and the header must agree with the model.
    EXPECT_EQ(model->columnCount(), int(VisibleColumns(App().settings).size()));
    EXPECT_EQ(book->Contents()->List()->header()->count(), model->columnCount());
    int personRow = -1;
    // The person's row is found by kind, so nothing is assumed about row order; the book has only
    // one person.
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->RecordAt(r)->kind == RecordKind::Person)
            personRow = r;
    ASSERT_GE(personRow, 0);
    // The row's background in column 0 carries the new person colour.
    EXPECT_EQ(model->data(model->index(personRow, 0), Qt::BackgroundRole).value<QColor>(), personColour);
    const QFont preview = book->Contents()->List()->previewFont;
    EXPECT_EQ(preview.family(), QString::fromUtf8("DejaVu Serif"));
    // The 14 points from the dialog pass through PreviewFontHeight and then PreviewFontPixels;
    // weight 700 shows as bold.
    EXPECT_EQ(preview.pixelSize(), PreviewFontPixels(PreviewFontHeight(14)));
    EXPECT_TRUE(preview.bold());
    // Same group, same record selected; the book is not modified.
    EXPECT_EQ(model->rowCount(), 3);
    ASSERT_NE(book->Contents()->FirstSelected(), nullptr);
    EXPECT_EQ(book->Contents()->FirstSelected()->id, selectedId);
    EXPECT_FALSE(book->Document().IsModified());
}

TEST_F(OptionsTest, ValuesAreKeptAfterARestartAndAutostartFollows)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const QString autostart = QString::fromStdString(platform::AutostartEntryPath());
    EXPECT_FALSE(QFileInfo::exists(autostart));
    // The book type's entry, gone since the start, is written again.
    const QString association =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/applications/corvane.desktop";
    // Start wrote this entry; removing it shows that OK writes it again.
    ASSERT_TRUE(QFile::remove(association));
    RunOptions([](COptionsSheet& sheet) {
        sheet.Check(1061)->click(); // start with the session
        sheet.Check(32897)->click(); // Esc minimizes
        sheet.Check(1059)->click(); // WWW column
        sheet.StyleCombo()->setCurrentIndex(3);
        sheet.ColourButton(32889)->SetColour(QColor(1, 2, 3));
        return true;
    });
    EXPECT_TRUE(QFileInfo::exists(autostart)) << "written on OK";
    EXPECT_TRUE(QFileInfo::exists(association));
    EXPECT_EQ(Frame().PanelStyle(), 3);

    // The program is shut down and its settings reset to defaults with an empty backup path, so
    // every value checked after Start must come from the configuration.
    App().ExitInstance();
    ProcessEvents();
    App().settings = DefaultSettings({});
    ASSERT_TRUE(Start());
    EXPECT_EQ(App().settings.startWithWin, 1);
    EXPECT_EQ(App().settings.hideOnEsc, 1);
    EXPECT_EQ(App().settings.rcWww, 1);
    EXPECT_EQ(App().settings.panelStyle, 3);
    EXPECT_EQ(App().settings.clrNote, Rgb(1, 2, 3));
    EXPECT_EQ(Frame().PanelStyle(), 3);

    RunOptions([](COptionsSheet& sheet) {
        // Clicking the same box again turns starting with the session off, so OK must delete the
        // entry.
        sheet.Check(1061)->click();
        return true;
    });
    EXPECT_FALSE(QFileInfo::exists(autostart)) << "removed on OK";
}

TEST(ColourButton, PickingEmitsSettingDoesNot)
{
    CColourButton button;
    button.SetDisplay(CColourButton::Display::SwatchWithText);
    EXPECT_EQ(button.DisplayStyle(), CColourButton::Display::SwatchWithText);
    QSignalSpy changed(&button, &CColourButton::colourChanged);
    // SetColour changes the colour without emitting colourChanged; only a pick by the user emits.
    button.SetColour(QColor(1, 2, 3));
    EXPECT_EQ(button.Colour(), QColor(1, 2, 3));
    EXPECT_EQ(changed.count(), 0);

    button.ShowPopup();
    ASSERT_NE(button.Popup(), nullptr);
    const int index = OtherPaletteColour(button.Colour());
    // The pop-up closes on a pick once events are processed, so Popup() is null afterwards.
    button.Popup()->Pick(index);
    ProcessEvents();
    EXPECT_EQ(button.Popup(), nullptr) << "the pop-up closes on a pick";
    EXPECT_EQ(button.Colour(), controls::CColourPopup::Colours()[size_t(index)]);
    EXPECT_EQ(changed.count(), 1);

    // "Другой цвет...": a cancelled dialog changes nothing.
    button.chooseOther = [](const QColor& start) {
        EXPECT_TRUE(start.isValid());
        return std::optional<QColor>();
    };
    button.ShowPopup();
    button.Popup()->PickOther();
    ProcessEvents();
    EXPECT_EQ(changed.count(), 1);
    button.chooseOther = [](const QColor&) { return std::optional<QColor>(QColor(7, 8, 9)); };
    button.ShowPopup();
    button.Popup()->PickOther();
    ProcessEvents();
    EXPECT_EQ(button.Colour(), QColor(7, 8, 9));
    EXPECT_EQ(changed.count(), 2);
    // Picking the colour it has already is no change.
    button.ShowPopup();
    // The colour is set after the pop-up has opened, so Pick(0) is compared with the colour the
    // button has at the moment of the pick; it matches and nothing is emitted.
    button.SetColour(controls::CColourPopup::Colours()[0]);
    button.Popup()->Pick(0);
    EXPECT_EQ(changed.count(), 2);
}

} // namespace
} // namespace corvane::test
