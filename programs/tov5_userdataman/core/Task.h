#pragma once
// A save-data job (back-up, restore, deletion) on a worker thread of its own.
// The progress window polls it from the main thread and may ask it to stop;
// the job decides where it stops. Every operation is safe from any thread.
//
// A concrete task's destructor must call stopWorker() first: the worker runs
// the task's own run(), which must not outlive the members it uses.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace userdata {

class Task {
public:
    Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task();

    // Starts the worker once; later calls do nothing.
    void start();
    void requestAbort() { abortRequested_.store(true); }
    // Asks the worker to stop and waits until it has: the task has ended on
    // return. From the thread that started the task.
    void stopWorker();
    bool isAbortRequested() const { return abortRequested_.load(); }
    // Started and run() has not returned yet.
    bool isRunning() const;
    // run() has returned and reported no error.
    bool hasSucceeded() const;

    // current is cut to total; the progress is current in ten-thousandths of
    // total, 0 when total is 0.
    void setProgress(std::uint64_t current, std::uint64_t total);
    // The progress, 0 to 10000; either pointer may be null.
    std::int32_t getProgress(std::uint64_t* current, std::uint64_t* total) const;

    void addMessage(std::u16string text);
    // A message that also makes the task fail.
    void addError(std::u16string text);
    std::size_t getMessageCount() const;
    // Empty when i is out of range.
    std::u16string getMessage(std::size_t i) const;

protected:
    virtual void run() = 0;

private:
    enum State : std::int32_t { kNotStarted = 0, kRunning = 1, kFinished = 2 };

    void threadProc();

    std::thread thread_;
    std::atomic<bool> abortRequested_{false};
    mutable std::recursive_mutex lock_;
    State state_ = kNotStarted;
    std::int32_t progress_ = 0;
    std::uint64_t current_ = 0;
    std::uint64_t total_ = 0;
    std::vector<std::u16string> messages_;
    int errorCount_ = 0;
};

}  // namespace userdata
