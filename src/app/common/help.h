// The program's help: every Help button, F1 and the help menu open a page
// by its topic file name ("search.htm", "options.htm", ...).
#pragma once

#include <functional>
#include <string>

namespace corvane::app {

// Opens the help page of a topic; an empty topic opens the contents page.
void ShowHelp(const std::string& topic);

// Where help pages are shown. The program sets its help window here at
// start; until then a page opens in the desktop's handler for its file.
void SetHelpViewer(std::function<void(const std::string& pagePath)> viewer);

// The file of a topic's page beside the program ("help/<topic>").
std::string HelpPagePath(const std::string& topic);

} // namespace corvane::app
