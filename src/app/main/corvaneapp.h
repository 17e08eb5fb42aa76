// The application object: the single-instance channel, the settings, the
// start-up sequence, opening and creating books, and the commands that
// belong to the program as a whole.
#pragma once

#include "appcore/settings.h"
#include "app/common/commandmap.h"
#include "app/main/bookopening.h"

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace corvane::platform {
class CInstanceChannel;
}

namespace corvane::app {

class CBookWindow;
class CMainFrame;

// Owns the channel to other starts of the program; a later start's command
// line arrives as a call of OnAnotherInstance on the user-interface thread.
class CSingleInstanceApp : public QApplication {
    Q_OBJECT
public:
    CSingleInstanceApp(int& argc, char** argv);
    ~CSingleInstanceApp() override;

    bool IsFirstInstance() const;

protected:
    virtual void OnAnotherInstance(const std::string& commandLine) = 0;

private:
    std::unique_ptr<platform::CInstanceChannel> channel_;
};

class CCorvaneApp : public CSingleInstanceApp {
    Q_OBJECT
public:
    CCorvaneApp(int& argc, char** argv);
    ~CCorvaneApp() override;

    static CCorvaneApp* Instance();

    // The start-up sequence; false to end the program at once. Without
    // options, they come from the command line.
    bool InitInstance();
    bool InitInstance(const StartOptions& options);
    // Writes the settings and the recent books; closes the main window.
    int ExitInstance();

    void LoadSettings();
    void SaveSettings();
    AppSettings settings;

    CMainFrame* MainFrame() const { return mainFrame_.get(); }

    // Opens a book (its window is activated when it is open already).
    // Nothing is opened, and nullptr returned, when the file is missing,
    // is not a book, cannot be read, or the user cancels the password.
    CBookWindow* OpenDocumentFile(const std::string& path);
    // A new, empty book in a new window.
    CBookWindow* NewDocument();
    // After the main window exists: the book of the command line, the last
    // book, or the open-book dialog.
    bool ProcessShellCommand(const StartOptions& options);

    // Application commands.
    // Adds the commands the application runs itself (new, open, help,
    // about...) to the main window's map.
    void AddCommands(CommandMap& commands);
    void OnFileOpen();
    void OnFileNew();
    void OnAppAbout();
    void OnHelp();
    void OnHomePage();
    void OnWhatsNew();
    // The options dialog; on OK the settings are taken over, the open books
    // show them, and they are written.
    void OnOptions();
    void OnCheckUpdate();

    // A book window closed: its path becomes "LastDoc".
    void OnDocumentClosed(const std::string& path);

    const std::vector<std::string>& RecentFiles() const { return recent_.Files(); }
    void AddToRecentFiles(const std::string& path);
    void RemoveFromRecentFiles(const std::string& path);

    // The help topic of the dialog now open ("search.htm"); empty = start page.
    std::string helpTopic;

    const StartOptions& StartupOptions() const { return startOptions_; }

    // A later start's command line arrived.
    void OnAnotherInstance(const std::string& commandLine) override;

private:
    // A test seam: CORVANE_OPENED_LOG names a file that gets a line
    // "<process id> <what>" per book opened (its path) and "shown" when the
    // main window is first shown.
    void ReportToLog(const std::string& what);

    std::unique_ptr<CMainFrame> mainFrame_;
    CRecentFileList recent_;
    StartOptions startOptions_;
    int newBookCount_ = 0;
    bool exited_ = false;
};

} // namespace corvane::app
