/*
 * Test support for the application tests. Helpers make a book file, clear or write settings and
 * pump events. The AppTest fixture replaces the app's message, password, open-book and file-prompt
 * hooks with scripted recorders. SetUp clears the configuration and installs the hooks before a
 * test starts the app with Start; TearDown exits the app, drains deferred deletes and restores the
 * hooks and the tray override. SpyBookWindow stands in for a book window and records the command
 * ids it receives.
 */
#include "appfixture.h"

#include "base/text.h"

#include "app/main/commands.h"
#include "app/main/openbookdialog.h"
#include "app/book/protectdialog.h"
#include "book/bookfile.h"
#include "platform/gui/settingsstore.h"

#include <QCoreApplication>
#include <QSettings>

namespace corvane::test {

void MakeBook(const std::string& path, const std::string& password)
{
    CCorvaneDoc doc;
    doc.InitNewBook();
    doc.CreateDefaultGroups();
    doc.password = password;
    // ASSERT_TRUE only returns from this void helper on failure, so a caller goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(SaveBook(doc, path).ok());
}

void ClearConfiguration()
{
    // Clears the native user-scope store under these names, so a test starts without settings left
    // by an earlier one.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "Halvorne", "Corvane2");
    settings.clear();
    settings.sync();
}

void WriteSetting(const std::string& name, long long value)
{
    platform::QSettingsStore store;
    store.WriteInt(name, value);
    store.Sync();
}

void WriteSetting(const std::string& name, const std::string& text, bool path)
{
    platform::QSettingsStore store;
    store.WriteString(name, text, path);
    store.Sync();
}

void ProcessEvents()
{
    // Several rounds, because handling events can post more, and objects marked with deleteLater
    // are deleted only when DeferredDelete events are sent explicitly.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void AppTest::SetUp()
{
    ClearConfiguration();
    app::ResetHooks();
    app::CMainFrame::OverrideTrayAvailable(true);
    app::Hooks().message = [this](const app::MessageRequest& request) {
        messages.push_back(request);
        // Every message is recorded; a message with only Ok gets Ok, any other gets Cancel.
        return request.buttons == app::MsgButtons::Ok ? app::MsgResult::Ok : app::MsgResult::Cancel;
    };
    app::Hooks().password = [this](const std::string& title, std::string& entered) {
        passwordTitles.push_back(title);
        // The title is recorded first. Answers come from passwordAnswers in order; with two
        // answers, the third prompt returns false as if cancelled.
        if (passwordTitles.size() > passwordAnswers.size())
            return false;
        entered = passwordAnswers[passwordTitles.size() - 1];
        return true;
    };
    app::Hooks().openBookDialog = [this](const std::vector<std::string>&) {
        ++openDialogShown;
        return openDialogAnswer;
    };
    // File prompts always fail, so no test waits on a file dialog.
    app::Hooks().filePrompt = [](app::FilePromptRequest&) { return false; };
}

void AppTest::TearDown()
{
    // ExitInstance runs before the hooks are reset, so whatever it asks still goes to the
    // recorders.
    App().ExitInstance();
    ProcessEvents();
    app::ResetHooks();
    // nullopt removes the override set in SetUp.
    app::CMainFrame::OverrideTrayAvailable(std::nullopt);
}

bool AppTest::Start(const std::string& bookPath)
{
    app::StartOptions options;
    options.bookPath = bookPath;
    const bool started = App().InitInstance(options);
    ProcessEvents();
    return started;
}

std::string U(const std::string& cp1251)
{
    return Cp1251ToUtf8(cp1251);
}

BookGroup* FindGroup(CCorvaneDoc& doc, const char* utf8)
{
    BookGroup* found = nullptr;
    doc.ForEachGroup([&](BookGroup& g) {
        // Compares with the name converted to Windows-1251; the first matching group is kept.
        if (!found && g.name == Cp(utf8))
            found = &g;
    });
    return found;
}

app::MsgResult ScriptedAnswer(const app::MessageRequest& request, std::deque<app::MsgResult>& answers,
                              std::vector<std::string>& asked)
{
    asked.push_back(U(request.text));
    // Each call takes the next scripted answer; once the queue is empty it falls back to the same
    // rule as SetUp's message hook.
    if (!answers.empty()) {
        const app::MsgResult a = answers.front();
        answers.pop_front();
        return a;
    }
    return request.buttons == app::MsgButtons::Ok ? app::MsgResult::Ok : app::MsgResult::Cancel;
}

namespace {

std::unique_ptr<CCorvaneDoc> DocFor(const std::string& path)
{
    auto doc = std::make_unique<CCorvaneDoc>();
    doc->InitNewBook();
    doc->CreateDefaultGroups();
    doc->SetTitle("spy.cvb");
    doc->SetPathName(path);
    return doc;
}

} // namespace

SpyBookWindow::SpyBookWindow(const std::string& path) : CBookWindow(DocFor(path)) {}

bool SpyBookWindow::OnCommand(int id)
{
    commands.push_back(id);
    return true;
}

bool SpyBookWindow::UpdateCommand(int id, app::CommandState& state) const
{
    // Only the two save commands report as enabled, and true is returned for every id.
    state.enabled = id == app::ID_FILE_SAVE || id == app::ID_SAVE_DOC;
    return true;
}

bool SpyBookWindow::CancelEditing()
{
    // Editing is cancelled only once: the first call clears the flag and records ID_ESCAPE, and
    // later calls return false.
    if (!editing)
        return false;
    editing = false;
    commands.push_back(app::ID_ESCAPE);
    return true;
}

} // namespace corvane::test
