// Shared by the program's tests: the application object lives for the
// whole test program (see main.cpp); each test starts from empty settings,
// scripted dialogs and no main window.
#pragma once

#include "app/book/bookwindow.h"
#include "app/main/corvaneapp.h"
#include "app/main/mainframe.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/main/openbookdialog.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace corvane::test {

// Writes a book with the default groups (and a password when given, as
// Windows-1251 text).
void MakeBook(const std::string& path, const std::string& password = {});

// Settings written to the configuration before the program starts.
void ClearConfiguration();
void WriteSetting(const std::string& name, long long value);
void WriteSetting(const std::string& name, const std::string& text, bool path = false);

// Runs pending events (deferred calls, deletions).
void ProcessEvents();

// A Windows-1251 text as UTF-8, for comparisons in tests.
std::string U(const std::string& cp1251);

// A book's group by its name (UTF-8), the first in tree order; nullptr
// when there is none.
BookGroup* FindGroup(CCorvaneDoc& doc, const char* utf8);

// A message box answered from a script: its text (UTF-8) goes to `asked`,
// the next of `answers` is the answer; with none left an Ok box gets Ok and
// any other Cancel.
app::MsgResult ScriptedAnswer(const app::MessageRequest& request, std::deque<app::MsgResult>& answers,
                              std::vector<std::string>& asked);

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    app::CCorvaneApp& App() { return *app::CCorvaneApp::Instance(); }
    app::CMainFrame& Frame() { return *App().MainFrame(); }
    // Starts the program as if from the command line.
    bool Start(const std::string& bookPath = {});

    // What the scripted dialogs saw.
    std::vector<app::MessageRequest> messages;
    std::vector<std::string> passwordTitles;
    std::vector<std::string> passwordAnswers; // consumed in order; when used up, cancel
    int openDialogShown = 0;
    app::OpenBookChoice openDialogAnswer;

    TempDir dir;
};

// A book window that records what the main window asks of it.
class SpyBookWindow : public app::CBookWindow {
public:
    explicit SpyBookWindow(const std::string& path);
    bool OnCommand(int id) override;
    bool UpdateCommand(int id, app::CommandState& state) const override;
    bool CancelEditing() override;
    std::vector<int> commands;
    bool editing = false;
};

} // namespace corvane::test
