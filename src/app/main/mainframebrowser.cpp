// The main window's built-in browser and the rule every link follows.
#include "app/main/mainframe.h"

#include "app/common/icons.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/main/corvaneapp.h"
#include "appcore/webrules.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"
#include "web/browserloader.h"

#include <QDialog>
#include <QFileInfo>
#include <QString>

namespace corvane::app {

// The raw browser_ keeps its last value after its window is destroyed, so the guarded
// browserWindow_ decides whether it is still live.
web::IBrowserWindow* CMainFrame::Browser() const
{
    return browserWindow_ ? browser_ : nullptr;
}

bool CMainFrame::ShowBrowser()
{
    // A browser is made only when none is live; an existing one is just shown again, keeping its
    // place.
    if (!Browser()) {
        QString error;
        browser_ = web::CreateBrowserWindow(
            this, QStr(IDS_APP_PRODUCT) + QStringLiteral(" - ") + ToQ(Cp("Обозреватель")), &error);
        // On failure the loader's error text is added to the message, and browser_ stays null, so
        // the next call tries again.
        if (!browser_) {
            ShowMessage(Cp("Не удалось запустить встроенный обозреватель: ") + FromQ(error), MsgButtons::Ok,
                        MsgIcon::Error);
            return false;
        }
        QDialog* window = browser_->Window();
        browserWindow_ = window;
        window->setWindowIcon(Icon("browser"));
        // Centred over the main window.
        QRect place(QPoint(0, 0), window->size());
        place.moveCenter(frameGeometry().center());
        window->move(place.topLeft());
    }
    browser_->ShowBrowser();
    return true;
}

bool CMainFrame::OpenInBrowser(const std::string& address)
{
    if (!ShowBrowser())
        return false;
    browser_->Navigate(PathToQ(address));
    return true;
}

bool CMainFrame::OpenLink(const std::string& address)
{
    const auto isLocalPath = [](const std::string& path) { return QFileInfo::exists(PathToQ(path)); };
    // A local path is one that exists on disk; None means nothing is to be opened, which counts as
    // success.
    switch (ChooseLinkTarget(address, app_.settings.useBrowser != 0, isLocalPath)) {
    case LinkTarget::None: return true;
    case LinkTarget::Browser:
        if (OpenInBrowser(address))
            return true;
        // The user was already told the browser failed.
        break; // no browser: the desktop's then
    case LinkTarget::Desktop: break;
    }
    // Tests replace the desktop's opening with their own hook.
    if (Hooks().desktopLink)
        return Hooks().desktopLink(address);
    return platform::OpenLink(address);
}

} // namespace corvane::app
