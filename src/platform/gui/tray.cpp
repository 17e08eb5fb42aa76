/*
 * Provides the tray icon, which turns a left click into LeftClicked, and a watcher thread that
 * posts OnTrayWatchTick to a target object once a second. Start and Stop run on the owner's
 * thread. The worker uses only the Shared block whose shared_ptr it holds, so a thread that Stop
 * detached keeps its state alive after the watcher object is gone.
 */
#include "platform/gui/tray.h"

#include <QMenu>
#include <QMetaObject>

#include <chrono>

namespace corvane::platform {

CTrayIcon::CTrayIcon(const QIcon& icon, const QString& toolTip, QMenu* menu, QObject* parent)
    : QSystemTrayIcon(icon, parent)
{
    setToolTip(toolTip);
    setContextMenu(menu);
    connect(this, &QSystemTrayIcon::activated, this, [this](ActivationReason reason) {
        if (reason == Trigger)
            emit LeftClicked();
    });
}

CTrayWatchThread::CTrayWatchThread(QObject* target) : target_(target), shared_(std::make_shared<Shared>()) {}

CTrayWatchThread::~CTrayWatchThread()
{
    Stop(true);
}

bool CTrayWatchThread::Start()
{
    if (thread_.joinable())
        return true;
    try {
        // Each run has its own state: a thread left running by Stop keeps
        // the old one.
        shared_ = std::make_shared<Shared>();
        shared_->target = target_;
        thread_ = std::thread(&CTrayWatchThread::Run, shared_);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CTrayWatchThread::Stop(bool wait)
{
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->stop = true;
        // target is cleared under the lock. Run reads target only while holding the same lock, so
        // no tick is posted once Stop has returned.
        shared_->target = nullptr;
    }
    shared_->wake.notify_all();
    if (!thread_.joinable())
        return;
    if (wait) {
        std::unique_lock<std::mutex> guard(shared_->lock);
        shared_->wake.wait_for(guard, std::chrono::milliseconds(250), [this] { return shared_->finished.load(); });
    }
    // A thread not finished within the wait is detached instead of joined, so Stop never blocks
    // for more than 250 ms.
    if (shared_->finished)
        thread_.join();
    else
        thread_.detach();
}

void CTrayWatchThread::Run(std::shared_ptr<Shared> shared)
{
    std::unique_lock<std::mutex> guard(shared->lock);
    // wait_for returns false only when the one-second timeout passes with stop unset; that is when
    // a tick is posted.
    while (!shared->wake.wait_for(guard, std::chrono::seconds(1), [&] { return shared->stop.load(); })) {
        if (shared->target)
            QMetaObject::invokeMethod(shared->target, "OnTrayWatchTick", Qt::QueuedConnection);
    }
    shared->finished = true;
    guard.unlock();
    shared->wake.notify_all();
}

} // namespace corvane::platform
