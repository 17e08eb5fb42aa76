/*
 * Resolves help topics to page files beside the program and opens them: through a test hook when
 * set, else the viewer given to SetHelpViewer, else the desktop's handler. A topic is stored as a
 * widget property, which CurrentHelpTopic looks for up the parent chain before falling back to the
 * application's topic. An application-wide event filter turns F1 into that lookup.
 */
#include "app/common/help.h"

#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/main/corvaneapp.h"
#include "base/strings.h"
#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QVariant>
#include <QWidget>

namespace corvane::app {

namespace {

constexpr const char* kTopicProperty = "corvaneHelpTopic";

// A function-local static, so the viewer exists before first use; it stays empty until
// SetHelpViewer is called.
std::function<void(const std::string&)>& Viewer()
{
    static std::function<void(const std::string&)> viewer;
    return viewer;
}

// F1 pressed in any window of the program: the shortcut of the help menu
// (which opens the contents) gives way, and the key opens the topic of the
// window it was pressed in.
class CHelpKeyFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || !watched->isWidgetType())
            return false;
        // Accepting ShortcutOverride keeps the help menu's F1 shortcut from firing, so the key
        // then arrives as a KeyPress and is handled below.
        if (event->type() == QEvent::ShortcutOverride) {
            key->accept(); // the key comes as a key press instead
            return true;
        }
        // Auto-repeats are swallowed without opening the page again, so holding F1 opens it once.
        if (!key->isAutoRepeat())
            ShowHelp(CurrentHelpTopic(static_cast<QWidget*>(watched)));
        return true;
    }
};

} // namespace

std::string HelpPagePath(const std::string& topic)
{
    return platform::ProgramFolder() + "/help/" + (topic.empty() ? std::string("index.htm") : topic);
}

void SetHelpViewer(std::function<void(const std::string& pagePath)> viewer)
{
    Viewer() = std::move(viewer);
}

void SetHelpTopic(QWidget* dialog, const std::string& topic)
{
    if (dialog)
        dialog->setProperty(kTopicProperty, QString::fromStdString(topic));
}

std::string CurrentHelpTopic(QWidget* widget)
{
    QWidget* start = widget ? widget : QApplication::focusWidget();
    QWidget* modal = QApplication::activeModalWidget();
    // With no widget given, an open modal dialog wins over a focus widget outside it, such as
    // focus left in the main window behind the dialog.
    if (!widget && modal && (!start || !modal->isAncestorOf(start)))
        start = modal;
    if (!start)
        start = QApplication::activeWindow();
    for (QWidget* w = start; w; w = w->parentWidget()) {
        const QVariant topic = w->property(kTopicProperty);
        if (topic.isValid())
            return topic.toString().toStdString();
    }
    if (const CCorvaneApp* app = CCorvaneApp::Instance())
        return app->helpTopic;
    return {};
}

void InstallHelpKey()
{
    static CHelpKeyFilter* filter = nullptr;
    // The static pointer makes later calls return early; with no application there is nothing to
    // install the filter on.
    if (filter || !qApp)
        return;
    filter = new CHelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

void ShowHelp(const std::string& topic)
{
    if (Hooks().help) {
        Hooks().help(topic);
        return;
    }
    const std::string page = HelpPagePath(topic);
    // A missing page file gives an error message rather than reaching the viewer.
    if (!QFileInfo(PathToQ(page)).isFile()) {
        ShowMessage(IDS_HELP_MISSING, MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    if (Viewer())
        Viewer()(page);
    else
        platform::OpenLink(page);
}

} // namespace corvane::app
