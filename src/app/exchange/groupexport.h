// The book window's commands that write a group elsewhere or read records
// in: converting to HTML or RTF, printing, and the CSV export and import.
#pragma once

#include "app/common/commandmap.h"

#include <string>

namespace corvane::app {

class BookContext;
class CCorvaneFrame;

// Adds ID_FILE_PRINT, ID_FILTER_EXPORT_HTML, ID_CSV_EXPORT and ID_CSV_IMPORT
// to the book window's commands.
void AddGroupExportCommands(CommandMap& commands, CCorvaneFrame& frame);

// Opens a file the user has just written with the program the desktop has
// for it (the context's link handler when it has one); says so when
// nothing could open it.
void OpenWrittenFile(const BookContext& context, const std::string& path);

// The help topic of the program while a dialog is open; the previous topic
// comes back when the dialog is done.
class HelpTopicScope {
public:
    explicit HelpTopicScope(const char* topic);
    ~HelpTopicScope();
    HelpTopicScope(const HelpTopicScope&) = delete;
    HelpTopicScope& operator=(const HelpTopicScope&) = delete;

private:
    std::string previous_;
};

} // namespace corvane::app
