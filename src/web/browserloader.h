// Loads the browser module on first use and makes the browser window.
#pragma once

#include "web/browserwindow.h"

#include <string>

namespace corvane::web {

// The module's file: beside the program, else where the build made it.
std::string BrowserModulePath();

// Makes a browser window (loading the module and starting the web engine
// the first time). Null, with the reason in `error`, when the module cannot
// be loaded or the window cannot be made.
IBrowserWindow* CreateBrowserWindow(QWidget* parent, const QString& title, QString* error = nullptr);

// Whether the module is loaded (the web engine started) in this process.
bool BrowserModuleLoaded();

} // namespace corvane::web
