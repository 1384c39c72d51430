/*
 * Shares one round of jobs between the calling thread and the workers through fields guarded by
 * lock_. run publishes the job and bumps round_; workers wake on wake_, and both they and the
 * caller take indices from next_ in drain. The last job to finish signals done_. The first
 * exception is kept in error_ and rethrown by run once every job has finished.
 */
#include "screen/compo/PaintWorkerPool.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace lumo::imagecompo {

PaintWorkerPool::PaintWorkerPool(std::int32_t threads) {
    // Example: 0 becomes 1 thread with no workers; 100 becomes 64 with 63 workers.
    const std::int32_t wanted = threads < 1 ? 1 : (threads > kMaxThreads ? kMaxThreads : threads);
    workers_.reserve(static_cast<std::size_t>(wanted - 1));
    // If a thread cannot start, the workers already started are kept, and getThreadCount reports
    // only those.
    try {
        for (std::int32_t i = 1; i < wanted; ++i) workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
        // Fewer threads than asked still paint the same picture.
    }
}

PaintWorkerPool::~PaintWorkerPool() {
    {
        // quit_ is set under the lock so a worker between its predicate check and its wait cannot
        // miss the wakeup.
        std::lock_guard<std::mutex> hold(lock_);
        quit_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void PaintWorkerPool::drain() {
    std::unique_lock<std::mutex> hold(lock_);
    while (job_ && next_ < count_) {
        const std::size_t index = next_++;
        const std::function<void(std::size_t)>& job = *job_;
        // The lock is released while the job runs so other threads can claim indices meanwhile;
        // job_ stays valid because run clears it only after every job has finished.
        hold.unlock();
        std::exception_ptr failure;
        try {
            job(index);
        } catch (...) {
            failure = std::current_exception();
        }
        hold.lock();
        if (failure && !error_) error_ = failure;
        // A job that threw is still counted, so the wait in run always ends.
        if (++finished_ == count_) done_.notify_all();
    }
}

void PaintWorkerPool::work() {
    std::uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        // A round_ different from seen means a new round; a worker that slept through several
        // rounds joins only the latest.
        wake_.wait(hold, [&] { return quit_ || round_ != seen; });
        if (quit_) return;
        seen = round_;
        hold.unlock();
        drain();
        hold.lock();
    }
}

void PaintWorkerPool::run(std::size_t count, const std::function<void(std::size_t)>& job) {
    if (count == 0) return;
    // With no workers or a single job, the jobs run inline and any exception leaves job directly.
    if (workers_.empty() || count == 1) {
        for (std::size_t i = 0; i < count; ++i) job(i);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        job_ = &job;
        count_ = count;
        next_ = 0;
        finished_ = 0;
        error_ = nullptr;
        ++round_;
    }
    wake_.notify_all();
    drain();
    std::exception_ptr failure;
    {
        std::unique_lock<std::mutex> hold(lock_);
        // A worker that wakes late finds job_ null or next_ at count_, so drain returns at once.
        done_.wait(hold, [&] { return finished_ == count_; });
        job_ = nullptr;
        count_ = 0;
        failure = error_;
        error_ = nullptr;
    }
    if (failure) std::rethrow_exception(failure);
}

std::int32_t PaintWorkerPool::chooseThreadCount(const char* variable, unsigned hardwareThreads) {
    if (variable && *variable) {
        std::int32_t value = 0;
        const char* end = variable + std::strlen(variable);
        // '8x' stops before the end and is refused; '0' and '65' fall outside the range; each
        // falls back to the hardware count.
        const auto [stop, error] = std::from_chars(variable, end, value);
        if (error == std::errc{} && stop == end && value >= 1 && value <= kMaxThreads) return value;
    }
    if (hardwareThreads == 0) return 1;
    return hardwareThreads > static_cast<unsigned>(kMaxThreads) ? kMaxThreads
                                                                : static_cast<std::int32_t>(hardwareThreads);
}

std::int32_t PaintWorkerPool::threadCountFromEnvironment() {
    return chooseThreadCount(std::getenv("VELMARIN_THREADS"), std::thread::hardware_concurrency());
}

}  // namespace lumo::imagecompo
