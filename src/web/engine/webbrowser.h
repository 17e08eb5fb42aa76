// The embedded web view of the browser window. CWebBrowser2 is the thin
// wrapper the window talks to (navigate, back, forward, home, refresh,
// stop, status texts); CWebBrowserMy adds what the window needs of it: the
// enabled states of its back and forward buttons and the address history.
#pragma once

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

class QAction;
class QStatusBar;

namespace corvane::web {

class CBrowserDlg;

// The web address for what the user typed or a caller passed: an address
// with a scheme as it is, a local file or folder path as a file address,
// anything else as a web address ("example.com" -> "http://example.com").
QUrl AddressToUrl(const QString& address);

class CWebBrowser2 : public QWebEngineView {
    Q_OBJECT
public:
    explicit CWebBrowser2(QWidget* parent = nullptr);

    void GoBack();
    void GoForward();
    void GoHome();
    void Navigate(const QString& address);
    void Refresh();
    void Stop();

    // The page GoHome opens.
    void SetHomePage(const QUrl& url) { home_ = url; }
    QUrl HomePage() const { return home_; }
    // Where status texts go (the link under the mouse); without one they
    // go to the parent window's status tip.
    void SetStatusFrame(QStatusBar* bar) { statusFrame_ = bar; }

protected:
    // Hooks of the control's notifications.
    virtual void OnCommandStateChange(bool canGoBack, bool canGoForward);
    virtual void OnNavigateComplete(const QUrl& url);
    // A page that opens a new window opens in this one.
    QWebEngineView* createWindow(QWebEnginePage::WebWindowType type) override;

private:
    void OnStatusTextChange(const QString& text);

    QUrl home_;
    QStatusBar* statusFrame_ = nullptr;
};

class CWebBrowserMy : public CWebBrowser2 {
    Q_OBJECT
public:
    CWebBrowserMy(CBrowserDlg& owner, QAction* back, QAction* forward, QWidget* parent = nullptr);

    bool CanGoBack() const { return canBack_; }
    bool CanGoForward() const { return canForward_; }

protected:
    void OnCommandStateChange(bool canGoBack, bool canGoForward) override;
    void OnNavigateComplete(const QUrl& url) override;

private:
    CBrowserDlg& owner_;
    QAction* back_;
    QAction* forward_;
    bool canBack_ = false;
    bool canForward_ = false;
};

} // namespace corvane::web
