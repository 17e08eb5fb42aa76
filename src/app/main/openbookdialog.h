// The "Открыть..." dialog shown at start-up when there is no book to open:
// the books of the current folder and the recent books, a folder browser
// and "create a new book".
#pragma once

#include "app/main/bookopening.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QListWidget;
class QListWidgetItem;

namespace corvane::app {

class COpenBookDialog : public QDialog {
    Q_OBJECT
public:
    COpenBookDialog(std::vector<std::string> recentFiles, QWidget* parent = nullptr);

    const OpenBookChoice& Choice() const { return choice_; }
    QListWidget* List() const { return list_; }

    // Lists `folder` (which becomes the current folder) without the recent
    // books, as after browsing to it.
    void ShowFolder(const std::string& folder);
    // The actions of the buttons and of a double click.
    void OnOk();
    void OnNewBook();
    void OnItemActivated(QListWidgetItem* item);
    void OnBrowse();

private:
    void Fill(std::vector<BookListItem> items);

    QListWidget* list_;
    OpenBookChoice choice_;
    std::string chosenFolder_;
};

// Runs the dialog modally and returns what the user chose. Tests replace it.
OpenBookChoice RunOpenBookDialog(const std::vector<std::string>& recentFiles);

} // namespace corvane::app
