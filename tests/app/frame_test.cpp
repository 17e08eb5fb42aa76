// The main window: minimizing, closing and Esc (with the save on the way and
// the settings written), "LastDoc" at exit, the menus with and without a
// book, commands that come later, the tray icon.
#include "appfixture.h"

#include "app/main/commands.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/settingsstore.h"
#include "platform/gui/tray.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>

#include <cstdlib>

namespace corvane::test {
namespace {

using app::ID_SAVE_DOC;

long long StoredInt(const char* name)
{
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Halvorne", "Corvane2");
    return s.value(QStringLiteral("Settings/") + name, -1).toLongLong();
}

class FrameTest : public AppTest {
protected:
    // Starts with a spy book window; a setting changed in memory afterwards
    // shows whether the settings were written.
    SpyBookWindow* StartWithSpy()
    {
        EXPECT_TRUE(Start());
        auto* spy = new SpyBookWindow(dir.file("spy.cvb"));
        Frame().AddBookWindow(spy);
        App().settings.widthTextEvent = 321;
        return spy;
    }
    void CloseBox()
    {
        Frame().close();
        ProcessEvents();
    }
};

TEST_F(FrameTest, CloseAsMinHidesToTheTraySavingOnTheWay)
{
    WriteSetting("OpenRecent", 0);
    SpyBookWindow* spy = StartWithSpy();
    CloseBox();
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_FALSE(Frame().ExitRequested());
    EXPECT_EQ(spy->commands, std::vector<int> {ID_SAVE_DOC});
    EXPECT_EQ(StoredInt("WidthTextEvent"), 321);
    EXPECT_EQ(Frame().BookWindows().size(), 1u); // the book stays open
}

TEST_F(FrameTest, WithoutSaveAtMinOrTrayTheWindowIsOnlyMinimized)
{
    WriteSetting("OpenRecent", 0);
    WriteSetting("SaveAtMin", 0);
    WriteSetting("MinimizeToTray", 0);
    SpyBookWindow* spy = StartWithSpy();
    CloseBox();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Frame().isMinimized());
    EXPECT_TRUE(spy->commands.empty());
    EXPECT_EQ(StoredInt("WidthTextEvent"), 321); // written all the same
}

TEST_F(FrameTest, MinimizeBoxTakesTheSameSteps)
{
    WriteSetting("OpenRecent", 0);
    SpyBookWindow* spy = StartWithSpy();
    Frame().setWindowState(Frame().windowState() | Qt::WindowMinimized);
    ProcessEvents();
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_EQ(spy->commands, std::vector<int> {ID_SAVE_DOC});
    EXPECT_EQ(StoredInt("WidthTextEvent"), 321);
    // Back from the tray it is not minimized any more.
    Frame().ToggleFromTray();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_FALSE(Frame().isMinimized());
    Frame().ToggleFromTray();
    EXPECT_FALSE(Frame().isVisible());
}

TEST_F(FrameTest, BackFromTheTrayInTheStateItLeftIn)
{
    WriteSetting("OpenRecent", 0);
    StartWithSpy();
    ASSERT_TRUE(Frame().isMaximized());
    // Minimized by the window manager, which reports a minimized window
    // only, no longer maximized.
    Frame().setWindowState(Qt::WindowMinimized);
    ProcessEvents();
    ASSERT_FALSE(Frame().isVisible());
    Frame().ToggleFromTray();
    ProcessEvents();
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Frame().isMaximized());
    EXPECT_FALSE(Frame().isMinimized());

    // A window the user had restored to its own size comes back at that size.
    Frame().showNormal();
    ProcessEvents();
    const QSize normal = Frame().size();
    Frame().ToggleFromTray(); // hides
    ASSERT_FALSE(Frame().isVisible());
    Frame().ToggleFromTray();
    ProcessEvents();
    EXPECT_FALSE(Frame().isMaximized());
    EXPECT_EQ(Frame().size(), normal);
}

TEST_F(FrameTest, CloseWithoutCloseAsMinEndsTheProgramAndRemembersTheBook)
{
    WriteSetting("OpenRecent", 0);
    WriteSetting("CloseAsMin", 0);
    const std::string book = dir.file("kept.cvb");
    MakeBook(book);
    ASSERT_TRUE(Start(book));
    CloseBox();
    EXPECT_TRUE(Frame().ExitRequested());
    EXPECT_TRUE(Frame().BookWindows().empty());
    EXPECT_EQ(App().settings.lastDoc, book);
}

TEST_F(FrameTest, ExitWithoutABookEmptiesLastDoc)
{
    WriteSetting("LastDoc", dir.file("old.cvb"), true);
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    Frame().ExecuteCommand(app::ID_APP_EXIT);
    EXPECT_TRUE(Frame().ExitRequested());
    EXPECT_EQ(App().settings.lastDoc, "");
}

TEST_F(FrameTest, ABookThatRefusesToCloseStopsTheExit)
{
    class Stubborn : public SpyBookWindow {
    public:
        using SpyBookWindow::SpyBookWindow;
        bool QueryClose() override { return false; }
    };
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    Frame().AddBookWindow(new Stubborn(dir.file("s.cvb")));
    Frame().ExecuteCommand(app::ID_APP_EXIT);
    EXPECT_FALSE(Frame().ExitRequested());
    EXPECT_EQ(Frame().BookWindows().size(), 1u);
}

TEST_F(FrameTest, EscapeEndsAnEditFirstAndHidesOnlyWithHideOnEsc)
{
    WriteSetting("OpenRecent", 0);
    SpyBookWindow* spy = StartWithSpy();
    Frame().ExecuteCommand(app::ID_ESCAPE); // HideOnEsc off
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(spy->commands.empty());

    App().settings.hideOnEsc = 1;
    spy->editing = true;
    Frame().ExecuteCommand(app::ID_ESCAPE);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(spy->commands, std::vector<int> {app::ID_ESCAPE});

    Frame().ExecuteCommand(app::ID_ESCAPE);
    EXPECT_FALSE(Frame().isVisible());
    EXPECT_EQ(spy->commands, (std::vector<int> {app::ID_ESCAPE, ID_SAVE_DOC}));
    EXPECT_EQ(StoredInt("HideOnEsc"), 1);
}

TEST_F(FrameTest, MenusFollowTheBooksAndLaterCommandsStayDisabled)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const auto titles = [this] {
        QStringList t;
        for (QAction* a : Frame().menuBar()->actions())
            t << a->text();
        return t;
    };
    EXPECT_FALSE(Frame().ShowsBookMenu());
    EXPECT_FALSE(titles().contains(QString::fromUtf8("&Группа")));
    EXPECT_FALSE(Frame().Action(app::ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(Frame().Action(app::ID_BOOK_MINIMIZE)->isEnabled());
    EXPECT_TRUE(Frame().Action(app::ID_FILE_OPEN)->isEnabled());

    auto* spy = new SpyBookWindow(dir.file("spy.cvb"));
    Frame().AddBookWindow(spy);
    EXPECT_TRUE(Frame().ShowsBookMenu());
    EXPECT_TRUE(titles().contains(QString::fromUtf8("&Группа")));
    EXPECT_TRUE(Frame().Action(app::ID_FILE_SAVE)->isEnabled()); // the book says so
    EXPECT_FALSE(Frame().Action(app::ID_FILE_PRINT)->isEnabled()); // the book does not
    EXPECT_TRUE(Frame().Action(app::ID_BOOK_MINIMIZE)->isEnabled());
    EXPECT_TRUE(Frame().windowTitle().contains(QString::fromUtf8("spy.cvb")));

    EXPECT_TRUE(Frame().Action(app::ID_OPTIONS)->isEnabled());

    // Commands of the book reach the book.
    Frame().Action(app::ID_FILE_SAVE)->trigger();
    EXPECT_EQ(spy->commands, std::vector<int> {app::ID_FILE_SAVE});

    Frame().ExecuteCommand(app::ID_FILE_CLOSE);
    ProcessEvents();
    EXPECT_TRUE(Frame().BookWindows().empty());
    EXPECT_FALSE(Frame().ShowsBookMenu());
    EXPECT_FALSE(Frame().Action(app::ID_FILE_SAVE)->isEnabled());
    EXPECT_EQ(App().settings.lastDoc, dir.file("spy.cvb"));
}

// Every command the main window owns has its one entry in the window's
// map (how it runs, when it is enabled); the book's commands are not there.
TEST_F(FrameTest, EveryFrameCommandOfTheTableHasItsEntry)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    size_t frameCommands = 0;
    for (const app::CommandDef& def : app::Commands()) {
        const bool listed = Frame().FrameCommands().Contains(def.id);
        EXPECT_EQ(listed, def.owner == app::CommandOwner::Frame) << def.id;
        frameCommands += listed;
    }
    EXPECT_GT(frameCommands, 15u);
}

TEST_F(FrameTest, BarsToggleFromTheViewMenu)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    for (int id : {app::ID_VIEW_TOOLBAR, app::ID_VIEW_LINKS_BAR, app::ID_VIEW_CONTACT_BAR, app::ID_VIEW_FORMAT_BAR,
                   app::ID_VIEW_SEARCH_BAR}) {
        QToolBar* bar = Frame().ToolBar(id);
        ASSERT_NE(bar, nullptr) << id;
        EXPECT_TRUE(Frame().Action(id)->isChecked()) << id;
        Frame().Action(id)->trigger();
        EXPECT_TRUE(bar->isHidden()) << id;
        EXPECT_FALSE(Frame().Action(id)->isChecked()) << id;
        Frame().Action(id)->trigger();
        EXPECT_FALSE(bar->isHidden()) << id;
        EXPECT_TRUE(Frame().Action(id)->isChecked()) << id;
    }
    Frame().Action(app::ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_TRUE(Frame().statusBar()->isHidden());
}

TEST_F(FrameTest, BarsWrapToNewRowsInsteadOfHidingTheirButtons)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    Frame().AddBookWindow(new SpyBookWindow(dir.file("spy.cvb")));
    Frame().showNormal();
    QLineEdit* search = Frame().ToolBar(app::ID_VIEW_SEARCH_BAR)->findChild<QLineEdit*>();
    ASSERT_NE(search, nullptr);
    // The search button does nothing yet: disabled, and drawn so.
    QWidget* searchButton =
        Frame().ToolBar(app::ID_VIEW_SEARCH_BAR)->widgetForAction(Frame().Action(app::ID_SEARCH_FILE));
    ASSERT_NE(searchButton, nullptr);
    EXPECT_FALSE(searchButton->isEnabled());

    for (const int width : {1920, 1400, 1366, 1024, 800}) {
        Frame().resize(width, 700);
        ProcessEvents();
        for (int id :
             {app::ID_VIEW_LINKS_BAR, app::ID_VIEW_CONTACT_BAR, app::ID_VIEW_FORMAT_BAR, app::ID_VIEW_SEARCH_BAR}) {
            QToolBar* bar = Frame().ToolBar(id);
            // No button behind a chevron: the bar has its whole width.
            EXPECT_GE(bar->width(), bar->sizeHint().width()) << width << " " << id;
            EXPECT_LE(bar->geometry().right(), Frame().width()) << width << " " << id;
        }
        EXPECT_GE(search->width(), 160) << width;
    }
    // The rows for the width: at 1920 pixels the links, contact, format and
    // search bars share the third row; below 1152 the format and search bars
    // have rows of their own (in between, the loop above saw every bar whole).
    const auto breaks = [this] {
        std::vector<bool> b;
        for (int id :
             {app::ID_VIEW_LINKS_BAR, app::ID_VIEW_CONTACT_BAR, app::ID_VIEW_FORMAT_BAR, app::ID_VIEW_SEARCH_BAR})
            b.push_back(Frame().toolBarBreak(Frame().ToolBar(id)));
        return b;
    };
    Frame().resize(1920, 700);
    ProcessEvents();
    EXPECT_EQ(breaks(), (std::vector<bool> {true, false, false, false}));
    Frame().resize(1024, 700);
    ProcessEvents();
    EXPECT_EQ(breaks(), (std::vector<bool> {true, false, true, true}));
    // A hidden bar leaves its place to the next one.
    Frame().ExecuteCommand(app::ID_VIEW_FORMAT_BAR);
    Frame().resize(1920, 700);
    ProcessEvents();
    EXPECT_FALSE(Frame().toolBarBreak(Frame().ToolBar(app::ID_VIEW_SEARCH_BAR)));
}

TEST_F(FrameTest, StatusLineAndPanelStyle)
{
    WriteSetting("OpenRecent", 0);
    WriteSetting("PanelStyle", 2);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().PanelStyle(), 2);
    Frame().SetStatusText(Cp("Загрузка"));
    EXPECT_EQ(Frame().MessagePane()->text(), QString::fromUtf8("Загрузка"));
    EXPECT_EQ(Frame().ProgressPane()->width(), 200);
    EXPECT_EQ(Frame().ProgressPane()->maximum(), 100);
    Frame().SetProgress(150);
    EXPECT_EQ(Frame().ProgressPane()->value(), 100);
    Frame().ApplyPanelStyle(9); // out of range: no picture
    EXPECT_EQ(Frame().PanelStyle(), 0);
}

TEST(FrameGeometry, FirstStartTakesMostOfTheScreenCentred)
{
    const QSize minimum(480, 320);
    EXPECT_EQ(app::FirstStartGeometry(QRect(0, 0, 1400, 900), minimum), QRect(105, 67, 1190, 765));
    // A second screen to the right with a panel along its left edge.
    const QRect second(1460, 0, 1220, 1024);
    const QRect placed = app::FirstStartGeometry(second, minimum);
    EXPECT_EQ(placed.size(), QSize(1037, 870));
    EXPECT_TRUE(second.contains(placed));
    EXPECT_LE(std::abs(placed.center().x() - second.center().x()), 1);
    EXPECT_LE(std::abs(placed.center().y() - second.center().y()), 1);
    // Small screens: the minimum size, but never more than the screen.
    EXPECT_EQ(app::FirstStartGeometry(QRect(0, 0, 500, 350), minimum).size(), QSize(480, 320));
    EXPECT_EQ(app::FirstStartGeometry(QRect(0, 0, 400, 300), minimum), QRect(0, 0, 400, 300));
}

TEST_F(FrameTest, MainWindowIsPlacedForTheScreenWhenRestored)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect expected = app::FirstStartGeometry(available, Frame().minimumSize());
    Frame().showNormal();
    ProcessEvents();
    EXPECT_EQ(Frame().size(), expected.size());
    EXPECT_TRUE(available.contains(Frame().geometry()));
}

TEST_F(FrameTest, TrayIconComesBackWhenTheTrayReturns)
{
    WriteSetting("OpenRecent", 0);
    ASSERT_TRUE(Start());
    platform::CTrayIcon* first = Frame().Tray();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), QString::fromUtf8("Corvane v2.5.3"));
    ASSERT_NE(first->contextMenu(), nullptr);
    QStringList items;
    for (QAction* a : first->contextMenu()->actions())
        items << a->text();
    EXPECT_EQ(items, (QStringList {QString::fromUtf8("&Выход"), QString::fromUtf8("&Настройки..."),
                                   QString::fromUtf8("&Поиск..."), QString::fromUtf8("&О программе...")}));

    QPointer<platform::CTrayIcon> guard(first);
    Frame().OnTrayWatchTick(); // still there: nothing happens
    EXPECT_FALSE(guard.isNull());
    app::CMainFrame::OverrideTrayAvailable(false);
    Frame().OnTrayWatchTick();
    EXPECT_FALSE(guard.isNull());
    app::CMainFrame::OverrideTrayAvailable(true);
    Frame().OnTrayWatchTick(); // back: the icon is made again
    EXPECT_TRUE(guard.isNull());
    ASSERT_NE(Frame().Tray(), nullptr);
    EXPECT_EQ(Frame().Tray()->toolTip(), QString::fromUtf8("Corvane v2.5.3"));
}

TEST_F(FrameTest, TitleNamesTheBookOnceWithItsModifiedMark)
{
    const std::string book = dir.file("records.cvb");
    MakeBook(book);
    ASSERT_TRUE(Start(book));
    ASSERT_EQ(Frame().BookWindows().size(), 1u);
    CCorvaneDoc& doc = Frame().BookWindows()[0]->Document();
    const QString plain = QString::fromUtf8("Corvane2 - [records.cvb]");
    const QString marked = QString::fromUtf8("Corvane2 - [records.cvb*]");
    EXPECT_EQ(Frame().windowTitle(), plain);
    doc.SetModified(true);
    ProcessEvents();
    EXPECT_EQ(Frame().windowTitle(), marked);
    // A command that leaves the mark on, and the book window restored and
    // maximized again, keep one title.
    Frame().ExecuteCommand(app::ID_VIEW_NAV_PANE);
    ProcessEvents();
    EXPECT_EQ(Frame().windowTitle(), marked);
    Frame().ExecuteCommand(app::ID_BOOK_RESTORE);
    ProcessEvents();
    EXPECT_EQ(Frame().windowTitle(), marked);
    Frame().BookWindows()[0]->parentWidget()->showMaximized();
    ProcessEvents();
    EXPECT_EQ(Frame().windowTitle(), marked);
    doc.SetModified(false);
    ProcessEvents();
    EXPECT_EQ(Frame().windowTitle(), plain);
}

TEST_F(FrameTest, SavingUnderANewNameEntersTheBookInTheRecentList)
{
    const std::string book = dir.file("a.cvb");
    const std::string copy = dir.file("copy.cvb");
    MakeBook(book);
    ASSERT_TRUE(Start(book));
    app::Hooks().filePrompt = [&](app::FilePromptRequest& r) {
        r.path = copy;
        return true;
    };
    Frame().ExecuteCommand(app::ID_FILE_SAVE_AS);
    ASSERT_TRUE(QFileInfo::exists(QString::fromStdString(copy)));
    ASSERT_FALSE(App().RecentFiles().empty());
    EXPECT_EQ(App().RecentFiles().front(), copy);
    // Written at once, so the next start's open dialog lists it too.
    const std::vector<std::string> stored = platform::ReadRecentFiles();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(stored.front(), copy);
    EXPECT_EQ(Frame().windowTitle(), QString::fromUtf8("Corvane2 - [copy.cvb]"));
}

} // namespace
} // namespace corvane::test
