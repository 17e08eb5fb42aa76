// One first opening of the built-in browser in a fresh process, as the
// program does it on its first use: the browser module loaded, the window
// made and shown, until its start page has loaded. Then the window hidden,
// shown again and sent to the start page once more. Prints the two figures
// in milliseconds ("first second"); exit code 1 when a page did not load.
#include "web/browserloader.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

// Waits for the view's loadFinished; the engine's headers are not used
// here, so that its libraries load with the module, as in the program.
class LoadWaiter : public QObject {
    Q_OBJECT
public:
    bool Wait(QObject* view)
    {
        done_ = ok_ = false;
        connect(view, SIGNAL(loadFinished(bool)), this, SLOT(Finished(bool)));
        QTimer::singleShot(60000, this, [this] { done_ = true; });
        while (!done_)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        disconnect(view, nullptr, this, nullptr);
        return ok_;
    }
private slots:
    void Finished(bool ok)
    {
        done_ = true;
        ok_ = ok;
    }

private:
    bool done_ = false;
    bool ok_ = false;
};

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QElapsedTimer timer;
    timer.start();
    corvane::web::IBrowserWindow* browser =
        corvane::web::CreateBrowserWindow(nullptr, QStringLiteral("Corvane - browser"));
    if (!browser)
        return 1;
    browser->ShowBrowser();
    QObject* view = browser->Window()->findChild<QObject*>(QStringLiteral("Browser"));
    LoadWaiter waiter;
    if (!view || !waiter.Wait(view))
        return 1;
    const double first = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    browser->Window()->hide();
    QApplication::processEvents();
    timer.restart();
    browser->ShowBrowser();
    browser->Navigate(QStringLiteral("qrc:/web/start.htm?again"));
    if (!waiter.Wait(view))
        return 1;
    const double second = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("%.1f %.1f\n", first, second);
    delete browser->Window();
    return 0;
}

#include "browser_once.moc"
