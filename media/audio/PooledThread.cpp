/*
 * Runs tasks on reusable threads. Each PooledThread's thread sleeps until tryRun hands it a task,
 * runs it unlocked, then goes idle. tryRun returns the count of tasks started as a serial, and
 * waitFor blocks until the count finished reaches it. ThreadPool gives a task to the first idle
 * worker, or starts a new one while under its limit, and returns a ticket of worker and serial.
 */
#include "media/audio/PooledThread.h"

#include <system_error>

namespace lumo::audio {

namespace {

// Far above the streams a game plays at once; each holds a 3-second ring.
constexpr std::size_t kSharedPoolThreads = 64;

}  // namespace

// thread_ is the last member, so everything work() touches exists before the thread starts.
PooledThread::PooledThread() : thread_([this] { work(); }) {}

PooledThread::~PooledThread() {
    {
        std::lock_guard guard(lock_);
        // Set under the lock so work() cannot miss it between testing its predicate and sleeping.
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool PooledThread::tryRun(std::function<void()> task, std::uint64_t* serial) {
    {
        std::lock_guard guard(lock_);
        if (busy_) return false;
        busy_ = true;
        task_ = std::move(task);
        *serial = ++started_;
    }
    changed_.notify_all();
    return true;
}

void PooledThread::waitFor(std::uint64_t serial) {
    std::unique_lock guard(lock_);
    // Serials start at 1 and tasks finish in order, so reaching the serial means that task has
    // returned.
    changed_.wait(guard, [&] { return finished_ >= serial; });
}

void PooledThread::work() {
    std::unique_lock guard(lock_);
    for (;;) {
        // A task handed over before quitting still runs.
        changed_.wait(guard, [this] { return task_ != nullptr || quit_; });
        if (!task_) return;
        std::function<void()> task = std::move(task_);
        task_ = nullptr;
        // Unlocked so tryRun and waitFor callers are not held up while the task runs.
        guard.unlock();
        task();
        task = nullptr;
        guard.lock();
        ++finished_;
        busy_ = false;
        changed_.notify_all();
    }
}

ThreadPool::ThreadPool(std::size_t maxThreads) : maxThreads_(maxThreads) {}

ThreadPool::~ThreadPool() {
    std::lock_guard guard(lock_);
    threads_.clear();
}

PoolTicket ThreadPool::submit(std::function<void()> task) {
    std::lock_guard guard(lock_);
    PoolTicket ticket;
    for (std::size_t i = 0; i < threads_.size(); ++i) {
        // Passed by copy so the task stays whole for the next worker or a new thread.
        if (threads_[i]->tryRun(task, &ticket.serial)) {
            ticket.index = static_cast<int>(i);
            return ticket;
        }
    }
    if (threads_.size() >= maxThreads_) return ticket;
    try {
        threads_.push_back(std::make_unique<PooledThread>());
    } catch (const std::system_error&) {
        return ticket;
    }
    threads_.back()->tryRun(std::move(task), &ticket.serial);
    ticket.index = static_cast<int>(threads_.size() - 1);
    return ticket;
}

void ThreadPool::waitFor(const PoolTicket& ticket) {
    PooledThread* thread = nullptr;
    {
        std::lock_guard guard(lock_);
        if (ticket.index < 0 || static_cast<std::size_t>(ticket.index) >= threads_.size()) return;
        thread = threads_[static_cast<std::size_t>(ticket.index)].get();
    }
    thread->waitFor(ticket.serial);
}

ThreadPool& ThreadPool::shared() {
    static ThreadPool pool(kSharedPoolThreads);
    return pool;
}

}  // namespace lumo::audio
