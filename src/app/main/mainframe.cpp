/*
 * The main window of the program: it holds the book windows in a multi-document area and builds
 * one action per command, the two menu bars, the tray menu, the tool bars, the status line and the
 * tray icon. Every command goes through ExecuteCommand. A book command goes to the active book
 * window; any other goes to the frame's command map, which also holds the application's commands.
 * After activation changes, closes and commands, UpdateMenuBar, UpdateTitle and UpdateCommands
 * keep the menu set, the caption and the enabled and checked states in step. A closed sub-window
 * stays in the area until it is deleted, so it is marked with kClosedProperty and skipped by every
 * lookup of book windows.
 */
#include "app/main/mainframe.h"

#include "app/calendar/datetimedialog.h"
#include "app/main/commands.h"
#include "app/main/corvaneapp.h"
#include "app/common/icons.h"
#include "platform/gui/qtext.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/gui/tray.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace corvane::app {

// Set on a sub-window whose close was accepted. It stays in the area's lists until its deferred
// deletion, so ActiveBookWindow, BookWindows and CloseAllBooks skip any window that carries it.
constexpr const char* kClosedProperty = "corvaneClosed";

// The frame of a book window inside the multi-document area: asks the book
// before it closes and tells the main window afterwards.
class CBookSubWindow : public QMdiSubWindow {
public:
    // The book widget becomes the sub-window's content, so it is deleted together with the
    // sub-window, which deletes itself on close.
    CBookSubWindow(CMainFrame& frame, CBookWindow* book) : frame_(frame), book_(book)
    {
        setWidget(book);
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowIcon(Icon("bookfile"));
        setWindowTitle(BookCaption(book->Document()));
    }

protected:
    // An ignored event keeps the window open, and close() then returns false, which stops
    // CloseAllBooks. The mark is set before OnBookWindowClosed so that the updates it triggers
    // already treat this window as gone.
    void closeEvent(QCloseEvent* event) override
    {
        if (!book_->QueryClose()) {
            event->ignore();
            return;
        }
        event->accept();
        setProperty(kClosedProperty, true); // deleted later; no longer a book window
        frame_.OnBookWindowClosed(book_);
    }

private:
    CMainFrame& frame_;
    CBookWindow* book_;
};

namespace {

// A function-local static, so tray availability can be forced before any main window exists; an
// empty value means the system is asked.
std::optional<bool>& TrayOverride()
{
    static std::optional<bool> value;
    return value;
}

// The commands that show and hide tool bars. Each is also the key of its bar in toolBars_, taken
// from ToolBarDef::viewCommand.
constexpr int kViewCommands[] = {ID_VIEW_TOOLBAR, ID_VIEW_LINKS_BAR, ID_VIEW_CONTACT_BAR, ID_VIEW_FORMAT_BAR,
                                 ID_VIEW_SEARCH_BAR};

} // namespace

// 85% of the available area each way, grown to the minimum, capped to the area, then centred.
// Example: 1920×1040 available gives 1632×884. An area of 500×300 with a minimum of 480×320 gives
// 425×255, grown to 480×320, capped to 480×300.
QRect FirstStartGeometry(const QRect& available, const QSize& minimum)
{
    QSize size(available.width() * 85 / 100, available.height() * 85 / 100);
    size = size.expandedTo(minimum).boundedTo(available.size());
    QRect rect(QPoint(0, 0), size);
    rect.moveCenter(available.center());
    return rect;
}

// The steps run in a set order. The command map is filled first. Actions come next, because
// BuildMenu, AddMenuItems and CreateToolBars look every command up through Action(). The tool bars
// must exist before ApplyPanelStyle paints them. RefreshRecentFiles runs after the menus and the
// open button have registered their recent lists.
CMainFrame::CMainFrame(CCorvaneApp& app) : app_(app), context_(app.settings)
{
    // The book windows reach the status line, the progress bar and link opening only through these
    // callbacks in the shared context. An empty status text shows the ready text.
    context_.statusText = [this](const QString& text) { SetStatusText(text.isEmpty() ? Cp("Готово") : FromQ(text)); };
    context_.progress = [this](int percent) { SetProgress(percent < 0 ? 0 : percent); };
    context_.openLink = [this](const std::string& link) { return OpenLink(link); };
    context_.addBirthdayTask = [](QWidget* parent, CCorvaneDoc& doc, int day, int month) {
        return AddBirthdayTask(doc, parent, day, month);
    };
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStr(IDS_APP_TITLE));
    setWindowIcon(Icon("app"));
    setAcceptDrops(true);
    setMinimumSize(480, 320);
    // The window opens maximized; this is its size when it is restored, and
    // what it gets without a window manager to maximize it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(FirstStartGeometry(screen->availableGeometry(), minimumSize()));
    else
        resize(1000, 700);

    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("Books"));
    mdi_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(mdi_);
    // Switching books can change between the two menu sets and changes the caption and what each
    // command may do.
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] {
        UpdateMenuBar();
        UpdateTitle();
        UpdateCommands();
    });

    AddFrameCommands();
    CreateActions();
    for (const MenuItem& item : MenuWithoutBook())
        menusWithoutBook_.push_back(BuildMenu(item, true));
    for (const MenuItem& item : MenuWithBook())
        menusWithBook_.push_back(BuildMenu(item, true));
    trayMenu_ = new QMenu(this);
    AddMenuItems(trayMenu_, TrayMenu());
    CreateToolBars();
    CreateStatusBar();
    // UpdateMenuBar returns early when the flag already matches and the bar is not empty. The bar
    // is still empty here, so it is filled with the menus for the state books are in now.
    showsBookMenu_ = true; // forces the first UpdateMenuBar to fill the bar
    UpdateMenuBar();
    ApplyPanelStyle(app_.settings.panelStyle);
    RefreshRecentFiles();
    UpdateCommands();
    CreateTray();
}

// Disconnecting first keeps the deletion of sub-windows from calling activation handlers on a
// frame that is being destroyed.
CMainFrame::~CMainFrame()
{
    mdi_->disconnect(this);
    // The book windows share this window's context: they go before it.
    qDeleteAll(mdi_->subWindowList());
    if (trayWatch_)
        trayWatch_->Stop(true);
    if (tray_)
        tray_->hide();
}

// Each action is keyed by its command id in actions_ and named "cmd<id>". Triggering it always
// goes through ExecuteCommand, so the command's owner decides what happens. A window shortcut
// context limits the keys to this window.
void CMainFrame::CreateActions()
{
    for (const CommandDef& def : Commands()) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("cmd%1").arg(def.id));
        action->setData(def.id);
        action->setText(ToQ(MenuText(def)));
        action->setStatusTip(ToQ(StatusText(def)));
        action->setToolTip(ToQ(ToolTipText(def)));
        if (def.icon)
            action->setIcon(Icon(def.icon));
        if (def.shortcut) {
            action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
            action->setShortcutContext(Qt::WindowShortcut);
        }
        connect(action, &QAction::triggered, this, [this, id = def.id] { ExecuteCommand(id); });
        // An action added to the window keeps its shortcut working even when it is in neither menu
        // set now on the bar.
        addAction(action); // shortcuts work while the menu bar shows the other menu
        actions_[def.id] = action;
    }
    // UpdateCommands writes a checked state only into checkable actions. These are the commands
    // whose check mark follows CommandState::checked.
    for (int id : kViewCommands)
        actions_[id]->setCheckable(true);
    actions_[ID_VIEW_STATUS_BAR]->setCheckable(true);
    for (int id : {ID_VIEW_NAV_PANE, ID_SORT_BY_DATE, ID_SORT_BY_TYPE, ID_SORT_BY_SURNAME, ID_SORT_BY_NAME,
                   ID_SORT_ASCENDING, ID_SORT_DESCENDING, ID_SEARCH_FILE})
        actions_[id]->setCheckable(true);
    // The rich-text editor's effects and paragraph formats show their state.
    for (int id : {ID_FORMAT_BOLD, ID_FORMAT_ITALIC, ID_FORMAT_UNDERLINE, ID_FORMAT_STRIKE, ID_FORMAT_CAPITALS,
                   ID_FORMAT_SUPERSCRIPT, ID_FORMAT_SUBSCRIPT, ID_FORMAT_LEFT, ID_FORMAT_CENTER, ID_FORMAT_RIGHT,
                   ID_FORMAT_BULLETS, ID_FORMAT_NUMBERING})
        actions_[id]->setCheckable(true);
}

// Each menu, submenus included, asks for fresh command states just before it opens, so its items
// show what is possible at that moment.
QMenu* CMainFrame::BuildMenu(const MenuItem& item, bool withRecent)
{
    auto* menu = new QMenu(ToQ(Cp(item.text ? item.text : "")), this);
    AddMenuItems(menu, item.children);
    (void)withRecent;
    connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
    return menu;
}

// A recent-books place becomes a hidden separator that serves as an insertion anchor. The menu,
// the anchor and an empty action list are pushed at the same index into three parallel vectors,
// which RefreshRecentFiles walks together.
void CMainFrame::AddMenuItems(QMenu* menu, const std::vector<MenuItem>& items)
{
    for (const MenuItem& item : items) {
        if (item.id == kSeparator) {
            menu->addSeparator();
        } else if (item.id == kSubmenu) {
            QMenu* sub = BuildMenu(item, false);
            menu->addMenu(sub);
        } else if (item.id == kRecentFiles) {
            QAction* anchor = menu->addSeparator();
            anchor->setVisible(false);
            recentMenus_.push_back(menu);
            recentAnchors_.push_back(anchor);
            recentActions_.emplace_back();
        } else if (QAction* action = Action(item.id)) {
            if (!item.text) {
                menu->addAction(action);
                continue;
            }
            // The command under another text in this menu.
            QAction* proxy = menu->addAction(action->icon(), ToQ(Cp(item.text)));
            proxy->setStatusTip(action->statusTip());
            proxy->setEnabled(action->isEnabled());
            connect(proxy, &QAction::triggered, this, [this, id = item.id] { ExecuteCommand(id); });
            connect(action, &QAction::changed, proxy, [proxy, action] { proxy->setEnabled(action->isEnabled()); });
        }
    }
}

// Each registered list is rebuilt from scratch: the old actions are deleted, and the new ones are
// inserted before the anchor in list order. Example: a third file "C:/A&B.cvb" becomes "&3
// C:/A&&B.cvb", with data 57618. The ampersand is doubled so the path gives no access key.
void CMainFrame::RefreshRecentFiles()
{
    const std::vector<std::string>& files = app_.RecentFiles();
    for (size_t m = 0; m < recentMenus_.size(); ++m) {
        for (QAction* old : recentActions_[m])
            delete old;
        recentActions_[m].clear();
        QAction* before = recentAnchors_[m];
        for (size_t i = 0; i < files.size(); ++i) {
            const std::string path = files[i];
            QString label = PathToQ(path);
            label.replace(QLatin1Char('&'), QStringLiteral("&&"));
            auto* action = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(label), recentMenus_[m]);
            action->setStatusTip(PathToQ(path));
            action->setData(static_cast<int>(ID_FILE_MRU_FILE1 + i));
            // The path is captured by value, so the item still opens its book after the list has
            // changed.
            connect(action, &QAction::triggered, this, [this, path] { app_.OpenDocumentFile(path); });
            recentMenus_[m]->insertAction(before, action);
            recentActions_[m].push_back(action);
        }
        // The anchor separator is shown only when there are books to separate from the items after
        // it.
        before->setVisible(!files.empty());
    }
}

void CMainFrame::CreateToolBars()
{
    // Decided once from the primary screen; ArrangeToolBars later goes by the window's own width.
    const bool narrow = [] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen && screen->availableGeometry().width() < 1152;
    }();
    for (const ToolBarDef& def : ToolBars()) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(QString::fromLatin1(def.name));
        bar->setIconSize(QSize(16, 16));
        bar->setMovable(true);
        bar->setFloatable(false);
        if (def.textButtons)
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (int id : def.buttons) {
            if (id == 0) {
                bar->addSeparator();
            } else if (id == ID_FORMAT_FONT_NAME || id == ID_FORMAT_FONT_SIZE) {
                auto* box = new QComboBox(bar);
                box->setObjectName(QStringLiteral("cmd%1").arg(id));
                box->setEditable(true);
                box->setMinimumWidth(id == ID_FORMAT_FONT_NAME ? 150 : 50);
                box->setToolTip(Action(id)->toolTip());
                box->setStatusTip(Action(id)->statusTip());
                QAction* holder = bar->addWidget(box);
                holder->setEnabled(false);
                connect(Action(id), &QAction::changed, box, [box, a = Action(id)] { box->setEnabled(a->isEnabled()); });
                box->setEnabled(false);
            } else if (id == ID_SEARCH_TEXT) {
                auto* edit = new QLineEdit(bar);
                edit->setObjectName(QStringLiteral("cmd%1").arg(id));
                // Room for a name or a phone number to be typed in whole.
                const int chars = edit->fontMetrics().averageCharWidth();
                edit->setMinimumWidth(std::max(160, chars * 26));
                edit->setMaximumWidth(std::max(260, chars * 40));
                edit->setPlaceholderText(Action(id)->toolTip());
                edit->setToolTip(Action(id)->toolTip());
                connect(Action(id), &QAction::changed, edit,
                        [edit, a = Action(id)] { edit->setEnabled(a->isEnabled()); });
                edit->setEnabled(false);
                // Enter in the box runs the search command; SearchBarText finds this box through
                // its object name.
                connect(edit, &QLineEdit::returnPressed, this, [this] { ExecuteCommand(ID_SEARCH_TEXT); });
                bar->addWidget(edit);
            } else if (QAction* action = Action(id)) {
                if (def.textButtons)
                    action->setIconText(action->toolTip()); // the short name beside the picture
                bar->addAction(action);
            }
        }
        // The bar's title is the view command's menu text without access-key marks. The check mark
        // starts on because the bar is shown. It then follows the bar's visibility however the bar
        // is hidden; the comparison avoids setting a state that is already right.
        if (def.viewCommand) {
            bar->setWindowTitle(Action(def.viewCommand)->text().remove(QLatin1Char('&')));
            QAction* toggle = Action(def.viewCommand);
            toggle->setChecked(true);
            connect(bar, &QToolBar::visibilityChanged, toggle, [toggle, bar] {
                if (!bar->isHidden() != toggle->isChecked())
                    toggle->setChecked(!bar->isHidden());
            });
        }
        // Rows: window bar; main bar; links and contact bars; format and
        // search bars on rows of their own on narrow screens. A bar that
        // does not fit the rest of its row starts a new one (ArrangeToolBars).
        const int viewId = def.viewCommand;
        // The main bar and the links bar always start a new row. On narrow screens the format and
        // search bars do too.
        if (viewId == ID_VIEW_TOOLBAR || viewId == ID_VIEW_LINKS_BAR
            || (narrow && (viewId == ID_VIEW_FORMAT_BAR || viewId == ID_VIEW_SEARCH_BAR)))
            addToolBarBreak();
        narrowScreen_ = narrow;
        addToolBar(Qt::TopToolBarArea, bar);
        // A bar whose definition has no view command is stored under key 0.
        toolBars_[def.viewCommand] = bar;
    }
    // Drop-down arrows: open (the recent books) and the sort order.
    if (auto* button = qobject_cast<QToolButton*>(toolBars_[ID_VIEW_TOOLBAR]->widgetForAction(Action(ID_FILE_OPEN)))) {
        auto* menu = new QMenu(button);
        menu->addAction(Action(ID_FILE_OPEN));
        menu->setDefaultAction(Action(ID_FILE_OPEN));
        QAction* anchor = menu->addSeparator();
        anchor->setVisible(false);
        recentMenus_.push_back(menu);
        recentAnchors_.push_back(anchor);
        recentActions_.emplace_back();
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    if (auto* button =
            qobject_cast<QToolButton*>(toolBars_[ID_VIEW_TOOLBAR]->widgetForAction(Action(ID_SORT_TOGGLE)))) {
        auto* menu = new QMenu(button);
        AddMenuItems(menu, SortMenu());
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommands);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

// Greedy line filling. used is the width taken so far in the current row, and a bar that would
// overrun the available width starts a new one. Example: with 1200 pixels available, a contact bar
// needing 404 after a links bar of 304 stays in that row (708). A format bar of 604 then wraps,
// and used becomes 604.
void CMainFrame::ArrangeToolBars()
{
    const int available = width() - 8; // the area's margins
    if (available <= 0)
        return;
    // The format and search bars have rows of their own below 1152 pixels:
    // the window's width, which is the screen's while it is maximized.
    narrowScreen_ = width() < 1152;
    int used = 0;
    for (const ToolBarDef& def : ToolBars()) {
        QToolBar* bar = ToolBar(def.viewCommand);
        const int viewId = def.viewCommand;
        if (!bar || viewId == 0)
            continue; // the window bar has the first row to itself
        const bool forced = viewId == ID_VIEW_TOOLBAR || viewId == ID_VIEW_LINKS_BAR
                            || (narrowScreen_ && (viewId == ID_VIEW_FORMAT_BAR || viewId == ID_VIEW_SEARCH_BAR));
        // A hidden bar that is not forced neither moves nor takes room. A hidden forced bar still
        // gets its break but adds no width.
        if (bar->isHidden() && !forced)
            continue;
        const int needed = bar->sizeHint().width() + 4;
        const bool wrap = forced || (used > 0 && used + needed > available);
        // The break is changed only when it differs, because each change makes the window lay its
        // bars out again.
        if (wrap != toolBarBreak(bar)) {
            if (wrap)
                insertToolBarBreak(bar);
            else
                removeToolBarBreak(bar);
        }
        if (!bar->isHidden())
            used = wrap ? needed : used + needed;
    }
}

// Many resize events collapse into one arrangement after the event loop runs again, when the bars'
// sizes are final. arrangePending_ keeps timers from piling up.
void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Once the resize is over: the bars' rows are part of the layout.
    if (!arrangePending_) {
        arrangePending_ = true;
        QTimer::singleShot(0, this, [this] {
            arrangePending_ = false;
            ArrangeToolBars();
        });
    }
}

// The message stretches over the line. The progress bar is a fixed-width permanent widget on the
// right.
void CMainFrame::CreateStatusBar()
{
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setText(QStr(IDS_READY));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(200);
    progress_->setMaximumHeight(16);
    statusBar()->addWidget(message_, 1);
    statusBar()->addPermanentWidget(progress_);
    QAction* toggle = Action(ID_VIEW_STATUS_BAR);
    toggle->setChecked(true);
}

// trayWasAvailable_ is the starting point for the watch thread's ticks, so an icon shown now is
// not made again on the first tick.
void CMainFrame::CreateTray()
{
    tray_ = std::make_unique<platform::CTrayIcon>(Icon("tray"), QStr(IDS_APP_PRODUCT), trayMenu_);
    connect(tray_.get(), &platform::CTrayIcon::LeftClicked, this, &CMainFrame::ToggleFromTray);
    tray_->show();
    trayWasAvailable_ = TrayAvailable();
    trayWatch_ = std::make_unique<platform::CTrayWatchThread>(this);
    trayWatch_->Start(); // without it the program runs on; only the icon's return is lost
}

// Only the change from unavailable to available recreates the icon; while the tray stays
// available, nothing is done.
void CMainFrame::OnTrayWatchTick()
{
    const bool available = TrayAvailable();
    if (available && !trayWasAvailable_)
        ExecuteCommand(ID_RECREATE_TRAY_ICON);
    trayWasAvailable_ = available;
}

// A set override wins over the system's answer; otherwise the toolkit's check of the system tray
// is used.
bool CMainFrame::TrayAvailable()
{
    if (TrayOverride())
        return *TrayOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CMainFrame::OverrideTrayAvailable(std::optional<bool> available)
{
    TrayOverride() = available;
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = actions_.find(id);
    return it == actions_.end() ? nullptr : it->second;
}

QToolBar* CMainFrame::ToolBar(int viewCommand) const
{
    const auto it = toolBars_.find(viewCommand);
    return it == toolBars_.end() ? nullptr : it->second;
}

// The two sets of menus are built once and swapped only when the presence of books changes; a bar
// found empty is filled again. The menus belong to this window, so clearing the bar does not
// delete them.
void CMainFrame::UpdateMenuBar()
{
    const bool withBook = !BookWindows().empty();
    if (withBook == showsBookMenu_ && !menuBar()->actions().isEmpty())
        return;
    showsBookMenu_ = withBook;
    menuBar()->clear();
    for (QMenu* menu : withBook ? menusWithBook_ : menusWithoutBook_)
        menuBar()->addMenu(menu);
}

// The main caption is the program's title, plus " - [caption]" while a book is active.
void CMainFrame::UpdateTitle()
{
    QString title = QStr(IDS_APP_TITLE);
    if (CBookWindow* book = ActiveBookWindow()) {
        const QString caption = BookCaption(book->Document());
        title += QStringLiteral(" - [") + caption + QLatin1Char(']');
        // The area writes "<title> - [<book window's title>]" into this
        // window's title while a book window is maximized, unless the
        // title holds that already: both carry the same caption.
        for (QMdiSubWindow* sub : mdi_->subWindowList())
            if (sub->widget() == book && sub->windowTitle() != caption)
                sub->setWindowTitle(caption);
    }
    setWindowTitle(title);
}

// Each command's state comes from its owner. A book command falls back to the default state when
// no book is active or the book does not handle it; a frame command falls back to the default when
// the map does not handle it. Only changed values are written, so actions, proxies and toolbar
// widgets get changed signals only on real changes.
void CMainFrame::UpdateCommands()
{
    CBookWindow* book = ActiveBookWindow();
    for (const CommandDef& def : Commands()) {
        QAction* action = Action(def.id);
        CommandState state;
        switch (def.owner) {
        case CommandOwner::Book: {
            if (!book || !book->UpdateCommand(def.id, state))
                state = {};
            break;
        }
        case CommandOwner::Frame:
            if (!commands_.Update(def.id, state))
                state = {};
            break;
        }
        if (action->isEnabled() != state.enabled)
            action->setEnabled(state.enabled);
        if (action->isCheckable() && action->isChecked() != state.checked)
            action->setChecked(state.checked);
    }
    if (book)
        book->CommandsUpdated();
}

// Ids 15000 to 15199 go straight to the active book, with no refresh afterwards. Other book
// commands also go to the active book, then the title and states are refreshed, since the command
// may have changed the book. Every other id, known or not, goes to the command map.
void CMainFrame::ExecuteCommand(int id)
{
    const CommandDef* def = FindCommand(id);
    if (id >= ID_SHORTCUT_FIRST && id <= ID_SHORTCUT_LAST) {
        if (CBookWindow* book = ActiveBookWindow())
            book->OnCommand(id);
        return;
    }
    if (def && def->owner == CommandOwner::Book) {
        if (CBookWindow* book = ActiveBookWindow())
            book->OnCommand(id);
        UpdateTitle();
        UpdateCommands();
        return;
    }
    commands_.Run(id);
    UpdateCommands();
}

void CMainFrame::AddFrameCommands()
{
    // Enabled only while at least one book window is open; never checked.
    const auto withBooks = [this] { return CommandState {!BookWindows().empty(), false}; };
    // Turns a sub-window member function into a command that acts on the active sub-window, if
    // there is one.
    const auto onActiveBook = [this](void (QMdiSubWindow::*act)()) {
        return [this, act] {
            if (QMdiSubWindow* sub = mdi_->activeSubWindow())
                (sub->*act)();
        };
    };
    for (int id : kViewCommands)
        commands_.Add(
            id,
            [this, id] {
                if (QToolBar* bar = ToolBar(id)) {
                    // Toggles the bar, then arranges the rows again, because the rows' widths have
                    // changed.
                    bar->setVisible(bar->isHidden());
                    ArrangeToolBars();
                }
            },
            [this, id] {
                return CommandState {true, ToolBar(id) && !ToolBar(id)->isHidden()};
            });
    commands_.Add(
        ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); },
        [this] {
            return CommandState {true, !statusBar()->isHidden()};
        });
    commands_.Add(ID_BOOK_MINIMIZE, onActiveBook(&QMdiSubWindow::showMinimized), withBooks);
    commands_.Add(ID_BOOK_RESTORE, onActiveBook(&QMdiSubWindow::showNormal), withBooks);
    commands_.Add(
        ID_FILE_CLOSE,
        [this] {
            if (QMdiSubWindow* sub = mdi_->activeSubWindow())
                sub->close();
        },
        withBooks);
    commands_.Add(
        ID_WINDOW_CASCADE, [this] { mdi_->cascadeSubWindows(); }, withBooks);
    commands_.Add(
        ID_WINDOW_TILE_HORZ, [this] { mdi_->tileSubWindows(); }, withBooks);
    commands_.Add(
        ID_WINDOW_ARRANGE,
        [this] {
            // Minimizing a minimized sub-window again moves its icon back into line with the
            // others.
            for (QMdiSubWindow* sub : mdi_->subWindowList())
                if (sub->isMinimized())
                    sub->showMinimized(); // lines the icons up again
        },
        withBooks);
    commands_.Add(ID_ESCAPE, [this] { HandleEscape(); });
    commands_.Add(ID_OPEN_BROWSER, [this] { ShowBrowser(); });
    commands_.Add(ID_APP_EXIT, [this] { RequestExit(); });
    // The old icon is hidden and destroyed before the new one is made. The tray menu belongs to
    // the frame and is reused.
    commands_.Add(ID_RECREATE_TRAY_ICON, [this] {
        if (tray_) {
            tray_->hide();
            tray_.reset();
        }
        tray_ = std::make_unique<platform::CTrayIcon>(Icon("tray"), QStr(IDS_APP_PRODUCT), trayMenu_);
        connect(tray_.get(), &platform::CTrayIcon::LeftClicked, this, &CMainFrame::ToggleFromTray);
        tray_->show();
    });
    // The application's commands share this map, so ExecuteCommand and UpdateCommands treat them
    // like the frame's.
    app_.AddCommands(commands_);
}

// Wraps the book in a sub-window, shows it maximized and makes it active. Later changes in the
// book refresh the caption and the states. The pointer passed in is returned.
CBookWindow* CMainFrame::AddBookWindow(CBookWindow* window)
{
    auto* sub = new CBookSubWindow(*this, window);
    mdi_->addSubWindow(sub);
    connect(window, &CBookWindow::StateChanged, this, [this] {
        UpdateTitle();
        UpdateCommands();
    });
    sub->showMaximized();
    mdi_->setActiveSubWindow(sub);
    UpdateMenuBar();
    UpdateTitle();
    UpdateCommands();
    return window;
}

QString CMainFrame::SearchBarText() const
{
    const auto* edit = findChild<QLineEdit*>(QStringLiteral("cmd%1").arg(ID_SEARCH_TEXT));
    return edit ? edit->text() : QString();
}

// While the main window is hidden or inactive the area reports no active window. The loop then
// keeps the last unclosed entry in stacking order, which is the window on top.
CBookWindow* CMainFrame::ActiveBookWindow() const
{
    QMdiSubWindow* sub = mdi_->activeSubWindow();
    if (!sub || sub->property(kClosedProperty).toBool()) {
        // The area has no active window while the main window is hidden or
        // inactive; the one on top is the active book then.
        sub = nullptr;
        for (QMdiSubWindow* candidate : mdi_->subWindowList(QMdiArea::StackingOrder))
            if (!candidate->property(kClosedProperty).toBool())
                sub = candidate;
    }
    return sub ? qobject_cast<CBookWindow*>(sub->widget()) : nullptr;
}

std::vector<CBookWindow*> CMainFrame::BookWindows() const
{
    std::vector<CBookWindow*> books;
    for (QMdiSubWindow* sub : mdi_->subWindowList(QMdiArea::CreationOrder))
        if (!sub->property(kClosedProperty).toBool())
            if (auto* book = qobject_cast<CBookWindow*>(sub->widget()))
                books.push_back(book);
    return books;
}

// Canonical paths let two spellings of one file match. A missing file has an empty canonical path
// and matches nothing, and a never-saved book has no path and is never found.
CBookWindow* CMainFrame::FindBookWindow(const std::string& path) const
{
    const QString wanted = QFileInfo(PathToQ(path)).canonicalFilePath();
    if (wanted.isEmpty())
        return nullptr;
    for (CBookWindow* book : BookWindows()) {
        const std::string& own = book->Document().PathName();
        if (!own.empty() && QFileInfo(PathToQ(own)).canonicalFilePath() == wanted)
            return book;
    }
    return nullptr;
}

void CMainFrame::ActivateBookWindow(CBookWindow* window)
{
    for (QMdiSubWindow* sub : mdi_->subWindowList())
        if (sub->widget() == window)
            mdi_->setActiveSubWindow(sub);
}

// Goes through the windows in reverse stacking order, from the top one down. The first refusal
// stops the loop, leaves the rest open and returns false.
bool CMainFrame::CloseAllBooks()
{
    // The window on top first, as the user sees them.
    QList<QMdiSubWindow*> subs = mdi_->subWindowList(QMdiArea::StackingOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
        if (!(*it)->property(kClosedProperty).toBool() && !(*it)->close())
            return false;
    }
    return true;
}

// A group clipboard that points into this document is cleared, since the document goes away with
// its window. The path, empty for a never-saved book, becomes the last document. The refresh waits
// until the area has dropped the deleted window.
void CMainFrame::OnBookWindowClosed(CBookWindow* window)
{
    const CCorvaneDoc& doc = window->Document();
    if (context_.groupClipboard.doc == &doc)
        context_.groupClipboard = {};
    app_.OnDocumentClosed(doc.PathName());
    // The area forgets the window once it is deleted; update then.
    QTimer::singleShot(0, this, [this] {
        UpdateMenuBar();
        UpdateTitle();
        UpdateCommands();
    });
}

void CMainFrame::SetStatusText(const std::string& text)
{
    message_->setText(ToQ(text));
}

// The value is clamped to 0..100. repaint draws it at once, so the bar moves while a load runs on
// this thread without returning to the event loop.
void CMainFrame::SetProgress(int percent)
{
    progress_->setValue(std::clamp(percent, 0, 100));
    progress_->repaint();
}

// Only styles 1 to 6 count; anything else, such as 9, becomes 0. Style 0 returns early only while
// no picture has ever been applied. After that, 0 puts the window's palette back on every band and
// turns off background filling.
void CMainFrame::ApplyPanelStyle(int style)
{
    panelStyle_ = (style >= 1 && style <= 6) ? style : 0;
    if (panelStyle_ == 0 && !panelPalettesSet_)
        return; // the bars have the window's own palette already
    panelPalettesSet_ = true;
    std::vector<QWidget*> bands {menuBar()};
    for (const auto& [id, bar] : toolBars_)
        bands.push_back(bar);
    // The picture is laid over the window colour first: a brush with
    // transparent pixels would leave them to whatever was under the bar.
    QPixmap picture;
    if (panelStyle_ != 0) {
        const QPixmap drawn = PanelIcon(panelStyle_).pixmap(QSize(64, 64));
        picture = QPixmap(drawn.size().isEmpty() ? QSize(64, 64) : drawn.size());
        picture.fill(palette().color(QPalette::Window));
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, drawn);
    }
    for (QWidget* band : bands) {
        QPalette pal = palette();
        if (panelStyle_ != 0) {
            // Styles that shade the bars derive their colours from the
            // brush's colour, which for a picture brush is black unless set.
            pal.setBrush(QPalette::Window,
                         QBrush(picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2), picture));
            pal.setBrush(QPalette::Button, pal.brush(QPalette::Window));
        }
        band->setPalette(pal);
        band->setAutoFillBackground(panelStyle_ != 0);
        band->update();
    }
}

// The guard stops a second run from the state changes this causes. The active book is saved first
// if saveAtMin is set, then the settings are written, and only then is the window hidden in the
// tray or minimized.
void CMainFrame::MinimizeSteps()
{
    if (inMinimizeSteps_)
        return;
    inMinimizeSteps_ = true;
    if (app_.settings.saveAtMin) {
        if (CBookWindow* book = ActiveBookWindow())
            book->OnCommand(ID_SAVE_DOC);
    }
    app_.SaveSettings();
    if (app_.settings.minimizeToTray && TrayAvailable()) {
        // Hidden in the state it is to come back in (a minimized window
        // has forgotten that it was maximized).
        if (isMinimized())
            setWindowState(restoreMaximized_ ? Qt::WindowMaximized : Qt::WindowNoState);
        hide();
    } else if (!isMinimized()) {
        showMinimized();
    }
    inMinimizeSteps_ = false;
    UpdateTitle();
}

// An active book uses Escape first to cancel an edit. Only if nothing was cancelled can it hide
// the window.
void CMainFrame::HandleEscape()
{
    if (CBookWindow* book = ActiveBookWindow()) {
        if (book->CancelEditing())
            return;
    }
    if (app_.settings.hideOnEsc)
        MinimizeSteps();
}

// With no active book, the last document is cleared; otherwise each book closed here records its
// path, and the last one closed is kept. If a book refuses to close, exiting stops. exitRequested_
// lets closeEvent accept the close.
void CMainFrame::RequestExit()
{
    // While the window is hidden the book on top still counts as active.
    if (!ActiveBookWindow())
        app_.settings.lastDoc.clear();
    if (!CloseAllBooks())
        return;
    exitRequested_ = true;
    close();
    QCoreApplication::quit();
}

// A visible window that is not minimized is hidden; otherwise it is brought back.
void CMainFrame::ToggleFromTray()
{
    if (isVisible() && !isMinimized())
        hide();
    else
        ShowFromTray();
}

void CMainFrame::ShowFromTray()
{
    // Back as it was before it went: maximized, or at its own place.
    if (restoreMaximized_) {
        showMaximized();
    } else {
        if (isMinimized())
            setWindowState(windowState() & ~Qt::WindowMinimized);
        show();
    }
    raise();
    activateWindow();
}

// The close box never closes the window directly. Unless an exit is already under way, it either
// minimizes or asks to exit, and the latter can be refused by a book.
void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (exitRequested_) {
        event->accept();
        return;
    }
    event->ignore();
    if (app_.settings.closeAsMin)
        MinimizeSteps();
    else
        RequestExit();
}

// restoreMaximized_ is recorded only while the window is visible and not minimized, so it keeps
// the state from before a minimize. A minimize from outside MinimizeSteps runs those steps after
// the state change has finished.
void CMainFrame::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isVisible() && !isMinimized())
        restoreMaximized_ = isMaximized();
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !inMinimizeSteps_ && !exitRequested_) {
        // The minimize box: the same steps, once the state change is over.
        QTimer::singleShot(0, this, &CMainFrame::AfterMinimize);
    }
}

// The state is checked again, because the window may have been restored or hidden before the timer
// fired.
void CMainFrame::AfterMinimize()
{
    if (isMinimized() && isVisible())
        MinimizeSteps();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Only local files are kept. Their paths are copied into the deferred call, so the dropped data is
// not needed once the drop is over.
void CMainFrame::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    std::vector<std::string> paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.push_back(PathFromQ(url.toLocalFile()));
    // Opened after the drop has finished: opening may ask questions.
    QTimer::singleShot(0, this, [this, paths] {
        for (const std::string& path : paths)
            app_.OpenDocumentFile(path);
    });
}

} // namespace corvane::app
