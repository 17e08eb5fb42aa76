/*
 * Implements the web view wrapper and its subclass for the window. CWebBrowser2 turns typed text
 * into addresses, passes navigation commands to QWebEngineView, and turns the engine's signals
 * into two virtual hooks and status texts. CWebBrowserMy overrides the hooks to copy the back and
 * forward state onto the dialog's actions and to add each completed page to the dialog's history.
 */
#include "web/engine/webbrowser.h"

#include "web/engine/browserdlg.h"

#include <QAction>
#include <QFileInfo>
#include <QStatusBar>
#include <QWebEnginePage>

namespace corvane::web {

QUrl AddressToUrl(const QString& address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};
    // A path that exists is a file, even where it would also read as an
    // address ("C:/x" has a one-letter scheme).
    if (text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1Char('~')) || QFileInfo::exists(text))
        return QUrl::fromLocalFile(QFileInfo(text).absoluteFilePath());
    return QUrl::fromUserInput(text);
}

CWebBrowser2::CWebBrowser2(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("Browser"));
    setFocusPolicy(Qt::StrongFocus);
    // The engine's own back and forward commands tell when they change.
    QAction* back = pageAction(QWebEnginePage::Back);
    QAction* forward = pageAction(QWebEnginePage::Forward);
    // Both actions are read on each change, so the hook always gets the current pair.
    const auto stateChanged = [this, back, forward] { OnCommandStateChange(back->isEnabled(), forward->isEnabled()); };
    connect(back, &QAction::changed, this, stateChanged);
    connect(forward, &QAction::changed, this, stateChanged);
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Only successful loads reach the hook, so failed pages do not enter the history.
        if (ok)
            OnNavigateComplete(url());
    });
    connect(page(), &QWebEnginePage::linkHovered, this, &CWebBrowser2::OnStatusTextChange);
    // A new load clears the status text left from the last hovered link.
    connect(this, &QWebEngineView::loadStarted, this, [this] { OnStatusTextChange({}); });
}

void CWebBrowser2::GoBack()
{
    back();
}

void CWebBrowser2::GoForward()
{
    forward();
}

void CWebBrowser2::GoHome()
{
    // With no home page set, Home does nothing.
    if (!home_.isEmpty())
        load(home_);
}

void CWebBrowser2::Navigate(const QString& address)
{
    const QUrl url = AddressToUrl(address);
    // Empty or invalid addresses are ignored without a message.
    if (url.isValid() && !url.isEmpty())
        load(url);
}

void CWebBrowser2::Refresh()
{
    reload();
}

void CWebBrowser2::Stop()
{
    stop();
}

void CWebBrowser2::OnCommandStateChange(bool, bool) {}

void CWebBrowser2::OnNavigateComplete(const QUrl&) {}

QWebEngineView* CWebBrowser2::createWindow(QWebEnginePage::WebWindowType)
{
    // Returning this view makes links and scripts that ask for a new window load into this one.
    return this;
}

void CWebBrowser2::OnStatusTextChange(const QString& text)
{
    if (statusFrame_) {
        statusFrame_->showMessage(text);
        return;
    }
    // With no status bar set, the text goes to the top-level window's status tip, unless this view
    // is itself the top level.
    if (QWidget* top = window(); top && top != this)
        top->setStatusTip(text);
}

CWebBrowserMy::CWebBrowserMy(CBrowserDlg& owner, QAction* back, QAction* forward, QWidget* parent)
    : CWebBrowser2(parent), owner_(owner), back_(back), forward_(forward)
{
}

void CWebBrowserMy::OnCommandStateChange(bool canGoBack, bool canGoForward)
{
    canBack_ = canGoBack;
    canForward_ = canGoForward;
    back_->setEnabled(canGoBack);
    forward_->setEnabled(canGoForward);
}

void CWebBrowserMy::OnNavigateComplete(const QUrl& url)
{
    owner_.AddToHistory(url.toString());
}

} // namespace corvane::web
