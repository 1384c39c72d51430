#include "programs/tov5_userdataman/core/Task.h"

#include <system_error>

namespace userdata {

Task::~Task() { stopWorker(); }

void Task::stopWorker() {
    requestAbort();
    // Joining, not waiting a while, so that no worker ever runs on a freed task.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void Task::start() {
    std::lock_guard guard(lock_);
    if (state_ != kNotStarted) return;
    state_ = kRunning;
    try {
        thread_ = std::thread(&Task::threadProc, this);
    } catch (const std::system_error&) {
        // No worker: the task never ran, so it has not succeeded either.
        state_ = kNotStarted;
    }
}

void Task::threadProc() {
    run();
    std::lock_guard guard(lock_);
    state_ = kFinished;
}

bool Task::isRunning() const {
    std::lock_guard guard(lock_);
    return state_ == kRunning;
}

bool Task::hasSucceeded() const {
    std::lock_guard guard(lock_);
    return state_ == kFinished && errorCount_ == 0;
}

void Task::setProgress(std::uint64_t current, std::uint64_t total) {
    if (current > total) current = total;
    std::lock_guard guard(lock_);
    current_ = current;
    total_ = total;
    // 128 bits, so that no count is too large for the product.
    progress_ = total == 0 ? 0 : static_cast<std::int32_t>(static_cast<unsigned __int128>(current) * 10000 / total);
}

std::int32_t Task::getProgress(std::uint64_t* current, std::uint64_t* total) const {
    std::lock_guard guard(lock_);
    if (current) *current = current_;
    if (total) *total = total_;
    return progress_;
}

void Task::addMessage(std::u16string text) {
    std::lock_guard guard(lock_);
    messages_.push_back(std::move(text));
}

void Task::addError(std::u16string text) {
    std::lock_guard guard(lock_);
    ++errorCount_;
    addMessage(std::move(text));
}

std::size_t Task::getMessageCount() const {
    std::lock_guard guard(lock_);
    return messages_.size();
}

std::u16string Task::getMessage(std::size_t i) const {
    std::lock_guard guard(lock_);
    return i < messages_.size() ? messages_[i] : std::u16string();
}

}  // namespace userdata
