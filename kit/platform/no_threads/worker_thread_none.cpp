// The worker thread where the build has no threads: none is ever started.
#include "kit/platform/worker_thread.h"

namespace kit {

struct WorkerThread::Thread {};

bool WorkerThread::Available() { return false; }

WorkerThread::WorkerThread() = default;
WorkerThread::~WorkerThread() = default;

void WorkerThread::Start(void (*)()) {}
bool WorkerThread::Running() const { return false; }
void WorkerThread::Join() {}

}  // namespace kit
