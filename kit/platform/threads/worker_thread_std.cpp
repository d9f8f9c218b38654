// The worker thread where the build has threads: a std::thread.
#include "kit/platform/worker_thread.h"

#include <thread>

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#error "wasm without pthreads has no threads: cmake/sources.cmake should have chosen kit/platform/no_threads"
#endif

namespace kit {

// Keeps one std::thread, empty until Start fills it; Running tests joinable, so it stays true
// after the work has returned, until Join.
struct WorkerThread::Thread {
    std::thread thread;
};

bool WorkerThread::Available() { return true; }

WorkerThread::WorkerThread() : thread_(std::make_unique<Thread>()) {}
WorkerThread::~WorkerThread() = default;

// Only when not Running: assigning over a joinable std::thread calls std::terminate, as does
// destroying one, so Join comes first.
void WorkerThread::Start(void (*work)()) { thread_->thread = std::thread(work); }
bool WorkerThread::Running() const { return thread_->thread.joinable(); }
void WorkerThread::Join() { thread_->thread.join(); }

}  // namespace kit
