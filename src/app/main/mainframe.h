// The main window: the book windows in a multi-document area, the menu bar
// (one menu without a book, another with one), the tool bars, the status
// line with its progress pane, the tray icon, the rules of minimizing,
// closing and Esc, and the clipboards shared by all book windows.
#pragma once

#include "app/book/bookcontext.h"
#include "app/book/bookwindow.h"
#include "app/common/commandmap.h"
#include "book/document.h"
#include "book/grouptree.h"

#include <QDialog>
#include <QMainWindow>
#include <QPointer>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QProgressBar;
class QToolBar;

namespace corvane::platform {
class CTrayIcon;
class CTrayWatchThread;
} // namespace corvane::platform

namespace corvane::web {
class IBrowserWindow;
}

namespace corvane::app {

class CCorvaneApp;
struct MenuItem;

// The main window's place when no other is known: 85% of the screen's
// available area, not below `minimum` unless the area is smaller, centred.
QRect FirstStartGeometry(const QRect& available, const QSize& minimum);

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(CCorvaneApp& app);
    ~CMainFrame() override;

    // Book windows, shown maximized in the multi-document area.
    CBookWindow* AddBookWindow(CBookWindow* window);
    CBookWindow* ActiveBookWindow() const;
    std::vector<CBookWindow*> BookWindows() const;
    // The window of the book with that file, if it is open.
    CBookWindow* FindBookWindow(const std::string& path) const;
    void ActivateBookWindow(CBookWindow* window);
    // Closes every book window (each may ask to save). False when one
    // stayed open.
    bool CloseAllBooks();

    // Status line.
    void SetStatusText(const std::string& text);
    void SetProgress(int percent); // 0 to 100
    QProgressBar* ProgressPane() const { return progress_; }
    QLabel* MessagePane() const { return message_; }

    // Background picture of the bars: 0 none, 1 to 6.
    void ApplyPanelStyle(int style);
    int PanelStyle() const { return panelStyle_; }

    // Commands.
    void ExecuteCommand(int id);
    // The text of the search bar's field (59234).
    QString SearchBarText() const;
    void UpdateCommands();
    // The main window's own commands and the application's, one entry each.
    const CommandMap& FrameCommands() const { return commands_; }
    QAction* Action(int id) const;
    QToolBar* ToolBar(int viewCommand) const;
    // The bars' rows for the window's width: a bar that would not fit whole
    // in the rest of its row starts a new one. Runs after each resize.
    void ArrangeToolBars();
    // The menus now in the menu bar: true with a book, false without one.
    bool ShowsBookMenu() const { return showsBookMenu_; }
    void RefreshRecentFiles();

    // Minimize, hide, close and Esc.
    void MinimizeSteps(); // save when "SaveAtMin", write the settings, hide or minimize
    void HandleEscape();
    void RequestExit(); // the program's exit: close the books and end
    void ToggleFromTray();
    void ShowFromTray();
    platform::CTrayIcon* Tray() const { return tray_.get(); }
    bool ExitRequested() const { return exitRequested_; }

    // Whether hiding to the tray is possible; tests replace the answer.
    static bool TrayAvailable();
    static void OverrideTrayAvailable(std::optional<bool> available);

    // What the book windows share: the program's settings, the clipboards
    // of records, of a group and of calendar entries, the status line and
    // the progress pane. Handed to each book window made for this window.
    BookContext& Context() { return context_; }

    // The built-in browser (mainframebrowser.cpp): made on first use, then
    // hidden and shown again; null until then and after it is destroyed.
    web::IBrowserWindow* Browser() const;
    // Shows the browser, making it when it does not exist yet. False (the
    // user is told) when it cannot be made.
    bool ShowBrowser();
    // Shows the browser and opens an address (web address or file) in it.
    bool OpenInBrowser(const std::string& address);
    // Opens a link (UTF-8) where "UseBrowser" says: the browser or the
    // desktop's program (local files and folders always the desktop's).
    // False when the desktop had nothing to open it with.
    bool OpenLink(const std::string& address);

public slots:
    void OnTrayWatchTick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void AddFrameCommands();
    CommandMap commands_;
    friend class CBookSubWindow;
    void CreateActions();
    QMenu* BuildMenu(const MenuItem& item, bool withRecent);
    void AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items);
    void CreateToolBars();
    void CreateStatusBar();
    void CreateTray();
    void UpdateMenuBar();
    void UpdateTitle();
    void OnBookWindowClosed(CBookWindow* window);
    void AfterMinimize();

    CCorvaneApp& app_;
    BookContext context_;
    QMdiArea* mdi_ = nullptr;
    std::map<int, QAction*> actions_;
    std::vector<QMenu*> menusWithoutBook_;
    std::vector<QMenu*> menusWithBook_;
    std::vector<QMenu*> recentMenus_; // menus holding the recent books
    std::vector<QAction*> recentAnchors_;
    std::vector<std::vector<QAction*>> recentActions_;
    QMenu* trayMenu_ = nullptr;
    std::map<int, QToolBar*> toolBars_;
    QLabel* message_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::unique_ptr<platform::CTrayIcon> tray_;
    std::unique_ptr<platform::CTrayWatchThread> trayWatch_;
    bool trayWasAvailable_ = false;
    bool showsBookMenu_ = false;
    bool exitRequested_ = false;
    bool inMinimizeSteps_ = false;
    bool restoreMaximized_ = true; // the state to come back in from the tray
    bool narrowScreen_ = false;
    bool arrangePending_ = false;
    int panelStyle_ = 0;
    QPointer<QDialog> browserWindow_; // the browser's window, cleared when it is destroyed
    web::IBrowserWindow* browser_ = nullptr;
    bool panelPalettesSet_ = false; // the bars carry palettes of their own
};

} // namespace corvane::app
