#pragma once
// Reusable worker threads for the streamed sounds: each live stream keeps one
// worker busy for its whole life, and a worker whose stream is gone serves
// the next one, so the pool grows only to the most streams alive at once.
// Every worker is joined when its pool is destroyed; the process-wide pool
// is destroyed at exit.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace lumo::audio {

class PooledThread {
public:
    // Starts the thread; throws std::system_error when it cannot.
    PooledThread();
    // Waits for the task in hand, then ends the thread.
    ~PooledThread();
    PooledThread(const PooledThread&) = delete;
    PooledThread& operator=(const PooledThread&) = delete;

    // False while a task runs. Otherwise the task starts and its serial
    // number comes back in serial.
    bool tryRun(std::function<void()> task, std::uint64_t* serial);
    // Until the task with that serial number has returned.
    void waitFor(std::uint64_t serial);

private:
    void work();

    std::mutex lock_;
    std::condition_variable changed_;
    std::function<void()> task_;
    bool busy_ = false;
    bool quit_ = false;
    std::uint64_t started_ = 0;
    std::uint64_t finished_ = 0;
    std::thread thread_;
};

// A task handed to a pool: which worker runs it and its serial number there.
struct PoolTicket {
    int index = -1;
    std::uint64_t serial = 0;
};

class ThreadPool {
public:
    explicit ThreadPool(std::size_t maxThreads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // The first idle worker, or a new one, runs the task. Index -1 when no
    // worker could take it (the pool is full or no thread could be started).
    PoolTicket submit(std::function<void()> task);
    // Until the task has returned; nothing for index -1.
    void waitFor(const PoolTicket& ticket);

    // The process-wide pool, made on first use.
    static ThreadPool& shared();

private:
    std::mutex lock_;
    std::vector<std::unique_ptr<PooledThread>> threads_;
    std::size_t maxThreads_;
};

}  // namespace lumo::audio
