// The browser window ("Обозреватель"): a tool bar with back, forward,
// stop, refresh, home, the address box and cancel; the web view; a status
// line. It is made on first use and then only hidden and shown again, so
// its page and its address history stay while the program runs.
#pragma once

#include "web/browserwindow.h"

#include <QDialog>
#include <QStringList>
#include <QUrl>

class QAction;
class QComboBox;
class QStatusBar;
class QToolBar;

namespace corvane::web {

class CWebBrowserMy;

// The start page shown when the window is made, from the program itself.
QUrl StartPageUrl();

class CBrowserDlg : public QDialog, public IBrowserWindow {
    Q_OBJECT
public:
    // `title`: the window's title.
    CBrowserDlg(QWidget* parent, const QString& title);
    ~CBrowserDlg() override;

    QDialog* Window() override { return this; }
    QUrl CurrentUrl() const override;
    QStringList History() const override { return history_; }

    void ShowBrowser() override;
    void Navigate(const QString& address) override;

    void AddToHistory(const QString& address) override;

    CWebBrowserMy* Browser() const { return browser_; }
    QComboBox* AddressBox() const { return address_; }
    QStatusBar* StatusLine() const { return status_; }
    QAction* BackAction() const { return back_; }
    QAction* ForwardAction() const { return forward_; }
    QAction* StopAction() const { return stop_; }
    QAction* RefreshAction() const { return refresh_; }
    QAction* HomeAction() const { return home_; }
    QAction* CancelAction() const { return cancel_; }

public slots:
    // "Отмена" and Escape: stop loading and hide.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void OnAddressEntered();

    CWebBrowserMy* browser_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* address_ = nullptr;
    QStatusBar* status_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* stop_ = nullptr;
    QAction* refresh_ = nullptr;
    QAction* home_ = nullptr;
    QAction* cancel_ = nullptr;
    QStringList history_;
};

} // namespace corvane::web
