/*
 * Implements the book window: a horizontal splitter holding the navigation pane, the group tree
 * and the records pane, plus the saving, mailing, password and shortcut commands. Commands flow
 * through UpdateCommand, which tells whether an id is handled and enabled, and OnCommand, which
 * checks that state before acting; FillMenu and the navigation pane both go through this pair.
 * Shared() is state common to every book window (settings, clipboards, status line, progress bar);
 * ConnectShared points it at the application and main window before anything here reads it.
 * Selecting or showing a group saves and restores the book's modified flag, so looking at a book
 * never marks it changed.
 */
#include "app/bookframe.h"

#include "app/commands.h"
#include "app/contentsview.h"
#include "app/corvaneapp.h"
#include "app/grouptreeview.h"
#include "app/mainframe.h"
#include "app/messages.h"
#include "app/navigateview.h"
#include "app/protectdialog.h"
#include "platform/gui/qtext.h"
#include "app/shortcutdialog.h"
#include "book/bookfile.h"
#include "book/grouptree.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/mail.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSplitter>

#include <fstream>

namespace corvane::app {

namespace {

// A function-local static, so the hook exists on first use; when it is set, Protect calls it
// instead of showing CProtectDialog.
ProtectPrompt& ProtectHook()
{
    static ProtectPrompt hook;
    return hook;
}

// Like ProtectHook: when set, ManageShortcuts hands the dialog to this hook instead of running
// exec on it.
ShortcutDialogHook& DialogHook()
{
    static ShortcutDialogHook hook;
    return hook;
}

// Dereferences Shared().settings, so the settings pointer must already be set; ConnectShared sets
// it from the application.
const AppSettings& Settings() { return *Shared().settings; }


// Commands whose windows are not in the program yet: shown, disabled.
bool IsLaterCommand(int id)
{
    switch (id) {
    case ID_SEARCH_FILE:
    case ID_FILE_PRINT:
    case ID_BOOK_PROPERTIES:
    case ID_OPEN_BROWSER:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_SEARCH_IN_GROUP:
    case ID_FILE_CATALOGUE:
    case ID_FAVOURITES_IMPORT:
    case ID_FAVOURITES_EXPORT:
    case ID_BOOKMARKS_IMPORT:
    case ID_FILTER_EXPORT_HTML:
    case ID_CSV_EXPORT:
    case ID_CSV_IMPORT:
    case ID_GROUP_PROPERTIES:
    case ID_RECORDS:
    case ID_ADD_PERSON:
    case ID_ADD_COMPANY:
    case ID_ADD_NOTE:
    case ID_ADD_LINK:
    case ID_RECORD_PROPERTIES:
    case ID_CALENDAR:
    case ID_DIARY:
    case ID_TODAY:
    case ID_INSERT_DATE_TIME:
    case ID_FORMAT_FONT:
        return true;
    default:
        // Besides the listed ids, every id from ID_FORMAT_BOLD to ID_FORMAT_FONT_SIZE inclusive
        // also counts as a later command.
        return id >= ID_FORMAT_BOLD && id <= ID_FORMAT_FONT_SIZE;
    }
}

// Commands whose items show a check mark for their state, in every menu.
bool ShowsCheckMark(int id)
{
    // FillMenu makes the actions of these ids checkable and takes their check state from
    // UpdateCommand.
    switch (id) {
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_TYPE:
    case ID_SORT_BY_SURNAME:
    case ID_SORT_BY_NAME:
    case ID_SORT_ASCENDING:
    case ID_SORT_DESCENDING:
    case ID_VIEW_NAV_PANE:
    case ID_SEARCH_FILE: return true;
    default: return false;
    }
}

// Points the shared book state at the application's settings and the main
// window's clipboards and status line, once they exist.
void ConnectShared()
{
    CCorvaneApp* app = CCorvaneApp::Instance();
    // With no application or main window, Shared keeps whatever it already held.
    if (!app || !app->MainFrame())
        return;
    BookShared& s = Shared();
    s.settings = &app->settings;
    CMainFrame* main = app->MainFrame();
    s.recordClipboard = &main->recordClipboard;
    s.calendarClipboard = &main->calendarClipboard;
    s.groupClipboard = &main->groupClipboard;
    // An empty status text shows the ready message instead of a blank line.
    s.statusText = [main](const QString& text) {
            main->SetStatusText(text.isEmpty() ? Cp("Готово") : FromQ(text));
        };
    // Negative values are clamped to 0; the save methods pass -1 after a save to reset the bar.
    s.progress = [main](int percent) { main->SetProgress(percent < 0 ? 0 : percent); };
}

} // namespace

void SetProtectPrompt(ProtectPrompt prompt) { ProtectHook() = std::move(prompt); }
void SetShortcutDialogHook(ShortcutDialogHook hook) { DialogHook() = std::move(hook); }

// A book counts as having a file only when it was serialized and has a path; otherwise Save
// prompts for a name.
bool HasFile(const CCorvaneDoc& doc) { return doc.serialized && !doc.PathName().empty(); }

std::string SaveQuestionName(const CCorvaneDoc& doc)
{
    // The path is stored as UTF-8 and converted, because the message text is built in cp1251.
    if (!doc.PathName().empty())
        return Utf8ToCp1251(doc.PathName());
    if (!doc.Title().empty())
        return doc.Title();
    return Cp("БезИмени");
}

// Cuts the title at the first ':', '/' or '\' and ensures a ".cvb" ending. Examples: "Work:old"
// becomes "Work.cvb"; "Addr.CVB" is kept as it is, since the comparison ignores case; ".cvb" alone
// is only four characters long and becomes ".cvb.cvb".
std::string ProposedFileName(const CCorvaneDoc& doc)
{
    std::string name = doc.Title();
    const size_t cut = name.find_first_of(":/\\");
    if (cut != std::string::npos)
        name.resize(cut);
    if (name.empty())
        name = Cp("БезИмени");
    // The title of a book read from a file is its file name, extension and all.
    if (name.size() > 4 && CompareNoCase(std::string_view(name).substr(name.size() - 4), ".cvb") == 0)
        return name;
    return name + ".cvb";
}

// ---- window ----------------------------------------------------------------------

CCorvaneFrame::CCorvaneFrame(std::unique_ptr<CCorvaneDoc> doc, QWidget* parent)
    : CBookWindow(std::move(doc), parent)
{
    // Connects the shared state first, so that Settings() below reads the application's settings.
    ConnectShared();
    splitter_ = new QSplitter(Qt::Horizontal, this);
    nav_ = new CNavigateView(splitter_);
    tree_ = new CCorvaneView(doc_.get(), this, splitter_);
    contents_ = new CContentsView(doc_.get(), this, splitter_);
    splitter_->addWidget(nav_);
    splitter_->addWidget(tree_);
    splitter_->addWidget(contents_);
    splitter_->setChildrenCollapsible(false);
    // Only the records pane takes extra width when the window grows; the tree and navigation panes
    // keep their widths.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 0);
    splitter_->setStretchFactor(2, 1);
    splitter_->setSizes({190, 230, 800});
    nav_->setMinimumWidth(140);
    tree_->setMinimumWidth(120);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    connect(tree_, &CCorvaneView::groupSelected, this, &CCorvaneFrame::OnGroupSelected);
    connect(nav_, &CNavigateView::command, this, &CCorvaneFrame::RunCommand);
    connect(nav_, &CNavigateView::focusToTree, this, [this] { tree_->setFocus(); });
    // Registers the frame for ModifiedChanged, GroupChanged and ShortcutsChanged; the destructor
    // removes it.
    doc_->AddObserver(this);

    if (!Settings().showNavPane)
        nav_->hide();
    // Showing the book as it was opened is no change of it, even though the
    // list sorts the shown group's records.
    const bool modified = doc_->IsModified();
    tree_->SyncSelection();
    // If syncing the tree left the records pane with no group, the document's current group is
    // shown directly.
    if (!contents_->ShownGroup())
        OnGroupSelected(doc_->CurrentGroup());
    doc_->SetModified(modified);
    UpdateCaption();
    setFocusProxy(tree_);
}

CCorvaneFrame::~CCorvaneFrame()
{
    // The frame is removed as an observer first, so no notification reaches it while it is being
    // torn down.
    doc_->RemoveObserver(this);
    // The main window forgets a closed book itself; without one the
    // clipboard is the program's own.
    if (SharedIsOwn())
        ForgetDocument(*Shared().groupClipboard, *doc_);
    // The panes observe the document too: let them go first.
    delete splitter_;
    splitter_ = nullptr;
}

bool CCorvaneFrame::NavigationShown() const { return !nav_->isHidden(); }

BookGroup* CCorvaneFrame::Selected() const
{
    BookGroup* g = tree_->SelectedGroup();
    // Falls back to the document's current group when the tree has no selection; the result can
    // still be null.
    return g ? g : doc_->CurrentGroup();
}

void CCorvaneFrame::OnGroupSelected(BookGroup* group)
{
    if (!group)
        return;
    // Looking at a group is no change of the book: neither the selection
    // nor the order the list sorts the records into for showing them marks
    // it modified (both are saved with the next real change).
    const bool modified = doc_->IsModified();
    // The group is reshown only when it differs from the shown one, or when the pane's RTF mode
    // does not match the group's type.
    corvane::SelectGroup(*doc_, *group);
    if (contents_->ShownGroup() != group || contents_->ShowsRtf() != (group->type == GroupType::RtfNote))
        contents_->ShowGroup(group);
    // The flag is cleared only when it was clear before, so a book that was already modified stays
    // modified.
    if (!modified)
        doc_->SetModified(false);
    RefillNavigation();
    emit StateChanged();
}

void CCorvaneFrame::RefreshRecords()
{
    BookGroup* g = Selected();
    const BookRecord* first = contents_->FirstSelected();
    // The first selected record's id lets ShowGroup select it again after the refresh; with
    // nothing selected, kFirstRow is passed.
    contents_->ShowGroup(g, first ? first->id : CContentsView::kFirstRow);
}

void CCorvaneFrame::RefillNavigation()
{
    // A hidden pane is not refilled; ID_VIEW_NAV_PANE refills it when it is shown again. The
    // command states are not updated then either.
    if (nav_->isHidden())
        return;
    if (BookGroup* g = Selected())
        nav_->Refill(*doc_, *g);
    CommandsUpdated();
}

bool CCorvaneFrame::CommandEnabled(int id) const
{
    // Commands owned by Later are always disabled; any other command must be handled by
    // UpdateCommand and marked enabled there.
    if (const CommandDef* def = FindCommand(id); def && def->owner == CommandOwner::Later)
        return false;
    CommandState state;
    return UpdateCommand(id, state) && state.enabled;
}

void CCorvaneFrame::CommandsUpdated()
{
    if (!nav_->isHidden())
        nav_->Panel()->UpdateEnabled([this](int id) { return CommandEnabled(id); });
}

void CCorvaneFrame::FocusRecords()
{
    // In RTF mode the records pane's current widget is the editor; otherwise the records list gets
    // the focus.
    if (contents_->ShowsRtf())
        contents_->currentWidget()->setFocus();
    else
        contents_->List()->setFocus();
}

void CCorvaneFrame::FocusTree() { tree_->setFocus(); }

void CCorvaneFrame::UpdateCaption()
{
    setWindowTitle(BookCaption(*doc_));
    emit StateChanged();
}

void CCorvaneFrame::ModifiedChanged(bool) { UpdateCaption(); }
void CCorvaneFrame::GroupChanged(BookGroup* group)
{
    // Changes to groups other than the root leave the caption as it is.
    if (group == doc_->Root())
        UpdateCaption();
}
void CCorvaneFrame::ShortcutsChanged() { RefillNavigation(); }

void CCorvaneFrame::Progress(size_t count, size_t total)
{
    // Example: count 3 of total 8 gives 3*100/8 = 37 percent. A zero total is skipped, which also
    // avoids dividing by zero.
    if (Shared().progress && total > 0)
        Shared().progress(int(count * 100 / total));
}

void CCorvaneFrame::FillMenu(QMenu& menu, const std::vector<int>& commands, int defaultId,
                             const std::function<QString(int)>& text)
{
    for (int id : commands) {
        if (id == kSeparator) {
            menu.addSeparator();
            continue;
        }
        const CommandDef* def = FindCommand(id);
        // The label comes from the text callback first, then from the command's menu text, and
        // finally from the id number itself.
        QString label = text ? text(id) : QString();
        if (label.isEmpty())
            label = def && def->menuText ? ToQ(MenuText(*def)) : QString::number(id);
        QAction* action = menu.addAction(label);
        CommandState state;
        UpdateCommand(id, state);
        // Both checks are needed: UpdateCommand's state, and CommandEnabled, which also rules out
        // commands owned by Later.
        action->setEnabled(state.enabled && CommandEnabled(id));
        if (ShowsCheckMark(id)) {
            action->setCheckable(true);
            action->setChecked(state.checked);
        }
        // The default command is shown bold and made the menu's default action.
        if (id == defaultId) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
            menu.setDefaultAction(action);
        }
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}

void CCorvaneFrame::RunCommand(int id)
{
    // When this frame is the active book window, the command goes through the main window's
    // ExecuteCommand. Otherwise (an inactive frame, or no main window) it is handled here.
    if (CCorvaneApp* app = CCorvaneApp::Instance();
        app && app->MainFrame() && app->MainFrame()->ActiveBookWindow() == this)
        app->MainFrame()->ExecuteCommand(id);
    else
        OnCommand(id);
}

// ---- saving ----------------------------------------------------------------------

bool CCorvaneFrame::Save(bool saveAs)
{
    std::string path = doc_->PathName();
    // A name is asked for on Save As, or when the book has no file yet.
    const bool prompted = saveAs || !HasFile(*doc_);
    if (prompted) {
        // The proposal sits in the book's folder when it has one.
        path = Cp1251ToUtf8(ProposedFileName(*doc_));
        if (!doc_->PathName().empty())
            path = PathFromQ(QFileInfo(PathToQ(doc_->PathName())).absolutePath() + '/') + path;
        if (!DoPromptFileName(path, Cp("Сохранить файл как..."), PromptOverwrite, false))
            return false;
        // The default extension is added after the prompt, in case the user typed a name without
        // one.
        path = WithDefaultExtension(path);
    }
    const BookResult r = SaveBook(*doc_, path, [this](size_t c, size_t t) { Progress(c, t); });
    if (Shared().progress)
        Shared().progress(-1);
    if (r.code() == BookStatus::ReadOnly) {
        // As a text editor does: the book stays as it is, and the user may
        // save it under another name.
        if (ShowMessage(r.message() + Cp("\n\nСохранить книгу под другим именем?"), MsgButtons::YesNo,
                        MsgIcon::Warning)
            == MsgResult::Yes)
            return Save(true);
        return false;
    }
    if (!r.ok()) {
        ShowMessage(r.message(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // The title becomes the file name with its extension, which ProposedFileName then keeps
    // unchanged for the next save.
    doc_->SetTitle(Utf8ToCp1251(QFileInfo(PathToQ(path)).fileName().toStdString()));
    UpdateCaption();
    // A book saved under a name of the user's choice is one of the recent
    // books at once, like one that was opened.
    if (prompted)
        if (CCorvaneApp* app = CCorvaneApp::Instance(); app && app->MainFrame())
            app->AddToRecentFiles(PathFromQ(QFileInfo(PathToQ(path)).absoluteFilePath()));
    return true;
}

bool CCorvaneFrame::SilentSave()
{
    // Returns false both when there is nothing to do (the book is unmodified or has no file) and
    // when saving fails; a failure is reported only on the status line.
    if (!doc_->IsModified() || !HasFile(*doc_))
        return false;
    const BookResult r = SaveBook(*doc_, doc_->PathName(), [this](size_t c, size_t t) { Progress(c, t); });
    if (Shared().progress)
        Shared().progress(-1);
    if (!r.ok()) {
        ShowStatus(ToQ(r.message()));
        return false;
    }
    return true;
}

bool CCorvaneFrame::QueryClose()
{
    if (!doc_->IsModified())
        return true;
    // The user is asked when the book has no file (a name must be chosen) or when the settings ask
    // for it. Yes closes only if the save succeeds, No closes without saving, and anything else
    // keeps the book open.
    if (!HasFile(*doc_) || Settings().askToSave) {
        const std::string text = Cp("Сохранить изменения в книге \"") + SaveQuestionName(*doc_) + Cp("\"?");
        switch (ShowMessage(text, MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgResult::Yes: return Save(false);
        case MsgResult::No: return true;
        default: return false;
        }
    }
    // A failed silent save keeps the book open.
    return SilentSave();
}

void CCorvaneFrame::SendByMail()
{
    if (Settings().saveSendMail) {
        // The result of Save is not checked: when saving is cancelled or fails, the book stays
        // modified and the temporary copy below is sent instead.
        Save(false);
    } else {
        switch (ShowMessage(Cp("Сохранить файл перед отправкой?"), MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgResult::Yes: Save(false); break;
        case MsgResult::No: break;
        default: return;
        }
    }
    std::string attachment = doc_->PathName();
    // The saved file is attached as it is only when the book has a file and no unsaved changes.
    if (!HasFile(*doc_) || doc_->IsModified()) {
        // The book as it is now, in a folder only this user can read.
        const std::string name = HasFile(*doc_) ? QFileInfo(PathToQ(doc_->PathName())).fileName().toStdString()
                                                : Cp1251ToUtf8(ProposedFileName(*doc_));
        std::string error;
        const std::string folder = platform::MakePrivateTempFolder("corvane-mail", error);
        if (folder.empty()) {
            ShowMessage(Cp("Не удалось создать временную копию книги: ") + Utf8ToCp1251(error), MsgButtons::Ok,
                        MsgIcon::Error);
            return;
        }
        // The folder is removed at program exit rather than here, so the attachment is still
        // readable after this method returns.
        platform::RemoveAtExit(folder);
        attachment = folder + "/" + name;
        // Serializing may touch the modified flag; it is restored so that writing a temporary copy
        // does not count as saving the book.
        const bool wasModified = doc_->IsModified();
        const std::string bytes = SerializeBook(*doc_);
        std::ofstream out(attachment, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        doc_->SetModified(wasModified);
        // The stream is checked after close, so a failed open, write or close all lead here.
        if (!out) {
            ShowMessage(Cp("Не удалось записать временную копию книги: ") + Utf8ToCp1251(attachment),
                        MsgButtons::Ok, MsgIcon::Error);
            return;
        }
    }
    if (const auto sent = platform::SendMailWithAttachment(attachment); !sent)
        ShowMessage(Cp("Не удалось запустить почтовую программу.\n") + sent.message() +
                        Cp("\n\nФайл книги можно приложить к письму вручную: ") + Utf8ToCp1251(attachment),
                    MsgButtons::Ok, MsgIcon::Error);
}

void CCorvaneFrame::Protect()
{
    const std::string title = Str(IDS_PROTECT_TITLE) + " \"" + doc_->Title() + "\"";
    // Asks again until the user cancels or the password and its confirmation match.
    for (;;) {
        std::string password, confirmation;
        bool ok = false;
        if (ProtectHook()) {
            ok = ProtectHook()(title, password, confirmation);
        } else {
            CProtectDialog dialog(DialogParent());
            dialog.title = title;
            dialog.confirmationEnabled = true;
            ok = dialog.exec() == QDialog::Accepted;
            password = dialog.password;
            confirmation = dialog.confirmation;
        }
        if (!ok)
            return;
        if (password == confirmation) {
            doc_->password = password;
            // An empty password removes the protection (flag 0); either way the book becomes
            // modified.
            doc_->protectedFlag = password.empty() ? 0 : 1;
            doc_->SetModified(true);
            ShowMessage(password.empty() ? IDS_PASSWORD_REMOVED : IDS_PASSWORD_SET, MsgButtons::Ok,
                        MsgIcon::Information);
            return;
        }
        ShowMessage(IDS_PASSWORD_AGAIN, MsgButtons::Ok, MsgIcon::Warning);
    }
}

PropertiesTarget CCorvaneFrame::PropertiesRoute() const
{
    BookGroup* g = Selected();
    // The root, or no group at all, routes properties to the book.
    if (!g || !g->parent)
        return PropertiesTarget::Book;
    const QWidget* f = QApplication::focusWidget();
    // The focus counts as the tree's when it is on the tree or inside it, such as its label
    // editor. Focus anywhere else routes properties to a record.
    const bool treeHasFocus = f && (f == tree_ || tree_->isAncestorOf(f));
    return treeHasFocus ? PropertiesTarget::Group : PropertiesTarget::Record;
}

bool CCorvaneFrame::CancelEditing()
{
    // Returns true only when a label edit was actually cancelled.
    if (!tree_->IsEditingLabel())
        return false;
    // Closing the editor without committing discards the text.
    QMetaObject::invokeMethod(tree_, "closeEditor", Qt::DirectConnection,
                              Q_ARG(QWidget*, qobject_cast<QWidget*>(QApplication::focusWidget())),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    tree_->setFocus();
    return true;
}

// ---- commands --------------------------------------------------------------------

void CCorvaneFrame::EditCommand(int id)
{
    // While a group label is edited, the edit commands act on the focused line editor. Nothing
    // happens if the focus is not on a QLineEdit.
    if (tree_->IsEditingLabel()) {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit)
            return;
        switch (id) {
        case ID_EDIT_CUT: edit->cut(); break;
        case ID_EDIT_COPY: edit->copy(); break;
        case ID_EDIT_PASTE: edit->paste(); break;
        case ID_EDIT_CLEAR: edit->del(); break;
        case ID_EDIT_SELECT_ALL: edit->selectAll(); break;
        default: break;
        }
        return;
    }
    // In RTF mode the edit commands are not handled here.
    if (contents_->ShowsRtf())
        return;
    switch (id) {
    case ID_EDIT_CUT: contents_->CutSelected(); break;
    case ID_EDIT_COPY: contents_->CopySelected(); break;
    case ID_EDIT_PASTE: contents_->Paste(); break;
    case ID_EDIT_CLEAR: contents_->DeleteSelected(); break;
    case ID_EDIT_SELECT_ALL: contents_->SelectAll(); break;
    default: break;
    }
}

void CCorvaneFrame::ExportGroupToFile()
{
    BookGroup* g = Selected();
    if (!g)
        return;
    // The root group cannot be exported; the user is warned instead.
    if (!g->parent) {
        ShowMessage(IDS_EXPORT_ROOT, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The group's name, converted to UTF-8, is proposed as the file name.
    std::string path = Cp1251ToUtf8(g->name);
    if (!DoPromptFileName(path, IDS_EXPORT_GROUP_TITLE, PromptOverwrite, false))
        return;
    const BookResult r = ExportGroup(*doc_, *g, path);
    if (!r.ok())
        ShowMessage(r.message(), MsgButtons::Ok, MsgIcon::Error);
}

void CCorvaneFrame::ManageShortcuts()
{
    bool any = false;
    // The dialog opens only when at least one shortcut is not marked deleted.
    for (const GroupShortcut& s : doc_->shortcuts)
        any = any || !s.deleted;
    if (!any) {
        ShowMessage(Cp("Нет ярлыков для управления!"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    {
        // The block destroys the dialog before the navigation pane is refilled.
        CShortcutDialog dialog(doc_.get(), DialogParent());
        if (DialogHook())
            DialogHook()(dialog);
        else
            dialog.exec();
    }
    RefillNavigation();
    // The book is marked modified whenever the dialog was shown, whether or not anything in it
    // changed.
    doc_->SetModified(true);
}

bool CCorvaneFrame::OnCommand(int id)
{
    CommandState state;
    // Ids that UpdateCommand does not handle return false, so the caller can pass them on.
    if (!UpdateCommand(id, state))
        return false;
    // Disabled commands are swallowed, except ID_SAVE_DOC; SilentSave itself does nothing when the
    // book is unmodified or has no file.
    if (!state.enabled && id != ID_SAVE_DOC)
        return true;
    BookGroup* g = Selected();
    CBoxQuestions questions;
    if (id >= ID_SHORTCUT_FIRST && id <= ID_SHORTCUT_LAST) {
        // The shortcut index is the id's offset: ID_SHORTCUT_FIRST + 2 selects shortcuts[2]. The
        // command is ignored when the index is out of range, the shortcut is deleted, or its
        // target is no longer in the book.
        const size_t n = size_t(id - ID_SHORTCUT_FIRST);
        if (n < doc_->shortcuts.size() && !doc_->shortcuts[n].deleted &&
            ContainsGroup(*doc_, doc_->shortcuts[n].target)) {
            tree_->SelectGroup(doc_->shortcuts[n].target);
            tree_->expand(tree_->Model()->IndexOf(doc_->shortcuts[n].target));
        }
        return true;
    }
    switch (id) {
    case ID_FILE_SAVE: Save(false); break;
    case ID_FILE_SAVE_AS: Save(true); break;
    case ID_SAVE_DOC: SilentSave(); break;
    case ID_FILE_SEND_MAIL: SendByMail(); break;
    case ID_PROTECT: Protect(); break;
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_CLEAR:
    case ID_EDIT_SELECT_ALL: EditCommand(id); break;
    case ID_EMPTY_TRASH:
        // On success the tree is synced again and the current group is reshown, since the shown
        // group may have been in the trash.
        if (EmptyTrash(*doc_, questions, Shared().groupClipboard)) {
            tree_->SyncSelection();
            contents_->ShowGroup(doc_->CurrentGroup());
        }
        break;
    case ID_GROUP_COPY: CopyGroupToClipboard(*Shared().groupClipboard, *doc_, *g); break;
    case ID_GROUP_PASTE:
        if (BookGroup* copy = PasteGroup(*Shared().groupClipboard, *doc_, g)) {
            // The target group is expanded so that the pasted copy is visible when it is selected.
            tree_->expand(tree_->Model()->IndexOf(g));
            tree_->SelectGroup(copy);
        }
        break;
    case ID_CALENDAR_COPY: CopyCalendar(doc_->calendar, *Shared().calendarClipboard); break;
    case ID_CALENDAR_PASTE:
        // Only a paste of at least one entry marks the book as having a calendar, notifies
        // observers and marks it modified.
        if (PasteCalendar(*Shared().calendarClipboard, doc_->calendar) > 0) {
            doc_->hasCalendar = true;
            doc_->Notify([](DocumentObserver& o) { o.CalendarChanged(); });
            doc_->SetModified(true);
        }
        break;
    case ID_MANAGE_SHORTCUTS: ManageShortcuts(); break;
    case ID_VIEW_NAV_PANE:
        if (nav_->isHidden()) {
            nav_->show();
            RefillNavigation();
        } else {
            nav_->hide();
        }
        break;
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_SURNAME:
    case ID_SORT_BY_NAME:
    case ID_SORT_BY_TYPE:
        // The key mapping (date 0, surname 1, name 2, type 3) is repeated in UpdateCommand; both
        // must stay the same.
        contents_->sortKey = id == ID_SORT_BY_DATE ? 0 : id == ID_SORT_BY_SURNAME ? 1 : id == ID_SORT_BY_NAME ? 2 : 3;
        contents_->ShowGroup(g);
        break;
    case ID_SORT_ASCENDING:
    case ID_SORT_DESCENDING:
    case ID_SORT_TOGGLE:
        contents_->sortAscending =
            id == ID_SORT_ASCENDING ? 1 : id == ID_SORT_DESCENDING ? 0 : 1 - contents_->sortAscending;
        contents_->ShowGroup(g);
        break;
    case ID_ADD_GROUP:
    case ID_ADD_RTF_GROUP:
        if (BookGroup* added = id == ID_ADD_GROUP ? AddNewGroup(*doc_, g) : AddNewRtfGroup(*doc_, g)) {
            // A new group is selected and its label editor opened at once, so the user can name
            // it.
            tree_->SelectGroup(added);
            tree_->EditSelected();
        }
        break;
    case ID_RENAME_GROUP: tree_->EditSelected(); break;
    case ID_DELETE_GROUP:
        if (DeleteGroup(*doc_, *g, CurrentDeleteSettings(), questions, Shared().groupClipboard))
            tree_->SyncSelection();
        break;
    case ID_ADD_SHORTCUT:
        if (CreateShortcut(*doc_, *g))
            RefillNavigation();
        break;
    case ID_ASSIGN_NOTES: AssignSpecialGroup(*doc_, *g, SpecialSlot::Notes); break;
    case ID_ASSIGN_FAVOURITES: AssignSpecialGroup(*doc_, *g, SpecialSlot::Favourites); break;
    case ID_ASSIGN_ARCHIVE: AssignSpecialGroup(*doc_, *g, SpecialSlot::Archive); break;
    case ID_ASSIGN_FAMILY: AssignSpecialGroup(*doc_, *g, SpecialSlot::Family); break;
    case ID_GOTO_NOTES:
    case ID_GOTO_FAVOURITES:
    case ID_GOTO_ARCHIVE:
    case ID_GOTO_FAMILY: {
        const SpecialSlot slot = id == ID_GOTO_NOTES       ? SpecialSlot::Notes
                                 : id == ID_GOTO_FAVOURITES ? SpecialSlot::Favourites
                                 : id == ID_GOTO_ARCHIVE    ? SpecialSlot::Archive
                                                            : SpecialSlot::Family;
        tree_->SelectGroup(doc_->Slot(slot));
        break;
    }
    case ID_EXPORT_GROUP: ExportGroupToFile(); break;
    case ID_RECORD_ICQ:
    case ID_RECORD_MAIL:
    case ID_RECORD_PAGE:
    case ID_RECORD_DIAL: contents_->RecordAction(id); break;
    default: break;
    }
    // Commands that moved the selection, such as deleting a group or a Go To command, refill the
    // navigation pane for the new group.
    if (g && g != Selected())
        RefillNavigation();
    return true;
}

bool CCorvaneFrame::UpdateCommand(int id, CommandState& state) const
{
    // Returns true when this window handles the id and false otherwise. The state is reset first,
    // so every path that does not set enabled leaves the command disabled.
    state = {};
    BookGroup* g = Selected();
    // "root" also covers having no group at all, so commands enabled only for !root are never
    // enabled with a null group.
    const bool root = !g || !g->parent;
    const bool rtf = g && g->type == GroupType::RtfNote;
    const bool trash = g && g->type == GroupType::Trash;
    const bool editing = tree_->IsEditingLabel();
    if (id >= ID_SHORTCUT_FIRST && id <= ID_SHORTCUT_LAST) {
        state.enabled = true;
        return true;
    }
    if (IsLaterCommand(id))
        return true; // handled here, disabled until its window exists
    switch (id) {
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_FILE_SEND_MAIL:
    case ID_PROTECT:
    case ID_MANAGE_SHORTCUTS:
    case ID_ADD_GROUP:
    case ID_ADD_RTF_GROUP:
    case ID_EXPORT_GROUP:
    case ID_ADD_SHORTCUT: state.enabled = true; return true;
    case ID_SAVE_DOC: state.enabled = doc_->IsModified(); return true;
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_CLEAR:
    case ID_EDIT_SELECT_ALL: {
        if (editing) {
            auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            // Clear and Select All only need a line editor; Cut and Copy also need selected text.
            state.enabled = edit && (id == ID_EDIT_CLEAR || id == ID_EDIT_SELECT_ALL || edit->hasSelectedText());
        } else if (!rtf) {
            // In the records list, Cut, Copy and Clear need a non-root group with a selection,
            // while Select All needs at least one row. In RTF mode all of them stay disabled.
            state.enabled = !root && !contents_->SelectedPositions().empty();
            if (id == ID_EDIT_SELECT_ALL)
                state.enabled = !root && contents_->Model()->rowCount() > 0;
        }
        return true;
    }
    case ID_EDIT_PASTE:
        if (editing)
            state.enabled = !QApplication::clipboard()->text().isEmpty();
        else if (!rtf)
            state.enabled = !root && !Shared().recordClipboard->empty();
        return true;
    case ID_EMPTY_TRASH: state.enabled = doc_->Slot(SpecialSlot::Trash) != nullptr; return true;
    case ID_GROUP_COPY:
    case ID_RENAME_GROUP:
    case ID_DELETE_GROUP: state.enabled = !root; return true;
    case ID_GROUP_PASTE: state.enabled = CanPasteGroup(*Shared().groupClipboard); return true;
    case ID_CALENDAR_COPY: state.enabled = doc_->calendar.LiveCount() > 0; return true;
    case ID_CALENDAR_PASTE: {
        // Paste is enabled when any entry on the calendar clipboard is not marked deleted.
        for (const CalendarEntry& e : *Shared().calendarClipboard)
            state.enabled = state.enabled || !e.deleted;
        return true;
    }
    case ID_VIEW_NAV_PANE:
        state.enabled = true;
        state.checked = !nav_->isHidden();
        return true;
    case ID_SORT_BY_DATE:
    case ID_SORT_BY_TYPE:
    case ID_SORT_BY_SURNAME:
    case ID_SORT_BY_NAME: {
        const int key = id == ID_SORT_BY_DATE ? 0 : id == ID_SORT_BY_SURNAME ? 1 : id == ID_SORT_BY_NAME ? 2 : 3;
        state.enabled = true;
        state.checked = contents_->sortKey == key;
        return true;
    }
    case ID_SORT_ASCENDING:
    case ID_SORT_DESCENDING:
        state.enabled = true;
        state.checked = contents_->sortAscending == (id == ID_SORT_ASCENDING ? 1 : 0);
        return true;
    case ID_SORT_TOGGLE: state.enabled = !root && !rtf; return true;
    case ID_ASSIGN_NOTES:
    case ID_ASSIGN_FAVOURITES:
    case ID_ASSIGN_ARCHIVE:
    case ID_ASSIGN_FAMILY: state.enabled = g && CanAssignSpecial(*doc_, *g); return true;
    case ID_GOTO_NOTES: state.enabled = doc_->Slot(SpecialSlot::Notes) != nullptr; return true;
    case ID_GOTO_FAVOURITES: state.enabled = doc_->Slot(SpecialSlot::Favourites) != nullptr; return true;
    case ID_GOTO_ARCHIVE: state.enabled = doc_->Slot(SpecialSlot::Archive) != nullptr; return true;
    case ID_GOTO_FAMILY: state.enabled = doc_->Slot(SpecialSlot::Family) != nullptr; return true;
    case ID_RECORD_ICQ:
    case ID_RECORD_MAIL:
    case ID_RECORD_PAGE:
    case ID_RECORD_DIAL: state.enabled = !rtf; return true;
    // Unknown ids return false, the same answer the base CBookWindow gives for every id.
    default: (void)trash; return false;
    }
}

} // namespace corvane::app
