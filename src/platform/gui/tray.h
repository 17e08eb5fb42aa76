// The notification-area icon and the watch that brings it back when the
// desktop's tray went away and came back (a restarted panel).
#pragma once

#include <QSystemTrayIcon>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class QMenu;

namespace corvane::platform {

class CTrayIcon : public QSystemTrayIcon {
    Q_OBJECT
public:
    CTrayIcon(const QIcon& icon, const QString& toolTip, QMenu* menu, QObject* parent = nullptr);

signals:
    void LeftClicked();
};

// Polls once a second; a stop wakes it at once. The check itself runs on the user-interface thread:
// the thread posts `OnTrayWatchTick` (a slot with no arguments) to its
// target, which compares the tray's availability with what it saw before.
// The thread shares only a stop flag and the target pointer (cleared by
// Stop under a lock) with the user-interface thread.
class CTrayWatchThread {
public:
    explicit CTrayWatchThread(QObject* target);
    ~CTrayWatchThread();
    CTrayWatchThread(const CTrayWatchThread&) = delete;
    CTrayWatchThread& operator=(const CTrayWatchThread&) = delete;

    // Starts the thread unless it runs already. False when it could not.
    bool Start();
    // Sets the stop flag and wakes the thread; with `wait`, waits up to
    // 250 ms for it to end. A thread still running is left to end on its own; it
    // no longer touches the target.
    void Stop(bool wait);
    bool IsRunning() const { return thread_.joinable(); }

private:
    struct Shared {
        std::mutex lock;
        std::condition_variable wake; // stop requested, or the thread finished
        QObject* target = nullptr;
        std::atomic<bool> stop {false};
        std::atomic<bool> finished {false};
    };
    static void Run(std::shared_ptr<Shared> shared);

    QObject* target_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace corvane::platform
