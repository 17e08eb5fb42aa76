// The password dialog, the open-book dialog with its list rules, and the
// table of commands that menus and bars are built from.
#include "appfixture.h"

#include "app/main/commands.h"
#include "app/common/icons.h"
#include "app/main/openbookdialog.h"
#include "app/book/protectdialog.h"
#include "app/main/bookopening.h"
#include "base/text.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QLocale>
#include <QLabel>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <set>

namespace corvane::test {
namespace {

TEST(ToolkitTexts, StandardButtonsAndDialogsSpeakRussian)
{
    // The application object installs the toolkit's Russian texts whatever
    // the language the tests run under.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("Отмена"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QString::fromUtf8("Сохранить"));
    // The non-native dialog is forced so that its labels exist as child widgets and their texts
    // can be collected and checked.
    QFileDialog files(nullptr, QString(), QDir::tempPath());
    files.setOption(QFileDialog::DontUseNativeDialog);
    QStringList labels;
    for (QLabel* label : files.findChildren<QLabel*>())
        labels << label->text();
    // The toolkit's English label must be absent; the joined label list is printed when a check
    // fails.
    EXPECT_FALSE(labels.contains(QStringLiteral("Look in:"))) << labels.join('|').toStdString();
    EXPECT_FALSE(labels.filter(QString::fromUtf8("Имя файла")).isEmpty()) << labels.join('|').toStdString();
    // The type column and the dates of the file dialogs.
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(QDir::tempPath())), QString::fromUtf8("Папка"));
    EXPECT_EQ(QLocale().language(), QLocale::Russian);
    // Only the start of the month name is compared, so any word ending passes.
    EXPECT_TRUE(QLocale().monthName(1).startsWith(QString::fromUtf8("январ")));
}

TEST(ProtectDialog, AskOnceFormHasMaskedFieldsAndOnlyOk)
{
    app::CProtectDialog dialog;
    dialog.title = Cp("Защита документа \"a.cvb\"");
    // A zero-delay timer fires only once exec() has started its event loop, so the lambda can
    // inspect and drive the modal dialog; calling these lines before exec() would leave nothing to
    // end the loop.
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("Защита документа \"a.cvb\""));
        EXPECT_EQ(dialog.PasswordField()->echoMode(), QLineEdit::Password);
        EXPECT_EQ(dialog.ConfirmationField()->echoMode(), QLineEdit::Password);
        // The confirmation field stays disabled unless confirmationEnabled is set, as the next
        // test shows.
        EXPECT_FALSE(dialog.ConfirmationField()->isEnabled());
        // The OK button must be the dialog's only push button, so there is no Cancel button.
        EXPECT_EQ(dialog.findChildren<QPushButton*>().size(), 1);
        EXPECT_EQ(dialog.OkButton()->toolTip(), QString::fromUtf8("Если поля ввода пусты, то пароль будет снят!"));
        dialog.PasswordField()->setText(QString::fromUtf8("Секрет"));
        // Clicking OK accepts the dialog, which makes exec() return Accepted and leaves the typed
        // text in the password member.
        dialog.OkButton()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.password, Cp("Секрет"));
}

TEST(ProtectDialog, EscapeCancels)
{
    app::CProtectDialog dialog;
    dialog.confirmationEnabled = true;
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.ConfirmationField()->isEnabled());
        dialog.PasswordField()->setText("x");
        // Text was typed before the reject, yet the password member stays empty afterwards, so the
        // field is copied only on accept.
        dialog.reject(); // what Esc and the close box do
    });
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(dialog.password, "");
}

// The tests change the process's current directory, so TearDown puts back the path captured when
// the fixture was built.
class OpenBookListTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string old = QDir::currentPath().toStdString();
    void TearDown() override { QDir::setCurrent(QString::fromStdString(old)); }
};

TEST_F(OpenBookListTest, FolderAndRecentBooksSortedWithoutRegardToCase)
{
    // notes.txt must be left out; c.CVB is kept, so the extension is matched without regard to
    // case.
    for (const char* name : {"b.cvb", "A.cvb", "c.CVB", "notes.txt"})
        WriteFile(dir.file(name), "x");
    std::vector<app::BookListItem> items = app::ListBooksInFolder(dir.path().string());
    const std::string elsewhere = dir.file("B2.cvb");
    WriteFile(elsewhere, "x");
    // The predicate decides which recent paths are kept: deleted.cvb does not exist and the empty
    // path fails QFileInfo::exists, so both are dropped.
    app::AddRecentBooks(items, {dir.file("b.cvb"), dir.file("deleted.cvb"), elsewhere, ""},
                        [](const std::string& p) { return QFileInfo::exists(QString::fromStdString(p)); });
    app::SortBookList(items);
    std::vector<std::string> paths;
    for (const auto& item : items)
        paths.push_back(item.path);
    // The folder lists "A", "b", "c"; the recent list adds "b" again (under
    // its full path) and "B2"; the deleted one is left out.
    const std::string d = dir.path().string() + "/";
    // The recent entries come first. Within them b.cvb precedes B2.cvb because case is ignored and
    // '.' sorts before '2'; a case-sensitive sort would put 'B' before 'b'.
    EXPECT_EQ(paths, (std::vector<std::string> {d + "b.cvb", d + "B2.cvb", d + "A.cvb", d + "b.cvb", d + "c.CVB"}));
}

TEST_F(OpenBookListTest, DialogListsChoosesAndBrowses)
{
    const TempDir other;
    WriteFile(dir.file("one.cvb"), "x");
    WriteFile(other.file("two.cvb"), "x");
    WriteFile(other.file("Three.cvb"), "x");
    // The dialog first lists the current directory, so it is pointed at dir.
    QDir::setCurrent(QString::fromStdString(dir.path().string()));

    app::COpenBookDialog dialog({other.file("two.cvb")});
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->currentRow(), 0); // the first is selected
    // The recent book is listed under its full path, which sorts first.
    EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), other.file("two.cvb"));
    EXPECT_EQ(dialog.List()->item(1)->text().toStdString(), dir.file("one.cvb"));

    // ShowFolder also makes the shown folder the current directory, which is checked below.
    dialog.ShowFolder(other.path().string()); // browsing drops the recent books
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text().toStdString(), other.file("Three.cvb"));
    EXPECT_EQ(QDir::currentPath().toStdString(), other.path().string());

    // Ignoring case, "Three" sorts before "two" ('h' before 'w'), so row 1 is two.cvb.
    dialog.OnItemActivated(dialog.List()->item(1));
    EXPECT_EQ(dialog.Choice().action, app::OpenBookChoice::OpenBook);
    EXPECT_EQ(dialog.Choice().path, other.file("two.cvb"));
    // The outcome is carried by Choice(), not by the dialog result.
    EXPECT_EQ(dialog.result(), QDialog::Rejected); // ends with Cancel in every case
}

TEST_F(OpenBookListTest, OkWithNothingSelectedDoesNothing)
{
    QDir::setCurrent(QString::fromStdString(dir.path().string()));
    app::COpenBookDialog dialog({});
    EXPECT_EQ(dialog.List()->count(), 0);
    // With an empty list there is no current row, so OK leaves the choice at Nothing.
    dialog.OnOk();
    EXPECT_EQ(dialog.Choice().action, app::OpenBookChoice::Nothing);
    // New book needs no selection.
    dialog.OnNewBook();
    EXPECT_EQ(dialog.Choice().action, app::OpenBookChoice::NewBook);
}

// Walks the menu tree depth-first, gathering every positive id; ids of zero or below are skipped,
// but their children are still visited.
void CollectIds(const std::vector<app::MenuItem>& items, std::vector<int>& ids)
{
    for (const app::MenuItem& item : items) {
        if (item.id > 0)
            ids.push_back(item.id);
        CollectIds(item.children, ids);
    }
}

TEST(CommandTable, EveryMenuAndBarCommandIsDefinedOnceWithItsTexts)
{
    std::set<int> seen;
    std::set<std::string> shortcuts;
    for (const app::CommandDef& c : app::Commands()) {
        // insert() returns false in second for an id already in the set, which flags a duplicate
        // command.
        EXPECT_TRUE(seen.insert(c.id).second) << "twice: " << c.id;
        if (c.shortcut) {
            // Shortcuts are compared as strings, so two commands with the same key text fail.
            EXPECT_TRUE(shortcuts.insert(c.shortcut).second) << "shortcut twice: " << c.shortcut;
        }
        EXPECT_LE(app::ToolTipText(c).size(), 80u) << c.id;
        EXPECT_FALSE(app::StatusText(c).empty()) << c.id;
        if (c.icon) {
            EXPECT_FALSE(app::Icon(c.icon).isNull()) << c.icon;
        }
    }
    std::vector<int> used;
    CollectIds(app::MenuWithoutBook(), used);
    CollectIds(app::MenuWithBook(), used);
    CollectIds(app::TrayMenu(), used);
    for (const app::ToolBarDef& bar : app::ToolBars())
        for (int id : bar.buttons)
            if (id)
                used.push_back(id);
    for (int id : used)
        EXPECT_NE(app::FindCommand(id), nullptr) << id;

    const app::CommandDef* search = app::FindCommand(app::ID_SEARCH_FILE);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(app::StatusText(*search), Cp("Поиск по всему файлу"));
    // The tooltip is the status text followed by the shortcut in parentheses.
    EXPECT_EQ(app::ToolTipText(*search), Cp("Поиск по всему файлу (F3)"));
}

} // namespace
} // namespace corvane::test
