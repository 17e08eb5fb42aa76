#include "platform/core/workerthread.h"

#include <chrono>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace corvane::platform {

CWorkerThread::~CWorkerThread()
{
    Stop(true);
}

bool CWorkerThread::Start()
{
    if (thread_.joinable())
        return false;
    Job job = MakeJob();
    auto shared = std::make_shared<Shared>();
    shared_ = shared;
    thread_ = std::thread([shared, job = std::move(job)]() {
        try {
            if (job)
                job(shared->stop);
        } catch (...) {
            // A job reports its own failures; nothing may escape a thread.
        }
        shared->done.store(true, std::memory_order_release);
    });
    return true;
}

void CWorkerThread::Stop(bool wait)
{
    if (!thread_.joinable())
        return;
    shared_->stop.store(true, std::memory_order_release);
    if (wait) {
        for (int i = 0; i < 10 && !shared_->done.load(std::memory_order_acquire); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    if (shared_->done.load(std::memory_order_acquire))
        thread_.join();
    else
        thread_.detach(); // it keeps its own share of the state and its job
}

void LowerCurrentThreadPriority()
{
#if defined(__linux__)
    // On Linux the nice value belongs to the thread named by its id.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    (void)::setpriority(PRIO_PROCESS, tid, 10);
#endif
}

} // namespace corvane::platform
