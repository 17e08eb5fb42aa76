/*
 * Plays a sound file once on a worker thread, and beeps instead when it cannot. MakeJob runs on
 * the thread that starts the sound. It finds the file and checks for a sound output; when either
 * is missing, it reports the result at once. Otherwise it returns a job that plays the file with
 * PlayOnce on the worker. The worker posts its result to the application object, so Report, and
 * with it onResult and any beep, runs on the thread of the Qt event loop. The beep goes through a
 * handler that can be replaced.
 */
#include "platform/gui/sound.h"

#include "platform/gui/qtext.h"
#include "platform/gui/shell.h"

#include <QApplication>
#include <QAudioDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace corvane::platform {
namespace {

// A function-local static, so the handler exists on first use by Beep or SetBeepHandler whatever
// the order of static initialisation.
std::function<void()>& BeepHandler()
{
    static std::function<void()> handler;
    return handler;
}

// No sound of ours is this long; a player that never says it has finished
// does not keep its thread for ever.
constexpr int kLongestSoundMs = 30000;

// Plays the file on the calling thread (a worker) and returns when it has
// ended, failed, or the stop flag was set.
SoundResult PlayOnce(const QUrl& url, const std::atomic<bool>& stop)
{
    QEventLoop loop;
    QSoundEffect effect;
    bool started = false;
    bool failed = false;
    // Playing starts the first time the status reaches Ready, and started keeps a later Ready from
    // replaying. An Error status sets failed and ends the wait.
    const auto follow = [&] {
        if (effect.status() == QSoundEffect::Error) {
            failed = true;
            loop.quit();
        } else if (effect.status() == QSoundEffect::Ready && !started) {
            started = true;
            effect.play();
        }
    };
    QObject::connect(&effect, &QSoundEffect::statusChanged, &loop, follow);
    QObject::connect(&effect, &QSoundEffect::playingChanged, &loop, [&] {
        if (started && !effect.isPlaying())
            loop.quit();
    });
    QTimer poll;
    poll.setInterval(25);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (stop.load(std::memory_order_acquire))
            loop.quit();
    });
    QTimer::singleShot(kLongestSoundMs, &loop, &QEventLoop::quit);
    effect.setSource(url);
    follow(); // a source may be ready at once
    poll.start();
    if (!failed && !stop.load(std::memory_order_acquire))
        loop.exec();
    effect.stop();
    // Failed also covers a sound that never reached Ready before the stop flag or the 30-second
    // limit ended the loop.
    return failed || !started ? SoundResult::Failed : SoundResult::Played;
}

void Report(const std::function<void(SoundResult)>& onResult, SoundResult result)
{
    if (result != SoundResult::Played && result != SoundResult::Stopped)
        Beep();
    if (onResult)
        onResult(result);
}

} // namespace

std::string FindSoundFile(const std::string& name)
{
    if (name.empty())
        return {};
    const bool hasFolder = name.find('/') != std::string::npos;
    // For "alert.wav" the path is ProgramFolder() + "/alert.wav". A name such as
    // "sounds/alert.wav" contains a slash and is used as it stands. Any result that is not a
    // readable file gives an empty string.
    const std::string path = hasFolder ? name : ProgramFolder() + "/" + name;
    const QFileInfo info(app::PathToQ(path));
    return info.isFile() && info.isReadable() ? path : std::string();
}

bool HasSoundOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

void Beep()
{
    if (BeepHandler())
        BeepHandler()();
    else
        QApplication::beep();
}

void SetBeepHandler(std::function<void()> handler)
{
    BeepHandler() = std::move(handler);
}

CPlaySoundThread::~CPlaySoundThread()
{
    Stop(true);
}

CWorkerThread::Job CPlaySoundThread::MakeJob()
{
    // onResult is copied now, so a later change to it does not reach a job already made.
    const auto report = onResult;
    const std::string path = FindSoundFile(file_);
    SoundResult early = SoundResult::Played;
    if (path.empty())
        early = SoundResult::FileMissing;
    else if (!HasSoundOutput())
        early = SoundResult::NoDevice;
    if (early != SoundResult::Played) {
        // Reported directly on the calling thread, before any worker runs.
        Report(report, early);
        return {};
    }
    const QUrl url = QUrl::fromLocalFile(app::PathToQ(path));
    return [url, report](const std::atomic<bool>& stop) {
        const SoundResult result = PlayOnce(url, stop);
        // A sound cut off by Stop is no failure worth a beep.
        const SoundResult reported = stop.load(std::memory_order_acquire) ? SoundResult::Stopped : result;
        // A queued call to the application object runs Report on that object's thread. report and
        // reported are captured by value, so this object may be gone by then. Without an
        // application instance nothing is reported.
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [report, reported] { Report(report, reported); }, Qt::QueuedConnection);
    };
}

} // namespace corvane::platform
