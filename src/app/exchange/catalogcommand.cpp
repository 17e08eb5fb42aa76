#include "app/exchange/catalogcommand.h"

#include "app/book/bookcontext.h"
#include "app/book/contentsview.h"
#include "app/book/corvaneframe.h"
#include "app/book/corvaneview.h"
#include "app/common/messages.h"
#include "app/common/testhooks.h"
#include "app/exchange/catalogwizard.h"
#include "app/main/commands.h"
#include "app/main/corvaneapp.h"
#include "app/main/mainframe.h"
#include "base/strings.h"
#include "base/text.h"
#include "platform/core/folders.h"
#include "platform/core/workerthread.h"
#include "platform/gui/qtext.h"

#include <QElapsedTimer>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace corvane::app {

// What the worker hands to the user-interface thread.
struct CatalogChannel {
    std::mutex mutex;
    std::condition_variable space; // the worker waits here while the queue is full
    std::deque<CatalogStep> steps;
    int folders = 0; // folders begun so far
    std::string folder; // the last of them, as on the disk
    bool done = false;
    std::atomic<bool> stop {false};

    void RequestStop()
    {
        stop.store(true);
        {
            // Taken so that a worker between its look at the flag and its
            // wait cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(mutex);
        }
        space.notify_all();
    }
};

namespace {

// Steps waiting at most: the worker pauses when the book falls behind.
constexpr size_t kQueueLimit = 256;
// Steps added in one turn of the event loop at most, and for how long; the
// turns come far enough apart for the windows to repaint and take input in
// between (the views also lay out what was added after each turn).
constexpr size_t kStepsPerTurn = 200;
constexpr int kMillisecondsPerTurn = 12;
constexpr int kMillisecondsBetweenTurns = 30;
// Steps taken from the worker under one lock.
constexpr size_t kStepsPerTake = 16;

} // namespace

class CCatalogThread : public platform::CWorkerThread {
public:
    CCatalogThread(std::shared_ptr<CatalogChannel> channel, std::string folder, CatalogOptions options)
        : channel_(std::move(channel)), folder_(std::move(folder)), options_(std::move(options))
    {
    }

protected:
    Job MakeJob() override
    {
        return [channel = channel_, folder = folder_, options = options_](const std::atomic<bool>& stop) {
            // A scan of a large disk must not take the processor from the
            // windows (ours and the desktop's) while it runs.
            platform::LowerCurrentThreadPriority();
            const auto progress = [&](int count, const std::string& path) {
                std::lock_guard<std::mutex> lock(channel->mutex);
                channel->folders = count;
                channel->folder = path;
                return !stop.load() && !channel->stop.load();
            };
            const auto sink = [&](CatalogStep&& step) {
                std::unique_lock<std::mutex> lock(channel->mutex);
                // After a stop every step still goes through: the folders
                // left open are closed, with what they had.
                channel->space.wait(lock, [&] { return channel->steps.size() < kQueueLimit || channel->stop.load(); });
                channel->steps.push_back(std::move(step));
            };
            ReadCatalogFolder(folder, options, progress, sink, &channel->stop);
            std::lock_guard<std::mutex> lock(channel->mutex);
            channel->done = true;
        };
    }

private:
    std::shared_ptr<CatalogChannel> channel_;
    std::string folder_;
    CatalogOptions options_;
};

CCatalogCommand::CCatalogCommand(CCorvaneFrame& frame) : frame_(frame), timer_(new QTimer(this))
{
    timer_->setInterval(kMillisecondsBetweenTurns);
    connect(timer_, &QTimer::timeout, this, &CCatalogCommand::Tick);
}

CCatalogCommand::~CCatalogCommand()
{
    if (channel_)
        channel_->RequestStop();
    thread_.reset(); // waits a moment, then lets the worker finish alone
    merger_.reset();
    ShowStopButton(false);
}

std::string& CCatalogCommand::RememberedFolder()
{
    static std::string folder;
    return folder;
}

void CCatalogCommand::AddCommand(CommandMap& commands)
{
    commands.Add(
        ID_FILE_CATALOGUE, [this] { Run(); }, [this] { return State(); });
}

CommandState CCatalogCommand::State() const
{
    return CommandState {!running_ && CanImportInto(frame_.SelectedGroup()), false};
}

void CCatalogCommand::Run()
{
    BookGroup* group = frame_.SelectedGroup();
    if (running_ || !CanImportInto(group))
        return;
    AppSettings& settings = frame_.Context().settings;
    settings.addExt = NormaliseExtensionList(settings.addExt);

    CReadCatalogWizard wizard(DialogParent());
    wizard.SetValues(RememberedFolder(), settings.addExt, settings.addDescription, settings.addDescr != 0);
    if (Hooks().catalogWizard) {
        wizard.restart();
        Hooks().catalogWizard(wizard);
    } else {
        wizard.exec();
    }
    if (wizard.result() != QDialog::Accepted)
        return;

    const std::string folder = wizard.Folder();
    if (folder.empty() || !platform::IsDirectory(folder)) {
        ShowMessage(Format(Str(IDS_CATALOG_NOT_FOUND), SystemTextToCp1251(folder)), MsgButtons::Ok, MsgIcon::Error);
        return;
    }
    settings.addExt = NormaliseExtensionList(wizard.Extensions());
    settings.addDescription = wizard.Descriptions();
    settings.addDescr = wizard.AddDescriptions() ? 1 : 0;
    RememberedFolder() = folder;

    CatalogOptions options;
    options.extensions = settings.addExt;
    options.descriptions = settings.addDescription;
    options.addDescriptions = settings.addDescr != 0;
    StartScan(group, folder, options);
}

bool CCatalogCommand::StartScan(BookGroup* group, const std::string& folder, const CatalogOptions& options)
{
    if (running_ || !CanImportInto(group))
        return false;
    group_ = group;
    result_ = CatalogResult {};
    shownFolders_ = 0;
    channel_ = std::make_shared<CatalogChannel>();
    merger_ = std::make_unique<CatalogMerger>(*frame_.Doc(), group);
    thread_ = std::make_unique<CCatalogThread>(channel_, folder, options);
    running_ = true;
    frame_.Context().ShowStatus(ToQ(CatalogStatusText(folder)));
    frame_.Context().ShowProgress(0);
    ShowStopButton(true);
    thread_->Start();
    timer_->start();
    emit frame_.StateChanged(); // the command is disabled while the scan runs
    frame_.CommandsUpdated();
    return true;
}

bool CCatalogCommand::Stop()
{
    if (!running_)
        return false;
    channel_->RequestStop();
    return true;
}

void CCatalogCommand::Finish()
{
    if (!running_)
        return;
    channel_->RequestStop();
    // The worker leaves the folders it has open and ends; should the disk
    // keep it waiting, the book keeps what came so far.
    QElapsedTimer waited;
    waited.start();
    while (!Drain(true) && waited.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Done();
}

bool CCatalogCommand::Drain(bool all)
{
    QElapsedTimer turn;
    turn.start();
    size_t applied = 0;
    bool done = false;
    int folders = 0;
    std::string folder;
    for (;;) {
        std::deque<CatalogStep> taken;
        {
            std::lock_guard<std::mutex> lock(channel_->mutex);
            const size_t n = std::min<size_t>(channel_->steps.size(), kStepsPerTake);
            for (size_t i = 0; i < n; ++i) {
                taken.push_back(std::move(channel_->steps.front()));
                channel_->steps.pop_front();
            }
            done = channel_->done && channel_->steps.empty();
            folders = channel_->folders;
            folder = channel_->folder;
        }
        channel_->space.notify_all();
        for (CatalogStep& step : taken)
            if (!merger_->Apply(std::move(step)))
                channel_->RequestStop(); // the group went: nothing more can be added
        applied += taken.size();
        if (taken.empty() || done)
            break;
        if (!all && (applied >= kStepsPerTurn || turn.elapsed() >= kMillisecondsPerTurn))
            break;
    }
    if (folders != shownFolders_ && !all) {
        shownFolders_ = folders;
        frame_.Context().ShowStatus(ToQ(CatalogStatusText(folder)));
        frame_.Context().ShowProgress(CatalogProgressPosition(folders) * 10);
        emit progressShown(folders);
    }
    if (folders > 0)
        result_.folders = static_cast<size_t>(folders);
    return done;
}

void CCatalogCommand::Tick()
{
    if (running_ && Drain(false))
        Done();
}

void CCatalogCommand::Done()
{
    if (!running_)
        return;
    timer_->stop();
    running_ = false;
    const bool lost = merger_->Lost();
    const CatalogResult& counts = merger_->Counts();
    result_.stopped = channel_->stop.load();
    result_.groupsAdded = counts.groupsAdded;
    result_.filesAdded = counts.filesAdded;
    result_.notesAdded = counts.notesAdded;
    result_.foldersMerged = counts.foldersMerged;
    result_.message() = CatalogNote(result_);
    merger_.reset();
    channel_->RequestStop();
    thread_.reset();
    channel_.reset();
    ShowStopButton(false);

    if (!lost) {
        frame_.Tree()->expand(frame_.Tree()->Model()->IndexOf(group_));
        if (frame_.Contents()->ShownGroup() == group_)
            frame_.Contents()->ShowGroup(group_, CContentsView::kFirstRow);
    }
    group_ = nullptr;
    emit frame_.StateChanged();
    frame_.CommandsUpdated();
    frame_.Context().ShowStatus(QString());
    frame_.Context().ShowProgress(0);
    if (lost)
        ShowMessage(Cp("Создание каталога прервано: группа, в которую он записывался, удалена из книги."),
                    MsgButtons::Ok, MsgIcon::Warning);
    else if (!result_.message().empty())
        ShowMessage(result_.message(), MsgButtons::Ok, MsgIcon::Information);
    emit finished();
}

void CCatalogCommand::ShowStopButton(bool show)
{
    if (!show) {
        delete stopButton_;
        stopButton_ = nullptr;
        return;
    }
    CCorvaneApp* app = CCorvaneApp::Instance();
    CMainFrame* main = app ? app->MainFrame() : nullptr;
    if (!main || stopButton_)
        return;
    stopButton_ = new QToolButton(main->statusBar());
    stopButton_->setObjectName(QStringLiteral("stopCatalogue"));
    stopButton_->setText(QString::fromUtf8("Остановить"));
    stopButton_->setToolTip(QString::fromUtf8("Остановить создание каталога файлов (Esc)"));
    stopButton_->setAutoRaise(true);
    connect(stopButton_, &QToolButton::clicked, this, [this] { Stop(); });
    main->statusBar()->addPermanentWidget(stopButton_);
}

} // namespace corvane::app
