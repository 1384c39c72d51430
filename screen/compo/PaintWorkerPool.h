#pragma once
// Long-lived threads that paint the bands of one dirty rectangle together.
//
// A pool of n threads starts n - 1 workers once; the thread that calls run
// takes a share of the jobs itself, so one thread means no worker at all.
// run hands out job numbers 0 .. count - 1, returns when every job has
// returned, and rethrows on the calling thread the first exception a job
// threw (the other jobs still run to their end, so no worker is left
// holding anything). The destructor wakes and joins every worker.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo::imagecompo {

class PaintWorkerPool {
public:
    // At least one thread; a count past kMaxThreads is cut to it.
    explicit PaintWorkerPool(std::int32_t threads);
    ~PaintWorkerPool();
    PaintWorkerPool(const PaintWorkerPool&) = delete;
    PaintWorkerPool& operator=(const PaintWorkerPool&) = delete;

    static constexpr std::int32_t kMaxThreads = 64;

    std::int32_t getThreadCount() const { return static_cast<std::int32_t>(workers_.size()) + 1; }
    // Runs job(i) for every i below count; one caller at a time.
    void run(std::size_t count, const std::function<void(std::size_t)>& job);

    // The painting threads for this machine: VELMARIN_THREADS when it holds a
    // whole number from 1 to kMaxThreads, else the hardware threads (1 when
    // unknown), at most kMaxThreads.
    static std::int32_t threadCountFromEnvironment();
    // The same rule over a given value of the variable (null: not set) and
    // hardware thread count.
    static std::int32_t chooseThreadCount(const char* variable, unsigned hardwareThreads);

private:
    void work();
    // Takes and runs jobs of the current round until none is left.
    void drain();

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(std::size_t)>* job_ = nullptr;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
    std::size_t finished_ = 0;
    std::uint64_t round_ = 0;
    std::exception_ptr error_;
    bool quit_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace lumo::imagecompo
