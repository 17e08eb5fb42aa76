/*
 * Builds the window of one open book: a navigation pane, the group tree and the contents pane side
 * by side in one splitter, plus a CommandMap filled at construction with a run callback and a
 * state callback for each book command. The tree's groupSelected signal drives OnGroupSelected,
 * which selects the group in the document, refills the contents and refreshes the navigation
 * links. The frame also observes the document so that the caption and the search window stay
 * current. Save, SilentSave, QueryClose and SendByMail each first take the rich-text edits back
 * into the document. Steps that only look at the book restore the modified flag they found.
 */
#include "app/book/corvaneframe.h"

#include "app/main/commands.h"
#include "app/book/contentsview.h"
#include "app/book/rtfeditor.h"
#include "app/main/corvaneapp.h"
#include "app/book/corvaneview.h"
#include "app/main/mainframe.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/book/navigateview.h"
#include "app/book/protectdialog.h"
#include "platform/gui/qtext.h"
#include "app/book/shortcutdialog.h"
#include "app/exchange/groupexport.h"
#include "app/calendar/calendardialog.h"
#include "app/calendar/todaydialog.h"
#include "app/records/finddialog.h"
#include "app/exchange/catalogcommand.h"
#include "app/exchange/favouritescommands.h"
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

#include <algorithm>
#include <fstream>

namespace corvane::app {

namespace {

// Commands whose items show a check mark for their state, in every menu.
bool ShowsCheckMark(int id)
{
    // Any id not listed here gets a plain menu item in FillMenu, whatever its CommandState.checked
    // says.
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

} // namespace

// A path alone is not enough: until the document has been serialized it counts as having no file,
// so Save prompts and QueryClose asks before closing.
bool HasFile(const CCorvaneDoc& doc)
{
    return doc.serialized && !doc.PathName().empty();
}

// The checks run in order. The path is converted from UTF-8 to the 1251 code page of the message
// texts, while the title is returned as it is.
std::string SaveQuestionName(const CCorvaneDoc& doc)
{
    if (!doc.PathName().empty())
        return Utf8ToCp1251(doc.PathName());
    if (!doc.Title().empty())
        return doc.Title();
    return Cp("БезИмени");
}

std::string ProposedFileName(const CCorvaneDoc& doc)
{
    std::string name = doc.Title();
    // The name is cut at the first colon, slash or backslash; e.g. a title "Notes: 2" becomes
    // "Notes", and then "Notes.cvb".
    const size_t cut = name.find_first_of(":/\\");
    if (cut != std::string::npos)
        name.resize(cut);
    // A title that is empty or starts with one of those characters leaves nothing, so the default
    // name is used.
    if (name.empty())
        name = Cp("БезИмени");
    // The title of a book read from a file is its file name, extension and all.
    if (name.size() > 4 && CompareNoCase(std::string_view(name).substr(name.size() - 4), ".cvb") == 0)
        return name;
    // The suffix test ignores case and needs more than four characters. So "diary.CVB" is returned
    // unchanged, but a bare ".cvb" (size 4) becomes ".cvb.cvb".
    return name + ".cvb";
}

// ---- window ----------------------------------------------------------------------

CCorvaneFrame::CCorvaneFrame(BookContext& context, std::unique_ptr<CCorvaneDoc> doc, QWidget* parent)
    : CBookWindow(std::move(doc), parent), context_(context)
{
    // The splitter owns all three panes, and the destructor deletes it before the frame's own
    // members go.
    splitter_ = new QSplitter(Qt::Horizontal, this);
    nav_ = new CNavigateView(splitter_);
    tree_ = new CCorvaneView(doc_.get(), context_, this, splitter_);
    contents_ = new CContentsView(doc_.get(), context_, this, splitter_);
    splitter_->addWidget(nav_);
    splitter_->addWidget(tree_);
    splitter_->addWidget(contents_);
    // No pane can be dragged to zero width. When the window widens, only the contents pane
    // (stretch factor 1) grows.
    splitter_->setChildrenCollapsible(false);
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 0);
    splitter_->setStretchFactor(2, 1);
    splitter_->setSizes({190, 230, 800});
    nav_->setMinimumWidth(140);
    tree_->setMinimumWidth(120);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);

    // The catalogue command must exist before AddCommands, which registers it through
    // catalog_->AddCommand.
    catalog_ = std::make_unique<CCatalogCommand>(*this);
    // The record commands and the contents pane's own commands go into the same map after the
    // book's commands.
    AddCommands();
    AddRecordCommands();
    contents_->AddCommands(commands_);

    // Tree selection, navigation links and the navigation pane's request for tree focus are all
    // routed through this frame.
    connect(tree_, &CCorvaneView::groupSelected, this, &CCorvaneFrame::OnGroupSelected);
    connect(nav_, &CNavigateView::command, this, &CCorvaneFrame::RunCommand);
    connect(nav_, &CNavigateView::focusToTree, this, [this] { tree_->setFocus(); });
    // Registration lets ModifiedChanged, GroupChanged and ShortcutsChanged reach this window. The
    // destructor removes it again.
    doc_->AddObserver(this);

    if (!context_.settings.showNavPane)
        nav_->hide();
    // Showing the book as it was opened is no change of it, even though the
    // list sorts the shown group's records.
    const bool modified = doc_->IsModified();
    // When the tree's current row does not change, no groupSelected arrives. The check below then
    // shows the document's current group explicitly.
    tree_->SyncSelection();
    if (!contents_->ShownGroup())
        OnGroupSelected(doc_->CurrentGroup());
    // The flag taken before is put back, undoing any mark set by selecting and sorting.
    doc_->SetModified(modified);
    UpdateCaption();
    // Focus given to the frame goes to the tree.
    setFocusProxy(tree_);
}

CCorvaneFrame::~CCorvaneFrame()
{
    catalog_.reset(); // a scan still running stops before the book goes
    // The observer is removed before the panes are deleted, so the document stops calling this
    // window while it is being destroyed.
    doc_->RemoveObserver(this);
    // The group clipboard must not point into a closed book.
    ForgetDocument(context_.groupClipboard, *doc_);
    // find_ is a raw pointer owned by this window, so it is deleted here.
    delete find_;
    find_ = nullptr;
    // The panes observe the document too: let them go first.
    delete splitter_;
    splitter_ = nullptr;
}

bool CCorvaneFrame::NavigationShown() const
{
    return !nav_->isHidden();
}

// When the tree has no current row, the document's current group is used. The result is null only
// if both are null.
BookGroup* CCorvaneFrame::SelectedGroup() const
{
    BookGroup* g = tree_->SelectedGroup();
    return g ? g : doc_->CurrentGroup();
}

void CCorvaneFrame::OnGroupSelected(BookGroup* group)
{
    // A null group, as from an invalid index, changes nothing.
    if (!group)
        return;
    contents_->TakeBackRtf(); // edits of the note shown before are a change
    // Looking at a group is no change of the book: neither the selection
    // nor the order the list sorts the records into for showing them marks
    // it modified (both are saved with the next real change).
    const bool modified = doc_->IsModified();
    // Selecting may mark the book modified. The flag is reset below only if it was clear before.
    corvane::SelectGroup(*doc_, *group);
    // The contents are rebuilt only when another group is shown or the pane's kind (rich text or
    // list) no longer matches the group type, so reselecting the shown group does not refill it.
    if (contents_->ShownGroup() != group || contents_->ShowsRtf() != (group->type == GroupType::RtfNote))
        contents_->ShowGroup(group);
    // This only clears the flag: a book that was already modified stays modified.
    if (!modified)
        doc_->SetModified(false);
    // StateChanged lets the main window bring its bars and menus up to date.
    RefillNavigation();
    emit StateChanged();
}

void CCorvaneFrame::RefreshRecords()
{
    // The list is refilled at the id of the first selected record. With no selection, it starts at
    // the first row.
    BookGroup* g = SelectedGroup();
    const BookRecord* first = contents_->FirstSelected();
    contents_->ShowGroup(g, first ? first->id : CContentsView::kFirstRow);
}

void CCorvaneFrame::RefillNavigation()
{
    // A hidden pane is neither refilled nor updated. The ID_VIEW_NAV_PANE command refills it when
    // it is shown again.
    if (nav_->isHidden())
        return;
    if (BookGroup* g = SelectedGroup())
        nav_->Refill(*doc_, *g);
    CommandsUpdated();
}

bool CCorvaneFrame::CommandEnabled(int id) const
{
    // A command the map does not know counts as disabled.
    CommandState state;
    return UpdateCommand(id, state) && state.enabled;
}

void CCorvaneFrame::CommandsUpdated()
{
    // The format boxes are updated first, then every navigation link is enabled or disabled
    // through CommandEnabled.
    contents_->ShowFormatInBoxes();
    if (!nav_->isHidden())
        nav_->Panel()->UpdateEnabled([this](int id) { return CommandEnabled(id); });
}

void CCorvaneFrame::FocusRecords()
{
    // For a rich-text note, focus goes to whatever widget the contents pane shows at the moment.
    // For a record group, it goes to the list.
    if (contents_->ShowsRtf())
        contents_->currentWidget()->setFocus();
    else
        contents_->List()->setFocus();
}

void CCorvaneFrame::FocusTree()
{
    tree_->setFocus();
}

void CCorvaneFrame::UpdateCaption()
{
    // StateChanged lets the main window follow the new caption.
    setWindowTitle(BookCaption(*doc_));
    emit StateChanged();
}

void CCorvaneFrame::ModifiedChanged(bool modified)
{
    if (!modified && find_) // saved: the ids may have changed
        find_->RefreshIfStale();
    UpdateCaption();
}
void CCorvaneFrame::GroupChanged(BookGroup* group)
{
    // Changes to groups other than the root leave the caption alone.
    if (group == doc_->Root())
        UpdateCaption();
}
void CCorvaneFrame::ShortcutsChanged()
{
    RefillNavigation();
}

void CCorvaneFrame::Progress(size_t count, size_t total)
{
    // The count becomes a percentage by integer division; e.g. 3 of 8 gives 37. A zero total shows
    // nothing and avoids dividing by zero.
    if (total > 0)
        context_.ShowProgress(int(count * 100 / total));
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
        // The caller's text wins when it is not empty. Otherwise the command's menu text is used,
        // and failing that the bare id number.
        QString label = text ? text(id) : QString();
        if (label.isEmpty())
            label = def && def->menuText ? ToQ(MenuText(*def)) : QString::number(id);
        QAction* action = menu.addAction(label);
        CommandState state;
        // The state is read again for the check mark. The item is enabled only if this state and
        // CommandEnabled both say so.
        UpdateCommand(id, state);
        action->setEnabled(state.enabled && CommandEnabled(id));
        if (ShowsCheckMark(id)) {
            action->setCheckable(true);
            action->setChecked(state.checked);
        }
        // The default item is drawn bold and also becomes the menu's default action.
        if (id == defaultId) {
            QFont f = action->font();
            f.setBold(true);
            action->setFont(f);
            menu.setDefaultAction(action);
        }
        // Menu items go through RunCommand, like the navigation links, so they reach the main
        // window when this window is the active one.
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
}

void CCorvaneFrame::RunCommand(int id)
{
    // A window that is not the active book window, or has no main window, runs the command itself.
    if (CCorvaneApp* app = CCorvaneApp::Instance();
        app && app->MainFrame() && app->MainFrame()->ActiveBookWindow() == this)
        app->MainFrame()->ExecuteCommand(id);
    else
        OnCommand(id);
}

// ---- saving ----------------------------------------------------------------------

bool CCorvaneFrame::Save(bool saveAs)
{
    // Rich-text edits are put back into the document first, or they would be missing from the
    // file.
    contents_->TakeBackRtf();
    std::string path = doc_->PathName();
    // The user is asked for a name on Save As and for any book without a file.
    const bool prompted = saveAs || !HasFile(*doc_);
    if (prompted) {
        // The proposal sits in the book's folder when it has one.
        path = Cp1251ToUtf8(ProposedFileName(*doc_));
        if (!doc_->PathName().empty())
            path = PathFromQ(QFileInfo(PathToQ(doc_->PathName())).absolutePath() + '/') + path;
        // Cancelling the dialog saves nothing and returns false.
        if (!DoPromptFileName(path, Cp("Сохранить файл как..."), PromptOverwrite, false))
            return false;
        path = WithDefaultExtension(path);
    }
    const BookResult r = SaveBook(*doc_, path, [this](size_t c, size_t t) { Progress(c, t); });
    // This call follows every save attempt, so the progress display does not linger after a
    // failure.
    context_.ShowProgress(-1);
    if (r.code() == BookStatus::ReadOnly) {
        // As a text editor does: the book stays as it is, and the user may
        // save it under another name.
        if (ShowMessage(r.message() + Cp("\n\nСохранить книгу под другим именем?"), MsgButtons::YesNo, MsgIcon::Warning)
            == MsgResult::Yes)
            return Save(true);
        return false;
    }
    if (!r.ok()) {
        ShowMessage(r.message(), MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    // The title becomes the saved file's name with its extension, which ProposedFileName then
    // returns unchanged at the next Save As.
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
    // The result is false both when nothing needed saving and when the save failed. A failure is
    // reported in the status bar, not in a message box.
    contents_->TakeBackRtf();
    if (!doc_->IsModified() || !HasFile(*doc_))
        return false;
    const BookResult r = SaveBook(*doc_, doc_->PathName(), [this](size_t c, size_t t) { Progress(c, t); });
    context_.ShowProgress(-1);
    if (!r.ok()) {
        context_.ShowStatus(ToQ(r.message()));
        return false;
    }
    return true;
}

void CCorvaneFrame::SettingsChanged()
{
    contents_->ApplySettings();
}

bool CCorvaneFrame::QueryClose()
{
    catalog_->Finish(); // the book as the scan leaves it is what may be saved
    contents_->TakeBackRtf();
    // An unmodified book closes without any question.
    if (!doc_->IsModified())
        return true;
    // The question is asked for a book without a file, or whenever the askToSave setting is on.
    // Otherwise the book is saved silently.
    if (!HasFile(*doc_) || context_.settings.askToSave) {
        const std::string text = Cp("Сохранить изменения в книге \"") + SaveQuestionName(*doc_) + Cp("\"?");
        switch (ShowMessage(text, MsgButtons::YesNoCancel, MsgIcon::Question)) {
        // Yes allows the close only if the save succeeds. Cancel or closing the box keeps the
        // window open.
        case MsgResult::Yes: return Save(false);
        case MsgResult::No: return true;
        default: return false;
        }
    }
    // If the silent save fails, false keeps the window open.
    return SilentSave();
}

void CCorvaneFrame::SendByMail()
{
    contents_->TakeBackRtf();
    // A save that fails or is cancelled does not stop the sending: the book then stays modified
    // and is sent as a temporary copy.
    if (context_.settings.saveSendMail) {
        Save(false);
    } else {
        switch (ShowMessage(Cp("Сохранить файл перед отправкой?"), MsgButtons::YesNoCancel, MsgIcon::Question)) {
        case MsgResult::Yes: Save(false); break;
        case MsgResult::No: break;
        default: return;
        }
    }
    std::string attachment = doc_->PathName();
    // A copy is written only for a book without a file or with unsaved changes. Otherwise the
    // book's file itself is attached.
    if (!HasFile(*doc_) || doc_->IsModified()) {
        // The book as it is now, in a folder only this user can read.
        const std::string name = HasFile(*doc_) ? QFileInfo(PathToQ(doc_->PathName())).fileName().toStdString()
                                                : Cp1251ToUtf8(ProposedFileName(*doc_));
        const auto made = platform::MakePrivateTempFolder("corvane-mail");
        if (!made) {
            ShowMessage(Cp("Не удалось создать временную копию книги: ") + made.message(), MsgButtons::Ok,
                        MsgIcon::Error);
            return;
        }
        const std::string& folder = made.path;
        // The folder is registered for removal at exit, because the mail program may still read
        // the attachment after this method returns.
        platform::RemoveAtExit(folder);
        attachment = folder + "/" + name;
        // Serializing may change the modified flag. It is restored afterwards, so writing the copy
        // does not count as saving the book.
        const bool wasModified = doc_->IsModified();
        const std::string bytes = SerializeBook(*doc_);
        std::ofstream out(attachment, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.close();
        doc_->SetModified(wasModified);
        // The stream state after close covers failures in opening, writing and closing alike.
        if (!out) {
            ShowMessage(Cp("Не удалось записать временную копию книги: ") + Utf8ToCp1251(attachment), MsgButtons::Ok,
                        MsgIcon::Error);
            return;
        }
    }
    platform::MailResult sent;
    // When a test hook is set, it takes the place of the mail program.
    if (Hooks().mail) {
        std::string error; // the hook's reason is UTF-8, like the mail program's
        // A failing hook is reported as NotStarted, with its reason converted to the 1251 code
        // page.
        if (!Hooks().mail(attachment, error))
            sent = {platform::MailStatus::NotStarted, Utf8ToCp1251(error)};
    } else {
        sent = platform::SendMailWithAttachment(attachment);
    }
    // The message names the attachment's path so that the user can attach the file by hand.
    if (!sent)
        ShowMessage(Cp("Не удалось запустить почтовую программу.\n") + sent.message()
                        + Cp("\n\nФайл книги можно приложить к письму вручную: ") + Utf8ToCp1251(attachment),
                    MsgButtons::Ok, MsgIcon::Error);
}

void CCorvaneFrame::Protect()
{
    const std::string title = Str(IDS_PROTECT_TITLE) + " \"" + doc_->Title() + "\"";
    // The loop runs until both entries match or the user cancels. Two empty entries remove the
    // password, as the message chosen below says.
    for (;;) {
        std::string password, confirmation;
        bool ok = false;
        if (Hooks().protect) {
            ok = Hooks().protect(title, password, confirmation);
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
            SetBookPassword(*doc_, password);
            ShowMessage(password.empty() ? IDS_PASSWORD_REMOVED : IDS_PASSWORD_SET, MsgButtons::Ok,
                        MsgIcon::Information);
            return;
        }
        ShowMessage(IDS_PASSWORD_AGAIN, MsgButtons::Ok, MsgIcon::Warning);
    }
}

PropertiesTarget CCorvaneFrame::PropertiesRoute() const
{
    BookGroup* g = SelectedGroup();
    // The root, or no group at all, leads to the book's properties.
    if (!g || !g->parent)
        return PropertiesTarget::Book;
    const QWidget* f = QApplication::focusWidget();
    // Focus anywhere inside the tree, including its label editor, means the group. Focus anywhere
    // else means the selected record.
    const bool treeHasFocus = f && (f == tree_ || tree_->isAncestorOf(f));
    return treeHasFocus ? PropertiesTarget::Group : PropertiesTarget::Record;
}

bool CCorvaneFrame::CancelEditing()
{
    // A label edit is ended first. Only when there is none does this stop the catalogue scan and
    // return Stop's result.
    if (!tree_->IsEditingLabel())
        return catalog_->Stop();
    // Closing the editor without committing discards the text.
    QMetaObject::invokeMethod(tree_, "closeEditor", Qt::DirectConnection,
                              Q_ARG(QWidget*, qobject_cast<QWidget*>(QApplication::focusWidget())),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
    // Focus returns to the tree, since the closed editor held it.
    tree_->setFocus();
    return true;
}

// ---- commands --------------------------------------------------------------------

void CCorvaneFrame::EditCommand(int id)
{
    // Edit commands go to the label editor first, then to the rich-text editor, and otherwise to
    // the records list.
    if (tree_->IsEditingLabel()) {
        // The line edit is found through the focus widget. If focus is elsewhere, nothing happens.
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!edit)
            return;
        switch (id) {
        case ID_EDIT_CUT: edit->cut(); break;
        case ID_EDIT_COPY: edit->copy(); break;
        case ID_EDIT_PASTE: edit->paste(); break;
        case ID_EDIT_CLEAR: edit->del(); break;
        case ID_EDIT_SELECT_ALL: edit->selectAll(); break;
        // Undo and redo do nothing while a label is edited; EditState reports them disabled.
        default: break;
        }
        return;
    }
    if (contents_->ShowsRtf()) {
        contents_->Editor()->EditCommand(id);
        return;
    }
    // Undo and redo have no effect on the records list either.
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
    BookGroup* g = SelectedGroup();
    if (!g)
        return;
    // The root cannot be exported as a group; the user is warned instead.
    if (!g->parent) {
        ShowMessage(IDS_EXPORT_ROOT, MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // The group's name, converted to UTF-8, is the proposed file name.
    std::string path = Cp1251ToUtf8(g->name);
    if (!DoPromptFileName(path, IDS_EXPORT_GROUP_TITLE, PromptOverwrite, false))
        return;
    const BookResult r = ExportGroup(*doc_, *g, path);
    if (!r.ok())
        ShowMessage(r.message(), MsgButtons::Ok, MsgIcon::Error);
}

void CCorvaneFrame::ManageShortcuts()
{
    // The dialog opens only when at least one shortcut is live.
    if (LiveShortcutCount(*doc_) == 0) {
        ShowMessage(Cp("Нет ярлыков для управления!"), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    {
        // The dialog sits in its own block so that it is destroyed before the navigation is
        // refilled.
        CShortcutDialog dialog(doc_.get(), DialogParent());
        if (Hooks().shortcutDialog)
            Hooks().shortcutDialog(dialog);
        else
            dialog.exec();
    }
    RefillNavigation();
    // The book is marked modified after the dialog, whether or not anything changed in it.
    doc_->SetModified(true);
}

bool CCorvaneFrame::OnCommand(int id)
{
    CommandState state;
    // An id the map does not know returns false. A known but disabled id returns true without
    // running.
    if (!UpdateCommand(id, state))
        return false;
    // The save of a modified book on the timer runs whatever the state says:
    // it checks for itself.
    if (!state.enabled && id != ID_SAVE_DOC)
        return true;
    // The group is taken before running so the frame can tell afterwards whether the command moved
    // the selection.
    BookGroup* g = SelectedGroup();
    contents_->TakeBackBeforeCommand(id);
    commands_.Run(id);
    // Shortcut commands are left out. Any other command that changed the selected group refills
    // the navigation.
    const bool shortcut = id >= ID_SHORTCUT_FIRST && id <= ID_SHORTCUT_LAST;
    if (!shortcut && g && g != SelectedGroup())
        RefillNavigation();
    return true;
}

bool CCorvaneFrame::UpdateCommand(int id, CommandState& state) const
{
    // The state is reset before each query, so a command added without a state callback gets the
    // default state.
    state = {};
    return commands_.Update(id, state);
}

void CCorvaneFrame::AddCommands()
{
    CommandMap& c = commands_;
    const auto enabledIf = [](bool enabled) { return CommandState {enabled, false}; };
    // Commands using this check are disabled on the root or with no group. It also guards the
    // SelectedGroup dereferences in their run callbacks when they arrive through OnCommand.
    const auto notRoot = [this, enabledIf] {
        const BookGroup* g = SelectedGroup();
        return enabledIf(g && g->parent);
    };

    // The book.
    c.Add(ID_FILE_SAVE, [this] { Save(false); });
    c.Add(ID_FILE_SAVE_AS, [this] { Save(true); });
    // The state says enabled only when the book is modified, but OnCommand runs this command
    // regardless, and SilentSave checks for itself.
    c.Add(
        ID_SAVE_DOC, [this] { SilentSave(); }, [this, enabledIf] { return enabledIf(doc_->IsModified()); });
    c.Add(ID_FILE_SEND_MAIL, [this] { SendByMail(); });
    c.Add(ID_PROTECT, [this] { Protect(); });
    c.Add(ID_EXPORT_GROUP, [this] { ExportGroupToFile(); });
    AddGroupExportCommands(c, *this);
    AddFavouritesCommands(*this, c);
    catalog_->AddCommand(c);
    c.Add(
        ID_VIEW_NAV_PANE,
        [this] {
            // Showing the pane refills it at once, since RefillNavigation skips a hidden pane.
            if (nav_->isHidden()) {
                nav_->show();
                RefillNavigation();
            } else {
                nav_->hide();
            }
        },
        [this] {
            // The command is always enabled, and its check mark follows the pane's visibility.
            return CommandState {true, !nav_->isHidden()};
        });

    // Editing: the group label being edited, else the rich-text editor or the
    // records list.
    for (int id :
         {ID_EDIT_UNDO, ID_EDIT_REDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR, ID_EDIT_SELECT_ALL})
        c.Add(
            id, [this, id] { EditCommand(id); }, [this, id] { return EditState(id); });

    // Groups.
    c.Add(ID_ADD_GROUP, [this] { AddGroupAndEdit(false); });
    c.Add(ID_ADD_RTF_GROUP, [this] { AddGroupAndEdit(true); });
    c.Add(
        ID_RENAME_GROUP, [this] { tree_->EditSelected(); }, notRoot);
    c.Add(
        ID_DELETE_GROUP,
        [this] {
            // The tree follows the document's current group only when something was actually
            // deleted.
            CBoxQuestions questions;
            if (DeleteGroup(*doc_, *SelectedGroup(), context_.CurrentDeleteSettings(), questions,
                            &context_.groupClipboard))
                tree_->SyncSelection();
        },
        notRoot);
    c.Add(
        ID_GROUP_COPY, [this] { CopyGroupToClipboard(context_.groupClipboard, *doc_, *SelectedGroup()); }, notRoot);
    c.Add(
        ID_GROUP_PASTE,
        [this] {
            BookGroup* g = SelectedGroup();
            // The pasted copy goes under the selected group, which is expanded so the copy can be
            // selected.
            if (BookGroup* copy = PasteGroup(context_.groupClipboard, *doc_, g)) {
                tree_->expand(tree_->Model()->IndexOf(g));
                tree_->SelectGroup(copy);
            }
        },
        [this, enabledIf] { return enabledIf(CanPasteGroup(context_.groupClipboard)); });
    c.Add(
        ID_EMPTY_TRASH,
        [this] {
            CBoxQuestions questions;
            // After emptying, the tree and the contents both show the document's current group
            // again.
            if (EmptyTrash(*doc_, questions, &context_.groupClipboard)) {
                tree_->SyncSelection();
                contents_->ShowGroup(doc_->CurrentGroup());
            }
        },
        [this, enabledIf] { return enabledIf(doc_->Slot(SpecialSlot::Trash) != nullptr); });

    // The special groups: assigning and going to them.
    struct Special {
        int assign;
        int go;
        SpecialSlot slot;
    };
    // Each row yields two commands: one assigns the selected group to the slot, and one selects
    // the slot's group and is enabled only while the slot is set.
    const Special specials[] = {
        {ID_ASSIGN_NOTES, ID_GOTO_NOTES, SpecialSlot::Notes},
        {ID_ASSIGN_FAVOURITES, ID_GOTO_FAVOURITES, SpecialSlot::Favourites},
        {ID_ASSIGN_ARCHIVE, ID_GOTO_ARCHIVE, SpecialSlot::Archive},
        {ID_ASSIGN_FAMILY, ID_GOTO_FAMILY, SpecialSlot::Family},
    };
    for (const Special& special : specials) {
        // The slot is copied out because the lambdas outlive this local array.
        const SpecialSlot slot = special.slot;
        c.Add(
            special.assign, [this, slot] { AssignSpecialGroup(*doc_, *SelectedGroup(), slot); },
            [this, enabledIf] {
                const BookGroup* g = SelectedGroup();
                return enabledIf(g && CanAssignSpecial(*doc_, *g));
            });
        c.Add(
            special.go, [this, slot] { tree_->SelectGroup(doc_->Slot(slot)); },
            [this, slot, enabledIf] { return enabledIf(doc_->Slot(slot) != nullptr); });
    }

    // Shortcuts.
    c.Add(ID_MANAGE_SHORTCUTS, [this] { ManageShortcuts(); });
    c.Add(ID_ADD_SHORTCUT, [this] {
        if (CreateShortcut(*doc_, *SelectedGroup()))
            RefillNavigation();
    });
    // There is one command per shortcut index; e.g. ID_SHORTCUT_FIRST + 2 goes to shortcuts[2].
    for (int id = ID_SHORTCUT_FIRST; id <= ID_SHORTCUT_LAST; ++id)
        c.Add(id, [this, id] { GoToShortcut(size_t(id - ID_SHORTCUT_FIRST)); });

    // The calendar.
    c.Add(
        ID_CALENDAR_COPY, [this] { CopyCalendar(doc_->calendar, context_.calendarClipboard); },
        [this, enabledIf] { return enabledIf(doc_->calendar.LiveCount() > 0); });
    c.Add(ID_TODAY, [this] { ShowTodayList(context_, *doc_, DialogParent()); });
    c.Add(
        ID_CALENDAR_PASTE, [this] { PasteCalendarIntoBook(*doc_, context_.calendarClipboard); },
        [this, enabledIf] {
            // Only entries not marked deleted count as something to paste.
            const auto& copied = context_.calendarClipboard;
            return enabledIf(
                std::any_of(copied.begin(), copied.end(), [](const CalendarEntry& e) { return !e.deleted; }));
        });
    // The planner and the diary; "Задания на сегодня" inside runs the
    // window's today command once there is one.
    const auto openPlanner = [this](bool diary) {
        // The today callback is passed only if ID_TODAY is enabled when the planner opens.
        std::function<void()> today;
        if (CommandEnabled(ID_TODAY))
            today = [this] { OnCommand(ID_TODAY); };
        OpenPlanner(context_, *doc_, diary, this, today);
    };
    c.Add(ID_CALENDAR, [openPlanner] { openPlanner(false); });
    c.Add(ID_DIARY, [openPlanner] { openPlanner(true); });
}

CommandState CCorvaneFrame::EditState(int id) const
{
    CommandState state;
    const BookGroup* g = SelectedGroup();
    const bool root = !g || !g->parent;
    const bool rtf = g && g->type == GroupType::RtfNote;
    const bool editing = tree_->IsEditingLabel();
    // Outside a label edit, a shown rich-text note takes its state from the editor. With no shown
    // group, everything is disabled.
    if (!editing && contents_->ShowsRtf())
        return contents_->ShownGroup() ? contents_->Editor()->EditState(id) : state;
    // Undo and redo stay disabled for the label editor and the records list.
    if (id == ID_EDIT_UNDO || id == ID_EDIT_REDO)
        return state;
    if (id == ID_EDIT_PASTE) {
        // A label edit pastes from the system clipboard. The list pastes from the record clipboard
        // and never into the root, and a rich-text group not yet shown as such keeps paste
        // disabled.
        if (editing)
            state.enabled = !QApplication::clipboard()->text().isEmpty();
        else if (!rtf)
            state.enabled = !root && !context_.recordClipboard.empty();
    } else if (editing) {
        auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        // Clear and select all are enabled whenever a line edit has focus. Cut and copy need
        // selected text.
        state.enabled = edit && (id == ID_EDIT_CLEAR || id == ID_EDIT_SELECT_ALL || edit->hasSelectedText());
    } else if (!rtf) {
        // Cut, copy and clear need selected records, and select all needs at least one row. None
        // of them is enabled on the root.
        state.enabled = !root && !contents_->SelectedPositions().empty();
        if (id == ID_EDIT_SELECT_ALL)
            state.enabled = !root && contents_->Model()->rowCount() > 0;
    }
    return state;
}

void CCorvaneFrame::GoToShortcut(size_t index)
{
    // The index, the deleted mark and the target's presence in the book are all checked before the
    // target pointer is used.
    if (index < doc_->shortcuts.size() && !doc_->shortcuts[index].deleted
        && ContainsGroup(*doc_, doc_->shortcuts[index].target)) {
        tree_->SelectGroup(doc_->shortcuts[index].target);
        tree_->expand(tree_->Model()->IndexOf(doc_->shortcuts[index].target));
    }
}

void CCorvaneFrame::AddGroupAndEdit(bool rtf)
{
    BookGroup* g = SelectedGroup();
    // On success the new group is selected and its label opened for editing. A null result does
    // nothing.
    if (BookGroup* added = rtf ? AddNewRtfGroup(*doc_, g) : AddNewGroup(*doc_, g)) {
        tree_->SelectGroup(added);
        tree_->EditSelected();
    }
}

} // namespace corvane::app
