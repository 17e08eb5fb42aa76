// The window of one open book: the navigation pane, the group tree and the
// records list side by side, the book's commands and its save rules.
#pragma once

#include "app/book/bookcontext.h"
#include "app/book/bookwindow.h"
#include "book/document.h"

#include <QMenu>

#include <functional>
#include <string>
#include <vector>

class QSplitter;

namespace corvane::app {

class CCatalogCommand;
class CCorvaneView;
class CContentsView;
class CNavigateView;
class CShortcutDialog;
class CFindDialog;

// Where "Свойства..." (Alt+Enter) leads.
enum class PropertiesTarget { Book, Record, Group };

// The name the save question shows: the path, else the title, else "БезИмени".
std::string SaveQuestionName(const CCorvaneDoc& doc);
// The name proposed by "Сохранить как": the title up to its first colon,
// slash or backslash, with ".cvb".
std::string ProposedFileName(const CCorvaneDoc& doc);
// Whether the book has been read from or written to a file.
bool HasFile(const CCorvaneDoc& doc);

class CCorvaneFrame : public CBookWindow, public DocumentObserver {
    Q_OBJECT
public:
    // The context outlives the window.
    CCorvaneFrame(BookContext& context, std::unique_ptr<CCorvaneDoc> doc, QWidget* parent = nullptr);
    ~CCorvaneFrame() override;

    CCorvaneDoc* Doc() const { return doc_.get(); }
    // The group the tree shows selected, else the book's current group.
    BookGroup* SelectedGroup() const;
    BookContext& Context() const { return context_; }
    CCorvaneView* Tree() const { return tree_; }
    CContentsView* Contents() const { return contents_; }
    CNavigateView* Navigation() const { return nav_; }
    CCatalogCommand& Catalog() const { return *catalog_; }
    QSplitter* Splitter() const { return splitter_; }
    bool NavigationShown() const;

    bool OnCommand(int id) override;
    bool UpdateCommand(int id, CommandState& state) const override;
    bool CancelEditing() override;
    void CommandsUpdated() override;
    // Whether a command can be carried out now: its menu item, button and
    // navigation link are enabled.
    bool CommandEnabled(int id) const;
    bool QueryClose() override;
    void SettingsChanged() override;

    // The save commands; false when nothing was saved.
    bool Save(bool saveAs);
    bool SilentSave();
    void SendByMail();
    void Protect();
    PropertiesTarget PropertiesRoute() const;
    // The search window, made hidden on first use and kept while the
    // window lives.
    CFindDialog* FindDialog();
    // The record editor on the selected group (mode: browse or a kind to
    // add), then the records list refilled at the editor's record.
    void OpenRecordEditor(int mode);

    // Called by the panes.
    // Runs a command as the menus do: through the main window when there is
    // one (so that its bars and menus follow), else here.
    void RunCommand(int id);
    void FocusRecords();
    void FocusTree();
    void RefreshRecords();
    void RefillNavigation();
    // Adds the commands to a context menu (0: separator) with their enabled
    // state; the default item is shown in bold. `text` may rename an item.
    void FillMenu(QMenu& menu, const std::vector<int>& commands, int defaultId,
                  const std::function<QString(int)>& text = {});

    // DocumentObserver
    void ModifiedChanged(bool modified) override;
    void GroupChanged(BookGroup* group) override;
    void ShortcutsChanged() override;

private:
    void OnGroupSelected(BookGroup* group);
    void AddCommands();
    void AddRecordCommands(); // app/records/recordcommands.cpp
    CommandState EditState(int id) const;
    void GoToShortcut(size_t index);
    void AddGroupAndEdit(bool rtf);
    void EditCommand(int id);
    void ExportGroupToFile();
    void ManageShortcuts();
    void UpdateCaption();
    void Progress(size_t count, size_t total);

    BookContext& context_;
    CommandMap commands_;
    QSplitter* splitter_ = nullptr;
    CNavigateView* nav_ = nullptr;
    CCorvaneView* tree_ = nullptr;
    CContentsView* contents_ = nullptr;
    BookGroup* navGroup_ = nullptr;
    CFindDialog* find_ = nullptr;
    std::unique_ptr<CCatalogCommand> catalog_; // the file catalogue command and its scan
};

} // namespace corvane::app
