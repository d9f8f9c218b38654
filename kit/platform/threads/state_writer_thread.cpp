// Store writes on a thread of their own, so that flushing a file to disk never holds up a frame.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "kit/platform/state_ops.h"
#include "kit/platform/state_store.h"
#include "kit/state.h"

namespace kit {
namespace {

class Writer {
public:
    ~Writer() { Finish(); }

    void Queue(StateOp op)
    {
        if (StateWritesAreQuick()) {
            DoStateOp(op);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Each entry is whole in itself: one still waiting is replaced by the newer one.
            bool replaced = false;
            for (StateOp& waiting : queue_) {
                if (waiting.place == op.place && waiting.name == op.name) {
                    waiting = std::move(op);
                    replaced = true;
                    break;
                }
            }
            if (!replaced) queue_.push_back(std::move(op));
            if (!thread_.joinable()) {
                stop_ = false;
                thread_ = std::thread([this] { Run(); });
            }
        }
        wake_.notify_all();
    }

    void Finish()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) return;
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) return;  // stopping, and nothing is left to do
            StateOp op = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            DoStateOp(op);
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<StateOp> queue_;
    bool stop_ = false;
    std::thread thread_;
};

Writer& TheWriter()
{
    static Writer writer;
    return writer;
}

}  // namespace

void QueueStateWrite(const std::string& place, const std::string& name, const std::string& what, std::string data)
{
    TheWriter().Queue(StateOp{place, name, what, false, std::move(data)});
}

void QueueStateRemove(const std::string& place, const std::string& name, const std::string& what)
{
    TheWriter().Queue(StateOp{place, name, what, true, {}});
}

void FinishStateWrites() { TheWriter().Finish(); }

}  // namespace kit
