// The desktop's services that the program uses: its own path, the folder
// for backups, the book file type, starting with the session, and opening
// links. Written to the freedesktop conventions in the user's folders.
//
// There is no operating-system version check on this platform: every
// system the program builds on can run it.
#pragma once

#include <string>

namespace corvane::platform {

// Full path of the running program (native bytes).
std::string ProgramPath();
// The folder of the running program.
std::string ProgramFolder();
// The user's data folder.
std::string UserDataFolder();
// The user's data folder followed by "Corvane2".
std::string DefaultBackupPath();
// The user's documents folder (the home folder when the desktop names none
// or it does not exist).
std::string DocumentsFolder();
// The user's home folder.
std::string HomeFolder();

// The texts written for the file type and the autostart entry.
std::string DesktopEntryText(const std::string& programPath);
std::string MimePackageText();
std::string AutostartEntryText(const std::string& programPath);
// A value for an Exec key: the path quoted and escaped.
std::string DesktopExecQuote(const std::string& path);

// Writes `content` to `path` unless the file holds exactly that already;
// creates missing folders. True when the file was written.
bool WriteFileIfChanged(const std::string& path, const std::string& content);

// Registers the book type (".cvb", application/x-corvane-book) and the
// program's desktop entry in the user's data folder; refreshes the
// desktop's databases when something changed and the tools exist.
void RegisterFileType();
// Writes (on) or removes (off) the autostart entry "Corvane2".
void UpdateAutostart(bool startWithSession);
std::string AutostartEntryPath();

// Opens a web address, an e-mail address or a file with the desktop's
// program for it. False when nothing could open it.
bool OpenLink(const std::string& urlOrPath);

} // namespace corvane::platform
