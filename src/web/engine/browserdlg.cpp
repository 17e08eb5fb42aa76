/*
 * Implements the browser window the module hands to the program, a dialog holding a tool bar, the
 * web view and a status bar, and the exported entry point that makes it. The tool bar actions
 * drive the view's navigation. The view reports back through the back and forward actions passed
 * to it, and through AddToHistory when a load finishes. The address box list is kept in step with
 * history_, most recent first. Closing or cancelling only hides the window, so each later
 * ShowBrowser shows the same object with its page and history.
 */
#include "web/engine/browserdlg.h"

#include "web/engine/webbrowser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

static void InitWebResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this helper; it registers the
    // compiled web resources, the start page among them.
    Q_INIT_RESOURCE(web);
}

namespace corvane::web {

namespace {

constexpr int kAddressWidth = 320;

// Converts this file's UTF-8 literals (button texts and tips) into QString.
QString T(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

QUrl StartPageUrl()
{
    return QUrl(QStringLiteral("qrc:/web/start.htm"));
}

CBrowserDlg::CBrowserDlg(QWidget* parent, const QString& title) : QDialog(parent)
{
    InitWebResources();
    setObjectName(QStringLiteral("BrowserDlg"));
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setModal(false);
    setMinimumSize(684, 500);
    resize(900, 680);

    CreateToolBar();
    // Made after CreateToolBar because the view is given the back and forward actions and enables
    // them as its history allows.
    browser_ = new CWebBrowserMy(*this, back_, forward_, this);
    browser_->setObjectName(QStringLiteral("Browser"));
    browser_->SetHomePage(StartPageUrl());

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("BrowserStatus"));
    status_->setSizeGripEnabled(true);
    // Hovered links then show in this status line, not in the window's status tip.
    browser_->SetStatusFrame(status_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(toolBar_);
    layout->addWidget(browser_, 1);
    layout->addWidget(status_);

    browser_->setFocus();
    browser_->load(StartPageUrl());
}

CBrowserDlg::~CBrowserDlg() = default;

QUrl CBrowserDlg::CurrentUrl() const
{
    return browser_->url();
}

void CBrowserDlg::CreateToolBar()
{
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("BrowserBar"));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* st = style();
    // Each button: its picture, its text (none for the icon-only ones) and
    // its tool tip.
    const auto add = [&](QStyle::StandardPixmap picture, const char* name, const char* text, const char* tip,
                         bool withText) {
        // Every button gets the bar's text-beside-icon style; those asked for without text switch
        // their own button to icon only, while the action keeps its text.
        auto* action = toolBar_->addAction(st->standardIcon(picture), T(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(T(tip));
        if (!withText)
            if (auto* button = qobject_cast<QToolButton*>(toolBar_->widgetForAction(action)))
                button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        return action;
    };
    back_ = add(QStyle::SP_ArrowBack, "Back", "Назад", "Назад", true);
    forward_ = add(QStyle::SP_ArrowForward, "Forward", "Вперед", "Вперед", false);
    stop_ = add(QStyle::SP_BrowserStop, "Stop", "Стоп", "Остановить", true);
    refresh_ = add(QStyle::SP_BrowserReload, "Refresh", "Обновить", "Обновить", false);
    home_ = add(QStyle::SP_DirHomeIcon, "Home", "Домой", "Домой", true);
    // Both stay disabled until the view reports that its history allows them.
    back_->setEnabled(false);
    forward_->setEnabled(false);
    toolBar_->addSeparator();

    address_ = new QComboBox(toolBar_);
    address_->setObjectName(QStringLiteral("Address"));
    address_->setEditable(true);
    // The box inserts nothing itself; only AddToHistory adds entries, so the list and history_
    // keep the same order.
    address_->setInsertPolicy(QComboBox::NoInsert);
    address_->setFont(QApplication::font());
    address_->setMinimumWidth(kAddressWidth);
    address_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    address_->setToolTip(T("Адрес"));
    // Installed on both the line edit and the box, so eventFilter sees the keys whichever of the
    // two has focus.
    address_->lineEdit()->installEventFilter(this);
    address_->installEventFilter(this);
    toolBar_->addWidget(address_);
    toolBar_->addSeparator();
    cancel_ = add(QStyle::SP_DialogCancelButton, "Cancel", "Отмена", "Отмена", true);

    connect(back_, &QAction::triggered, this, [this] { browser_->GoBack(); });
    connect(forward_, &QAction::triggered, this, [this] { browser_->GoForward(); });
    connect(stop_, &QAction::triggered, this, [this] { browser_->Stop(); });
    connect(refresh_, &QAction::triggered, this, [this] { browser_->Refresh(); });
    connect(home_, &QAction::triggered, this, [this] { browser_->GoHome(); });
    // Cancel hides the window through reject rather than closing it.
    connect(cancel_, &QAction::triggered, this, &CBrowserDlg::reject);
    // An address picked from the list is opened like one typed.
    connect(address_, qOverload<int>(&QComboBox::activated), this, [this] { OnAddressEntered(); });
}

void CBrowserDlg::ShowBrowser()
{
    // Over a modal dialog (help asked for from it) the window would be
    // blocked like every other: it becomes modal itself while it is shown.
    QWidget* modal = QApplication::activeModalWidget();
    // Example: help asked for from an open modal dialog gives ApplicationModal; with no modal
    // dialog open, NonModal.
    const Qt::WindowModality wanted = (modal && modal != this) ? Qt::ApplicationModal : Qt::NonModal;
    if (windowModality() != wanted) {
        // A new modality takes effect only when the window is shown, so a visible window is hidden
        // first and shown again below.
        if (isVisible())
            hide();
        setWindowModality(wanted);
    }
    show();
    raise();
    activateWindow();
}

void CBrowserDlg::Navigate(const QString& address)
{
    browser_->Navigate(address);
}

void CBrowserDlg::AddToHistory(const QString& address)
{
    if (address.isEmpty())
        return;
    // A listed address is not added twice: its row is selected. This relies on history_ and the
    // box holding the same entries in the same order.
    const qsizetype at = history_.indexOf(address);
    if (at >= 0) {
        address_->setCurrentIndex(static_cast<int>(at));
        return;
    }
    history_.prepend(address);
    address_->insertItem(0, address);
    address_->setCurrentIndex(0);
}

void CBrowserDlg::OnAddressEntered()
{
    // The trimmed text is what is stored and opened, so " a " and "a" are one entry.
    const QString text = address_->currentText().trimmed();
    if (text.isEmpty()) {
        QApplication::beep();
        return;
    }
    // Selecting the whole text lets the next typing replace it.
    address_->lineEdit()->selectAll();
    AddToHistory(text);
    browser_->setFocus();
    // Focus moves to the view before loading, so keys go to the page.
    browser_->Navigate(text);
}

void CBrowserDlg::reject()
{
    // Stops loading, hides, and drops any modality ShowBrowser set, so the hidden window carries
    // none.
    browser_->Stop();
    hide();
    setWindowModality(Qt::NonModal);
}

void CBrowserDlg::closeEvent(QCloseEvent* event)
{
    // The close box only hides the window: page, history and window stay.
    event->ignore();
    reject();
}

bool CBrowserDlg::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses in the address box are handled here; every other event goes on to QDialog.
    if ((watched == address_ || watched == address_->lineEdit()) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        // Return and Enter are consumed, so the dialog's own key handling does not also act on
        // them.
        case Qt::Key_Enter: OnAddressEntered(); return true;
        // Escape is consumed here, so it moves focus to the page instead of reaching the dialog's
        // reject.
        case Qt::Key_Escape: browser_->setFocus(); return true;
        case Qt::Key_Down:
            // Only a plain Down opens the list; with modifiers it goes on to the combo box's own
            // handling.
            if (key->modifiers() == Qt::NoModifier) {
                address_->showPopup();
                return true;
            }
            break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace corvane::web

// The module's entry point (web/browserwindow.h).
extern "C" Q_DECL_EXPORT corvane::web::IBrowserWindow* corvane_create_browser(QWidget* parent, const QString& title)
{
    // The dialog becomes a Qt child of parent, which owns it.
    return new corvane::web::CBrowserDlg(parent, title);
}
