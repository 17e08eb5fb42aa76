// The program's help: every Help button, F1 and the help menu open a page
// by its topic file name ("search.htm", "options.htm", ...).
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace corvane::app {

// Opens the help page of a topic; an empty topic opens the contents page.
void ShowHelp(const std::string& topic);

// Where help pages are shown. The program sets its help window here at
// start; until then a page opens in the desktop's handler for its file.
void SetHelpViewer(std::function<void(const std::string& pagePath)> viewer);

// The file of a topic's page beside the program ("help/<topic>").
std::string HelpPagePath(const std::string& topic);

// Gives a dialog its help topic: F1 anywhere in it opens that page.
void SetHelpTopic(QWidget* dialog, const std::string& topic);

// The topic F1 opens when pressed in `widget` (by default: the focus, else
// the open modal dialog, else the active window): that of the nearest
// window at or above it given one by SetHelpTopic, else the application's
// current topic (set by a dialog with its own help while it runs), else
// the contents (empty).
std::string CurrentHelpTopic(QWidget* widget = nullptr);

// Makes F1 open the current topic in every window of the program, modal
// dialogs included (once; later calls change nothing).
void InstallHelpKey();

} // namespace corvane::app
