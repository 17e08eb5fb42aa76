/*
 * Runs a book window's records pane, a stacked widget that shows either a records list over a
 * model of the shown group or a rich-text editor for an RTF note group. ShowGroup is the main
 * path: it stores the editor's pending edits, then loads a note into the editor or sorts the
 * group's records in place by sortKey and sortAscending and reselects a record. The sort and
 * record commands, and the main window's shared font boxes and colour pop-ups, act on this pane
 * only while its frame is the active book window or none is active. Column widths and the header's
 * sort indicator follow the settings and the sort state.
 */
#include "app/book/contentsview.h"

#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/book/recordheader.h"
#include "app/book/rtfeditor.h"
#include "app/common/messages.h"
#include "app/main/commands.h"
#include "appcore/options.h"
#include "app/main/corvaneapp.h"
#include "app/main/mainframe.h"
#include "base/strings.h"
#include "controls/colourpopup.h"
#include "base/text.h"
#include "book/rtfnote.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"
#include "records/recordops.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QToolButton>
#include <QFontDatabase>
#include <QLocale>
#include <QTextCharFormat>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>

#include <algorithm>

namespace corvane::app {

void OpenRecordLink(const BookContext& context, const std::string& link)
{
    // The context's hook, when set, replaces the desktop handler; a false result from either shows
    // the error, whose text is CP1251, so the link is converted back from UTF-8.
    const bool opened = context.openLink ? context.openLink(link) : platform::OpenLink(link);
    if (!opened)
        ShowMessage(Cp("Не удалось открыть \"") + Utf8ToCp1251(link)
                        + Cp("\": не найдена программа для этого типа ссылок."),
                    MsgButtons::Ok, MsgIcon::Error);
}

// ---- sorting -------------------------------------------------------------------

const std::vector<SortCommand>& SortCommands()
{
    // Built once on first use; the two lookups below and AddCommands, which registers one command
    // per entry, all read it.
    static const std::vector<SortCommand> commands {
        {ID_SORT_BY_DATE, RecordSortKey::Created, ColCreated},
        {ID_SORT_BY_SURNAME, RecordSortKey::Surname, ColHeading},
        {ID_SORT_BY_NAME, RecordSortKey::Name, ColName},
        {ID_SORT_BY_TYPE, RecordSortKey::Kind, ColType},
    };
    return commands;
}

// A column with no entry gives 0, which OnHeaderClicked takes as "no sort command".
int HeaderSortCommand(int column)
{
    for (const SortCommand& s : SortCommands())
        if (s.column == column)
            return s.command;
    return 0;
}

int SortKeyColumn(RecordSortKey key)
{
    for (const SortCommand& s : SortCommands())
        if (s.key == key)
            return s.column;
    // A key with no entry maps to the type column.
    return ColType;
}

// ---- pane ----------------------------------------------------------------------

CContentsView::CContentsView(CCorvaneDoc* doc, BookContext& context, CCorvaneFrame* frame, QWidget* parent)
    : QStackedWidget(parent), doc_(doc), context_(context), frame_(frame)
{
    model_ = new CRecordsModel(doc, context_.settings, this);
    list_ = new CRecordList(context_, frame, this);
    // SetPreviewFont needs both model_ and list_, and SizeColumns needs the model set, because the
    // header has no sections until then.
    SetPreviewFont();
    list_->setModel(model_);
    SizeColumns();
    connect(list_->header(), &QHeaderView::sectionClicked, this, &CContentsView::OnHeaderClicked);
    connect(list_->header(), &QHeaderView::sectionResized, this, &CContentsView::OnSectionResized);
    addWidget(list_);
    editor_ = new CRtfEditor(this);
    editor_->openLink = [this](const std::string& link) { OpenRecordLink(context_, link); };
    addWidget(editor_);
    // The format bar is connected to the editor's signals, so the editor must exist first.
    ConnectFormatBar();
    connect(model_, &CRecordsModel::shortcutDropped, this, [this] {
        // frame_ may be null, in which case a dropped shortcut refills nothing.
        if (frame_)
            frame_->RefillNavigation();
    });
}

void CContentsView::SetPreviewFont()
{
    const AppSettings& s = context_.settings;
    // An empty stored font name falls back to the list's own family.
    QFont font(s.noteFont.empty() ? list_->font().family() : ToQ(s.noteFont));
    // The stored size is the character cell's height.
    font.setPixelSize(PreviewFontPixels(s.noteFontSize));
    // Weights from 600 up show as bold; lighter ones stay normal.
    if (s.noteFontWeight >= 600)
        font.setBold(true);
    list_->previewFont = font;
    list_->previewColour = FromColourRef(s.clrNoteText);
    model_->SetPreviewFont(font);
}

void CContentsView::ApplySettings()
{
    // The selection and the group are read before the model changes its columns; with nothing
    // selected, the first row is selected again.
    const BookRecord* selected = FirstSelected();
    const int32_t selectId = selected ? selected->id : kFirstRow;
    BookGroup* group = ShownGroup();
    model_->ApplySettings(context_.settings);
    SetPreviewFont();
    SizeColumns();
    ShowGroup(group, selectId);
    list_->viewport()->update();
}

void CContentsView::SizeColumns()
{
    // Widths from the font for each column's typical content (measuring
    // the cells of 20,000 rows would stall the list), or the width the user
    // gave the column; the surname column takes the spare width.
    sizingColumns_ = true;
    QHeaderView* header = list_->header();
    const QFontMetrics cells(list_->font());
    const QFontMetrics titles(header->font());
    const std::map<int, int> stored = ParseColumnWidths(context_.settings.recordColumnWidths);
    const int heading = model_->ColumnOf(ColHeading);
    // Without a surname column, the last section stretches instead so the list still fills its
    // width.
    header->setStretchLastSection(heading < 0);
    for (int c = 0; c < model_->columnCount(); ++c) {
        const int column = model_->RecordColumnAt(c);
        if (c == heading) {
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        const auto it = stored.find(column);
        // Stored widths are keyed by record column, not by section index, so they still fit when
        // the shown columns change.
        header->resizeSection(c, it != stored.end() ? it->second : TypicalColumnWidth(column, cells, titles));
    }
    // Three average characters, never under 24 px: at 7 px per character it is 24, at 10 px it is
    // 30.
    header->setMinimumSectionSize(std::max(24, cells.averageCharWidth() * 3));
    sizingColumns_ = false;
    // The sort key's column may now sit at another section.
    ShowSortIndicator();
}

void CContentsView::OnSectionResized(int section, int, int newSize)
{
    // Skips the pane's own resizes and the stretched surname column, whose width follows the
    // window.
    if (sizingColumns_ || list_->header()->sectionResizeMode(section) != QHeaderView::Interactive)
        return;
    // Kept at once: the settings are written when the program minimizes or
    // ends, and a list opened later starts with these widths.
    std::map<int, int> widths = ParseColumnWidths(context_.settings.recordColumnWidths);
    widths[model_->RecordColumnAt(section)] = newSize;
    context_.settings.recordColumnWidths = FormatColumnWidths(widths);
}

void CContentsView::OnHeaderClicked(int section)
{
    const int command = HeaderSortCommand(model_->RecordColumnAt(section));
    // With no command or no frame nothing is run; the indicator is still set again, since the
    // click may have changed it in the header.
    if (command == 0 || !frame_) {
        ShowSortIndicator();
        return;
    }
    // The shown key's header again: the other direction.
    if (SortKeyColumn(sortKey) == model_->RecordColumnAt(section))
        frame_->RunCommand(sortAscending ? ID_SORT_DESCENDING : ID_SORT_ASCENDING);
    else
        frame_->RunCommand(command);
    ShowSortIndicator();
}

void CContentsView::ShowSortIndicator()
{
    QHeaderView* header = list_->header();
    const int section = model_->ColumnOf(SortKeyColumn(sortKey));
    // Blocks the header's signals so setting the indicator is not reported back.
    const QSignalBlocker block(header);
    // The key's column is not among the shown ones, so no indicator is shown.
    if (section < 0) {
        header->setSortIndicatorShown(false);
        return;
    }
    header->setSortIndicatorShown(true);
    header->setSortIndicator(section, sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void CContentsView::ShowGroup(BookGroup* group, int32_t selectId)
{
    ShowSortIndicator();
    // Edits to the note shown until now are stored before the model switches groups.
    TakeBackRtf();
    if (group && group->type == GroupType::RtfNote) {
        // The model still holds the note group, so ShownGroup and the commands see it.
        model_->SetGroup(group);
        editor_->LoadRtf(group->rtfText);
        setCurrentWidget(editor_);
        ShowFormatInBoxes();
        return;
    }
    setCurrentWidget(list_);
    // Sorting reorders the group's own records, and the selected positions index that same order
    // afterwards; a null group gives an empty list.
    if (group)
        SortGroupRecords(*doc_, *group, sortKey, sortAscending ? SortDirection::Ascending : SortDirection::Descending);
    model_->SetGroup(group);
    if (model_->rowCount() == 0)
        return;
    // kFirstRow selects row 0; an id that RowOfId cannot find (a negative row) leaves the list
    // with no selection.
    const int row = selectId == kFirstRow ? 0 : model_->RowOfId(selectId);
    if (row < 0)
        return;
    const QModelIndex i = model_->index(row, 0);
    // Replaces any earlier selection with the whole row and makes it current.
    list_->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    list_->scrollTo(i);
}

// The format bar's font name and size boxes belong to the main window; the
// pane of the active book window fills them from its editor's selection and
// applies what is chosen in them.
void CContentsView::ConnectFormatBar()
{
    CCorvaneApp* app = CCorvaneApp::Instance();
    CMainFrame* main = app ? app->MainFrame() : nullptr;
    // Without an application or a main window, the bar is left unconnected.
    if (!main)
        return;
    // The boxes are found by the object name "cmd" followed by the command id.
    auto* names = main->findChild<QComboBox*>(QStringLiteral("cmd%1").arg(ID_FORMAT_FONT_NAME));
    auto* sizes = main->findChild<QComboBox*>(QStringLiteral("cmd%1").arg(ID_FORMAT_FONT_SIZE));
    if (!names || !sizes)
        return;
    // Filled only when empty, so a later pane finds them already filled.
    if (names->count() == 0)
        names->addItems(QFontDatabase::families());
    if (sizes->count() == 0)
        for (int pt : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
            sizes->addItem(QString::number(pt));
    names->setCurrentIndex(-1);
    sizes->setCurrentIndex(-1);
    // The boxes are shared by every book window, so a choice applies here only when this frame is
    // active, or none is, and a note group is shown.
    const auto mine = [this, main] {
        const CBookWindow* active = main->ActiveBookWindow();
        return (!active || active == frame_) && ShowsRtf() && model_->Group();
    };
    // The buttons' check states and the boxes follow the caret; the update
    // runs once after a burst of moves.
    const auto show = [this, main] {
        ShowFormatInBoxes();
        if (commandsUpdatePending_)
            return;
        commandsUpdatePending_ = true;
        // The flag holds back further timers until the event loop runs this one, so a burst of
        // caret moves leads to one UpdateCommands, and only if this frame is still active then.
        QTimer::singleShot(0, this, [this, main] {
            commandsUpdatePending_ = false;
            if (main->ActiveBookWindow() == frame_)
                main->UpdateCommands();
        });
    };
    connect(editor_, &QTextEdit::currentCharFormatChanged, this, show);
    connect(editor_, &QTextEdit::cursorPositionChanged, this, show);
    AttachColourPopups(main);
    connect(names, &QComboBox::textActivated, this, [this, mine](const QString& family) {
        if (!mine())
            return;
        editor_->SetFontFamily(family);
        editor_->setFocus();
    });
    connect(sizes, &QComboBox::textActivated, this, [this, mine](const QString& size) {
        if (!mine())
            return;
        bool ok = false;
        // Read with the user's locale first, so "10,5" works where the comma is the decimal sign,
        // and then as a plain number such as "10.5".
        const double pt = QLocale().toDouble(size, &ok);
        editor_->SetFontSize(ok ? pt : size.toDouble());
        editor_->setFocus();
    });
}

// The font and highlight colour buttons get the colour pop-up once; a colour
// chosen there goes to the editor of the active book window, "Другой..."
// runs the command (the colour dialog).
void CContentsView::AttachColourPopups(CMainFrame* main)
{
    for (int id : {ID_FORMAT_COLOUR, ID_FORMAT_HIGHLIGHT}) {
        QAction* action = main->Action(id);
        QToolButton* button = nullptr;
        // Searches all of the main window's tool buttons for the one carrying the command's
        // action; the last match wins.
        for (QToolButton* b : main->findChildren<QToolButton*>())
            if (b->defaultAction() == action)
                button = b;
        // A button that already has a menu was set up by an earlier pane, so each button gets a
        // single pop-up for every book window.
        if (!button || button->menu())
            continue;
        auto* popup = new controls::CColourPopup(
            id == ID_FORMAT_COLOUR ? QStringLiteral("Автоматически") : QStringLiteral("Без подсветки"), button);
        popup->setObjectName(QStringLiteral("colourPopup%1").arg(id));
        button->setMenu(popup);
        button->setPopupMode(QToolButton::MenuButtonPopup);
        // The pop-up belongs to the button, not to this pane, so the handler looks up the active
        // frame at the moment a colour is chosen.
        connect(popup, &controls::CColourPopup::colourChosen, main, [main, id](const QColor& colour) {
            auto* frame = dynamic_cast<CCorvaneFrame*>(main->ActiveBookWindow());
            if (!frame || !frame->Contents()->ShowsRtf() || !frame->Contents()->ShownGroup())
                return;
            CRtfEditor* editor = frame->Contents()->Editor();
            if (id == ID_FORMAT_COLOUR)
                editor->SetTextColour(colour);
            else
                editor->SetHighlight(colour);
            // Brings the format buttons' states up to date after the change.
            main->UpdateCommands();
        });
        connect(popup, &controls::CColourPopup::otherRequested, main, [main, id] { main->ExecuteCommand(id); });
    }
}

void CContentsView::ShowFormatInBoxes()
{
    CCorvaneApp* app = CCorvaneApp::Instance();
    CMainFrame* main = app ? app->MainFrame() : nullptr;
    if (!main || !ShowsRtf() || !model_->Group())
        return;
    // When another book window is active, its own pane fills the boxes.
    if (const CBookWindow* active = main->ActiveBookWindow(); active && active != frame_)
        return;
    auto* names = main->findChild<QComboBox*>(QStringLiteral("cmd%1").arg(ID_FORMAT_FONT_NAME));
    auto* sizes = main->findChild<QComboBox*>(QStringLiteral("cmd%1").arg(ID_FORMAT_FONT_SIZE));
    if (!names || !sizes)
        return;
    const QTextCharFormat f = editor_->currentCharFormat();
    const QStringList families = f.fontFamilies().toStringList();
    // With no family in the format, the document's default font family is shown.
    const QString family = families.isEmpty() ? editor_->document()->defaultFont().family() : families.front();
    // A point size of 0 means none is set, so the editor's default size is shown.
    const double pt = f.fontPointSize() > 0 ? f.fontPointSize() : CRtfEditor::kDefaultPoints;
    // Not while the user types into a box.
    const QSignalBlocker b1(names), b2(sizes);
    // A box that has focus is skipped, and text is set only when it differs.
    if (!names->hasFocus() && names->currentText() != family)
        names->setEditText(family);
    if (!sizes->hasFocus() && sizes->currentText() != QString::number(pt))
        sizes->setEditText(QString::number(pt));
}

void CContentsView::TakeBackRtf()
{
    BookGroup* g = model_->Group();
    // Nothing is stored while the list shows, for no group or a non-note group, or without edits,
    // so a note that was only viewed keeps its bytes.
    if (!ShowsRtf() || !g || g->type != GroupType::RtfNote || !editor_->IsChanged())
        return;
    StoreRtfText(*doc_, *g, editor_->SaveRtf());
    // Cleared so that the same edits are not stored twice.
    editor_->ClearChanged();
}

void CContentsView::TakeBackBeforeCommand(int id)
{
    // These commands work on the editor itself and keep its edits pending; so do the ids in the
    // range from ID_FORMAT_BOLD to ID_FORMAT_FONT_SIZE.
    switch (id) {
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_COPY:
    case ID_EDIT_PASTE:
    case ID_EDIT_CLEAR:
    case ID_EDIT_SELECT_ALL:
    case ID_FORMAT_FONT:
    case ID_INSERT_DATE_TIME: return;
    default:
        if (id >= ID_FORMAT_BOLD && id <= ID_FORMAT_FONT_SIZE)
            return;
        TakeBackRtf();
    }
}

std::string CContentsView::CurrentRtf(const BookGroup& group) const
{
    // Pending edits count only when the editor shows this very group; otherwise the stored text is
    // current.
    if (ShowsRtf() && model_->Group() == &group && editor_->IsChanged())
        return editor_->SaveRtf();
    return group.rtfText;
}

bool CContentsView::HasFocus() const
{
    const QWidget* f = QApplication::focusWidget();
    // True when the list or one of its children has focus; the editor does not count.
    return f && (f == list_ || list_->isAncestorOf(f));
}

const BookRecord* CContentsView::FirstSelected() const
{
    const std::vector<size_t> sel = SelectedPositions();
    // A position at or past the end of the group's records gives nullptr instead of being read.
    if (sel.empty() || !model_->Group() || sel.front() >= model_->Group()->records.size())
        return nullptr;
    return &model_->Group()->records[sel.front()];
}

bool CContentsView::DeleteSelected()
{
    BookGroup* g = model_->Group();
    const std::vector<size_t> sel = SelectedPositions();
    if (!g || sel.empty())
        return false;
    const AppSettings& s = context_.settings;
    // An empty question means the delete goes ahead without asking.
    const std::string question = DeleteRecordsQuestion(sel.size(), s.remNote != 0, s.remMulti != 0, HasFocus());
    // Any answer but Yes cancels the delete and puts focus back on the list.
    if (!question.empty() && ShowMessage(question, MsgButtons::YesNoCancel, MsgIcon::Question) != MsgResult::Yes) {
        list_->setFocus();
        return false;
    }
    CBoxQuestions questions;
    const DeleteRecordsResult r = DeleteRecords(*doc_, *g, sel, context_.CurrentDeleteSettings(), questions);
    ShowGroup(g);
    doc_->SetModified(true);
    // True only when at least one record was deleted.
    return r.deleted > 0;
}

size_t CContentsView::CopySelected()
{
    if (!model_->Group())
        return 0;
    // Copying leaves the group as it is, so there is no refill and no modified flag.
    return CopyRecords(*doc_, *model_->Group(), SelectedPositions(), context_.recordClipboard);
}

size_t CContentsView::CutSelected()
{
    BookGroup* g = model_->Group();
    if (!g)
        return 0;
    // Cutting changes the group, so the list is refilled and the book is marked modified.
    const size_t n = CutRecords(*doc_, *g, SelectedPositions(), context_.recordClipboard);
    ShowGroup(g);
    doc_->SetModified(true);
    return n;
}

bool CContentsView::Paste()
{
    BookGroup* g = model_->Group();
    // Nothing is pasted into a group without a parent, or from an empty clipboard.
    if (!g || !g->parent || context_.recordClipboard.empty())
        return false;
    const PasteResult r = PasteRecords(*doc_, *g, context_.recordClipboard);
    if (r.count == 0)
        return false;
    // Refills the list and selects the first pasted record.
    ShowGroup(g, r.firstId);
    return true;
}

void CContentsView::SelectAll()
{
    list_->selectAll();
}

bool CContentsView::OpenLinkOfRow(int row)
{
    const BookRecord* r = model_->RecordAt(row);
    if (!r)
        return false;
    // The linkAction setting and a file-existence test decide the link; an empty result means the
    // record editor should open instead.
    const std::string url = DoubleClickLink(*r, context_.settings.linkAction != 0,
                                            [](const std::string& path) { return QFileInfo::exists(ToQ(path)); });
    if (url.empty())
        return false;
    // The record's link is CP1251 and is converted for the opener.
    OpenRecordLink(context_, Cp1251ToUtf8(url));
    return true;
}

void CContentsView::RecordAction(int command)
{
    const BookRecord* r = FirstSelected();
    if (!r)
        return;
    switch (command) {
    case ID_RECORD_ICQ: {
        const std::string page = IcqPageLink(r->Extra(ExtraIcq));
        if (!page.empty())
            OpenRecordLink(context_, Cp1251ToUtf8(page));
        break;
    }
    case ID_RECORD_MAIL: {
        // An unusable address gives an empty link, and a warning is shown instead.
        const std::string link = MailtoLink(r->Extra(ExtraEmail));
        if (link.empty())
            ShowMessage(Cp("Неверный почтовый адрес: должно быть user@example.com"), MsgButtons::Ok, MsgIcon::Warning);
        else
            OpenRecordLink(context_, Cp1251ToUtf8(link));
        break;
    }
    case ID_RECORD_PAGE: {
        const std::string page = r->Extra(ExtraInternet);
        if (!page.empty())
            OpenRecordLink(context_, Cp1251ToUtf8(page));
        break;
    }
    case ID_RECORD_DIAL: {
        const std::string call = DialLink(r->phone);
        if (!call.empty())
            OpenRecordLink(context_, call);
        break;
    }
    default: break;
    }
}

void CContentsView::AddCommands(CommandMap& commands)
{
    // Shared by the editor's commands and the font boxes: they are enabled only while a note group
    // is shown.
    const auto rtfShown = [this] { return ShowsRtf() && model_->Group(); };
    editor_->AddCommands(commands, rtfShown);
    // The boxes apply what is chosen in them; the commands only enable them.
    for (int id : {ID_FORMAT_FONT_NAME, ID_FORMAT_FONT_SIZE})
        commands.Add(
            id, [] {},
            [rtfShown] {
                return CommandState {rtfShown(), false};
            });
    // The sort commands show the frame's selected group again, read when the command runs, not the
    // group the pane last showed.
    const auto selected = [this] { return frame_->SelectedGroup(); };
    for (const SortCommand& s : SortCommands())
        commands.Add(
            s.command,
            [this, selected, key = s.key] {
                sortKey = key;
                ShowGroup(selected());
            },
            [this, key = s.key] {
                // Always enabled; checked only for the current key, so exactly one of the four is
                // checked.
                return CommandState {true, sortKey == key};
            });
    commands.Add(
        ID_SORT_ASCENDING,
        [this, selected] {
            sortAscending = true;
            ShowGroup(selected());
        },
        [this] {
            return CommandState {true, sortAscending};
        });
    commands.Add(
        ID_SORT_DESCENDING,
        [this, selected] {
            sortAscending = false;
            ShowGroup(selected());
        },
        [this] {
            return CommandState {true, !sortAscending};
        });
    commands.Add(
        ID_SORT_TOGGLE,
        [this, selected] {
            sortAscending = !sortAscending;
            ShowGroup(selected());
        },
        [selected] {
            const BookGroup* g = selected();
            // The toggle is disabled with no selected group, for a group without a parent, and for
            // a note group.
            return CommandState {g && g->parent && g->type != GroupType::RtfNote, false};
        });
    for (int id : {ID_RECORD_ICQ, ID_RECORD_MAIL, ID_RECORD_PAGE, ID_RECORD_DIAL})
        commands.Add(
            id, [this, id] { RecordAction(id); },
            [selected] {
                const BookGroup* g = selected();
                // Enabled unless a note group is selected; RecordAction itself does nothing when
                // no record is selected.
                return CommandState {!(g && g->type == GroupType::RtfNote), false};
            });
}

} // namespace corvane::app
