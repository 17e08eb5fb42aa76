// The built-in browser window as the program sees it. The window itself,
// with the web engine behind it, lives in a module of its own that is
// loaded when the browser is first used (browserloader.h): the engine is
// large, and the program starts without it.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

class QDialog;
class QWidget;

namespace corvane::web {

class IBrowserWindow {
public:
    virtual ~IBrowserWindow() = default;

    // The window (a modeless dialog; its parent owns it).
    virtual QDialog* Window() = 0;
    // Shows the window, raised and active. Over an open modal dialog it
    // becomes modal itself while shown, so that it can be used there.
    virtual void ShowBrowser() = 0;
    // Opens an address: a web address, a file or a folder path.
    virtual void Navigate(const QString& address) = 0;
    // The address shown now.
    virtual QUrl CurrentUrl() const = 0;
    // The address history, most recent first, as the address box lists it.
    virtual QStringList History() const = 0;
    // An empty address is ignored; one already there is selected in the
    // box where it stands; a new one goes first and is selected.
    virtual void AddToHistory(const QString& address) = 0;
};

// The name of the entry point the module exports:
//   IBrowserWindow* corvane_create_browser(QWidget* parent, const QString& title)
constexpr const char* kCreateBrowserEntry = "corvane_create_browser";
using CreateBrowserFunction = IBrowserWindow* (*)(QWidget* parent, const QString& title);

} // namespace corvane::web
