#include "app/main/bookopening.h"

#include "app/common/messages.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/qtext.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <algorithm>

namespace corvane::app {

OpenCheck CheckBookForOpening(const std::string& path, const std::string& fileTitle, const AskPasswordFn& askPassword)
{
    const QFileInfo info(PathToQ(path));
    // Something that is there but is not a file (a folder, a FIFO) is
    // reported by the header reader, which never waits on it.
    if (!info.exists()) {
        const std::string shown = SystemTextToCp1251(path);
        ShowMessage(Format(Str(IDS_FILE_MOVED), shown), MsgButtons::Ok, MsgIcon::Warning);
        return OpenCheck::Missing;
    }
    BookHeader header;
    const BookResult result = ReadBookHeader(path, header);
    if (!result) {
        // A wrong signature (or a version this program cannot read, or an
        // unreadable file) is reported before any password question.
        ShowMessage(result.message().empty() ? Str(IDS_BAD_SIGNATURE) : result.message(), MsgButtons::Ok,
                    MsgIcon::Error);
        return OpenCheck::BadHeader;
    }
    if (header.protectedFlag != 0 && header.NeedsPassword()) {
        const std::string title = ProtectTitle(fileTitle);
        for (;;) {
            std::string entered;
            if (!askPassword(title, entered))
                return OpenCheck::Cancelled;
            if (header.PasswordMatches(entered))
                break;
            // Said before the dialog comes back, so that the user knows why.
            ShowMessage(Cp("Неверный пароль"), MsgButtons::Ok, MsgIcon::Warning);
        }
    }
    return OpenCheck::Ok;
}

std::vector<BookListItem> ListBooksInFolder(const std::string& folder)
{
    std::vector<BookListItem> items;
    const QDir dir(PathToQ(folder));
    const QFileInfoList found = dir.entryInfoList({QStringLiteral("*.cvb")}, QDir::Files | QDir::Hidden, QDir::NoSort);
    for (const QFileInfo& file : found)
        items.push_back({PathFromQ(file.absoluteFilePath()), PathFromQ(file.fileName())});
    return items;
}

void AddRecentBooks(std::vector<BookListItem>& items, const std::vector<std::string>& recent,
                    const std::function<bool(const std::string&)>& exists)
{
    for (const std::string& value : recent) {
        if (value.empty() || !exists(value))
            continue;
        items.push_back({PathFromQ(QFileInfo(PathToQ(value)).absoluteFilePath()), value});
    }
}

void SortBookList(std::vector<BookListItem>& items)
{
    std::stable_sort(items.begin(), items.end(), [](const BookListItem& a, const BookListItem& b) {
        return QString::compare(PathToQ(a.sortText), PathToQ(b.sortText), Qt::CaseInsensitive) < 0;
    });
}

} // namespace corvane::app
