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

CTrayWatchThread::CTrayWatchThread(QObject* target) : target_(target), shared_(std::make_shared<Shared>())
{
}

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
    shared_->stop = true;
    {
        std::lock_guard<std::mutex> guard(shared_->lock);
        shared_->target = nullptr;
    }
    if (!thread_.joinable())
        return;
    if (wait) {
        for (int i = 0; i < 10 && !shared_->finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (shared_->finished)
        thread_.join();
    else
        thread_.detach();
}

void CTrayWatchThread::Run(std::shared_ptr<Shared> shared)
{
    using namespace std::chrono;
    while (!shared->stop) {
        for (int i = 0; i < 40 && !shared->stop; ++i)
            std::this_thread::sleep_for(milliseconds(25));
        if (shared->stop)
            break;
        std::lock_guard<std::mutex> guard(shared->lock);
        if (shared->target)
            QMetaObject::invokeMethod(shared->target, "OnTrayWatchTick", Qt::QueuedConnection);
    }
    shared->finished = true;
}

} // namespace corvane::platform
