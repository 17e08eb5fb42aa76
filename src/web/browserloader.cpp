/*
 * Finds the browser module at run time, loads it and makes windows through the entry point it
 * exports. The loaded library is kept in a function-local static, and BrowserModuleLoaded reports
 * whether it is set. The resolved entry is cached, so the library is opened only until the first
 * success; after a failed load the library object is deleted and the next call tries again.
 */
#include "web/browserloader.h"

#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QFileInfo>
#include <QLibrary>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace corvane::web {

namespace {

constexpr const char* kModuleName = "libcorvane_browser.so";

QLibrary*& Module()
{
    static QLibrary* module = nullptr;
    return module;
}

} // namespace

std::string BrowserModulePath()
{
    const std::string beside = platform::ProgramFolder() + "/" + kModuleName;
#ifdef CORVANE_BROWSER_MODULE
    // The build-time location is used only when no module lies beside the program.
    if (!QFileInfo::exists(app::PathToQ(beside)))
        return CORVANE_BROWSER_MODULE;
#endif
    return beside;
}

bool BrowserModuleLoaded()
{
    return Module() != nullptr;
}

IBrowserWindow* CreateBrowserWindow(QWidget* parent, const QString& title, QString* error)
{
    static CreateBrowserFunction create = nullptr;
    if (!create) {
#ifdef Q_OS_UNIX
        // The engine's sandbox cannot run for the superuser.
        if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
        auto* module = new QLibrary(app::PathToQ(BrowserModulePath()));
        // resolve also returns null when the file cannot be loaded, so this one check covers both
        // a missing file and a missing entry.
        create = reinterpret_cast<CreateBrowserFunction>(module->resolve(kCreateBrowserEntry));
        if (!create) {
            if (error)
                *error = module->errorString();
            delete module;
            return nullptr;
        }
        Module() = module; // stays loaded for the rest of the run
    }
    // The window comes from the module; the caller gets it through IBrowserWindow.
    IBrowserWindow* window = create(parent, title);
    if (!window && error)
        *error = QStringLiteral("the browser window could not be made");
    return window;
}

} // namespace corvane::web
