// A worker thread with a stop flag: the base of the program's background
// jobs (backup copies, sounds, the tray watch).
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace corvane::platform {

// Start() runs the job built by MakeJob() on a new thread; Stop() sets the
// stop flag and, when asked to, waits a short while for the thread to end.
//
// A thread is never killed. One that is still running when Stop() gives up
// waiting is left to finish on its own. That is why the job owns everything
// it uses: MakeJob() copies the worker's parameters into the job, and the
// stop flag lives in state shared by the job and the worker, so the job
// never touches the worker object, which may be gone by then.
class CWorkerThread {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    CWorkerThread() = default;
    virtual ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    // Creates the thread unless one is held (a finished thread is still
    // held until Stop). Returns whether a thread was started.
    bool Start();
    // Sets the stop flag. With wait: checks up to 10 times, 25 ms apart,
    // whether the thread has ended, and joins it if so. The thread is let go
    // in any case, so that Start may run a new one.
    void Stop(bool wait);

    bool HasThread() const { return thread_.joinable(); }
    // True while the current thread's job has not returned.
    bool IsRunning() const { return shared_ && !shared_->done.load(std::memory_order_acquire); }
    bool StopRequested() const { return shared_ && shared_->stop.load(std::memory_order_acquire); }

protected:
    // Builds the job for a new thread, on the thread that calls Start.
    virtual Job MakeJob() = 0;

private:
    struct Shared {
        std::atomic<bool> stop {false};
        std::atomic<bool> done {false};
    };
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

// Lets the calling thread run only when the processor has nothing more
// urgent to do (a long background job). Does nothing where the system
// cannot.
void LowerCurrentThreadPriority();

} // namespace corvane::platform
