// The checks before a book is opened (the file, its header, the password,
// telling the user in message boxes) and the list of the open-book dialog.
#pragma once

#include "appcore/startrules.h"
#include "book/bookfile.h"

#include <functional>
#include <string>
#include <vector>

namespace corvane::app {

// The checks before a book is opened: the file exists, its header is a
// book's (before any password question), and the password when it has one.
enum class OpenCheck { Ok, Missing, BadHeader, Cancelled };
// askPassword(title, entered) shows the password dialog; false = cancel.
using AskPasswordFn = std::function<bool(const std::string& title, std::string& entered)>;
// Shows the messages itself (through ShowMessage). `fileTitle` is the name
// shown in the password dialog's title (Windows-1251).
OpenCheck CheckBookForOpening(const std::string& path, const std::string& fileTitle, const AskPasswordFn& askPassword);

// Every "*.cvb" in the folder, listed under its file name.
std::vector<BookListItem> ListBooksInFolder(const std::string& folder);
// Adds the recent books that exist, listed under their stored value.
void AddRecentBooks(std::vector<BookListItem>& items, const std::vector<std::string>& recent,
                    const std::function<bool(const std::string&)>& exists);
// Sorts by the sort text without regard to letter case.
void SortBookList(std::vector<BookListItem>& items);

} // namespace corvane::app
