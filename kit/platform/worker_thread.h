// A thread for work that can wait, where the build has threads: the one place the kit starts one.
#pragma once

#include <memory>

namespace kit {

// Builds without threads (the browser unless built with pthreads, QUORENTA_NO_THREADS) have
// none to give: Available() is false there and the work is done on demand instead.
class WorkerThread {
public:
    static bool Available();

    WorkerThread();
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `work` on a new thread; only where Available(), and only while none is running.
    void Start(void (*work)());
    // Started and not yet joined.
    bool Running() const;
    // Waits for the work to end.
    void Join();

private:
    struct Thread;
    std::unique_ptr<Thread> thread_;
};

}  // namespace kit
