/*
 * Shows a list of books: the files ListBooksInFolder finds in the current folder plus the recent
 * files that still exist as files, sorted, with the first one selected. Picking a book (activating
 * a row, or OK with a selected row), choosing another folder, or asking for a new book fills or
 * changes the dialog; a choice is stored in choice_ and the dialog is then closed through reject.
 * RunOpenBookDialog runs it modally and returns Choice(), or lets a test hook answer in its place.
 */
#include "app/main/openbookdialog.h"

#include "app/common/testhooks.h"

#include "app/common/icons.h"
#include "app/common/messages.h"
#include "platform/gui/qtext.h"
#include "base/strings.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::app {
namespace {

// Each row keeps its sort text under this role, beside the path it shows.
constexpr int kSortTextRole = Qt::UserRole + 1;

// Handed to AddRecentBooks as the existence test: true only for an existing regular file, false
// for a folder or a missing path.
bool FileExists(const std::string& path)
{
    return QFileInfo(PathToQ(path)).isFile();
}

} // namespace

COpenBookDialog::COpenBookDialog(std::vector<std::string> recentFiles, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStr(IDS_OPEN_DIALOG_TITLE));
    setWindowIcon(Icon("open"));
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("books"));
    list_->setIconSize(QSize(16, 16));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(460, 220);
    connect(list_, &QListWidget::itemActivated, this, &COpenBookDialog::OnItemActivated);

    auto* browse = new QPushButton(QStr(IDS_BROWSE_FOLDERS), this);
    browse->setObjectName(QStringLiteral("browse"));
    auto* create = new QPushButton(QStr(IDS_CREATE_BOOK), this);
    create->setObjectName(QStringLiteral("create"));
    connect(browse, &QPushButton::clicked, this, &COpenBookDialog::OnBrowse);
    connect(create, &QPushButton::clicked, this, &COpenBookDialog::OnNewBook);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStr(IDS_BUTTON_OK), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStr(IDS_BUTTON_CANCEL), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &COpenBookDialog::OnOk);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* side = new QHBoxLayout;
    side->addWidget(browse);
    side->addWidget(create);
    side->addStretch(1);
    side->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addLayout(side);

    // The first list comes from the process's current folder, not from a folder chosen earlier in
    // this dialog.
    std::vector<BookListItem> items = ListBooksInFolder(PathFromQ(QDir::currentPath()));
    AddRecentBooks(items, recentFiles, FileExists);
    Fill(std::move(items));
}

void COpenBookDialog::Fill(std::vector<BookListItem> items)
{
    // Fill sorts on its own, so callers may pass lists in any order; clearing first lets
    // ShowFolder replace the rows.
    SortBookList(items);
    list_->clear();
    const QIcon book = Icon("bookfile");
    for (const BookListItem& item : items) {
        auto* row = new QListWidgetItem(book, PathToQ(item.path), list_);
        row->setData(kSortTextRole, PathToQ(item.sortText));
    }
    // The first row is selected so OK works without a click; with no rows nothing is selected and
    // OK does nothing.
    if (list_->count() > 0) {
        list_->setCurrentRow(0);
        list_->item(0)->setSelected(true);
    }
}

void COpenBookDialog::ShowFolder(const std::string& folder)
{
    chosenFolder_ = folder;
    // Changes the process-wide current folder, so the next dialog starts there too; this list
    // holds only that folder's books, without the recent ones.
    QDir::setCurrent(PathToQ(folder));
    Fill(ListBooksInFolder(folder));
}

void COpenBookDialog::OnOk()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // OK with no selection leaves the dialog open.
    if (selected.isEmpty())
        return;
    OnItemActivated(selected.constFirst());
}

void COpenBookDialog::OnItemActivated(QListWidgetItem* item)
{
    if (!item)
        return;
    choice_ = {OpenBookChoice::OpenBook, PathFromQ(item->text())};
    reject(); // the dialog ends with Cancel; the caller opens the book
}

void COpenBookDialog::OnNewBook()
{
    // A new book carries an empty path.
    choice_ = {OpenBookChoice::NewBook, {}};
    reject();
}

void COpenBookDialog::OnBrowse()
{
    // Browsing starts at the folder chosen last, else the current one; cancelling the folder
    // dialog gives an empty string and leaves the list as it was.
    const QString start = chosenFolder_.empty() ? QDir::currentPath() : PathToQ(chosenFolder_);
    const QString folder = QFileDialog::getExistingDirectory(this, QStr(IDS_CHOOSE_FOLDER), start);
    if (!folder.isEmpty())
        ShowFolder(PathFromQ(folder));
}

OpenBookChoice RunOpenBookDialog(const std::vector<std::string>& recentFiles)
{
    if (Hooks().openBookDialog)
        return Hooks().openBookDialog(recentFiles);
    COpenBookDialog dialog(recentFiles, DialogParent());
    // The result of exec is not used; choice_ carries the outcome, since every choice closes
    // through reject.
    dialog.exec();
    return dialog.Choice();
}

} // namespace corvane::app
