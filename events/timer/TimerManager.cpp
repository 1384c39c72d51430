/*
 * Keeps the scenario's timers in a map ordered by id and drives them by id, by range or all at
 * once. Every single and all-timer call goes through the range form. The range form first collects
 * the matching timers and then acts, so listeners that delete or replace timers do not disturb the
 * walk. Deleting stops the timer and tells the manager's listeners. Pause events are passed to
 * each timer. Save and load write and read the "TIMM" record. The natives registered at the end
 * call the same methods through a weak pointer.
 */
#include "events/timer/TimerManager.h"

#include <algorithm>
#include <limits>

#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeArgs.h"

namespace tov {

namespace {

constexpr const char* kRecordTag = "TIMM";
// Id, delay, interval and the two bytes of a stopped timer.
constexpr std::uint64_t kLeastTimerBytes = 14;
// The time left that a saved timer may claim either way: far beyond any
// delay a scenario can give, and far from the end of the clock's range.
constexpr std::int64_t kMaxRemainingNs = std::int64_t{1} << 62;

}  // namespace

std::shared_ptr<Timer> TimerManager::findTimer(std::int32_t id) const {
    const auto at = timers_.find(id);
    return at == timers_.end() ? nullptr : at->second;
}

void TimerManager::notifyDeleted(std::int32_t id) {
    // The copy lets a listener add or remove listeners while being told. The membership check
    // skips any listener removed by an earlier one in this loop.
    const std::vector<Listener*> listeners = listeners_;
    for (Listener* listener : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end())
            listener->onTimerDeleted(id);
}

void TimerManager::createTimer(std::int32_t id, std::int32_t delayMs, std::int32_t intervalMs, bool fixedRate) {
    // Going through deleteTimer means the replaced timer is stopped and the listeners hear of it
    // before the new one takes the id.
    deleteTimer(id);
    timers_[id] = std::make_shared<Timer>(id, delayMs, intervalMs, fixedRate);
}

void TimerManager::deleteTimers(const std::vector<std::shared_ptr<Timer>>& timers) {
    for (const std::shared_ptr<Timer>& timer : timers) {
        const auto at = timers_.find(timer->id());
        // A listener told of an earlier one may have removed or replaced it.
        if (at == timers_.end() || at->second != timer) continue;
        timers_.erase(at);
        // Whoever still holds the deleted timer, it ticks no more.
        timer->stop();
        // Listeners are told after the erase, so findTimer no longer returns the timer during
        // onTimerDeleted.
        notifyDeleted(timer->id());
    }
}

// A range of one id, so a missing id does nothing.
void TimerManager::deleteTimer(std::int32_t id) { deleteTimersInRange(id, id); }

void TimerManager::deleteTimersInRange(std::int32_t first, std::int32_t last) {
    deleteTimers(timersInRange(first, last));
}

void TimerManager::deleteAllTimers() {
    // The full int32 range covers every possible id.
    deleteTimersInRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

std::vector<std::shared_ptr<Timer>> TimerManager::timersInRange(std::int32_t first, std::int32_t last) const {
    std::vector<std::shared_ptr<Timer>> found;
    // For example, first 9 and last 3 find nothing and act on nothing.
    if (last < first) return found;
    // lower_bound starts at the first id not below first. With ids 2, 5, 7 and range 3..6 only
    // timer 5 is found.
    for (auto at = timers_.lower_bound(first); at != timers_.end() && at->first <= last; ++at)
        found.push_back(at->second);
    return found;
}

void TimerManager::startTimer(std::int32_t id) { startTimersInRange(id, id); }

void TimerManager::startTimersInRange(std::int32_t first, std::int32_t last) {
    // Starting a running timer keeps its schedule, so a range may mix stopped and running timers
    // safely.
    for (const std::shared_ptr<Timer>& timer : timersInRange(first, last)) timer->start();
}

void TimerManager::startAllTimers() {
    startTimersInRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

void TimerManager::stopTimer(std::int32_t id) { stopTimersInRange(id, id); }

void TimerManager::stopTimersInRange(std::int32_t first, std::int32_t last) {
    for (const std::shared_ptr<Timer>& timer : timersInRange(first, last)) timer->stop();
}

void TimerManager::stopAllTimers() {
    stopTimersInRange(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

void TimerManager::addListener(Listener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void TimerManager::removeListener(Listener* listener) { std::erase(listeners_, listener); }

void TimerManager::onPause(const PauseEvent&) {
    // The flag is kept so that a record loaded later during the pause brings its timers back
    // paused.
    gamePaused_ = true;
    // Timers that are stopped or already paused ignore pause.
    for (const auto& [id, timer] : timers_) timer->pause();
}

void TimerManager::onResume(const PauseEvent&) {
    gamePaused_ = false;
    // Only timers paused and still running pick up their kept time again.
    for (const auto& [id, timer] : timers_) timer->resume();
}

bool TimerManager::reset() {
    deleteAllTimers();
    return true;
}

void TimerManager::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kRecordTag);
    // std::map iteration writes the timers in ascending id order.
    lumo::io::writeInt32(out, static_cast<std::int32_t>(timers_.size()));
    for (const auto& [id, timer] : timers_) timer->save(out);
}

bool TimerManager::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kRecordTag)) return false;
    // The per-timer minimum lets a count larger than the remaining bytes could hold be refused
    // before any timer is read.
    const std::uint32_t count = readRecordCount(in, kLeastTimerBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t id = lumo::io::readInt32(in);
        const std::int32_t delayMs = lumo::io::readInt32(in);
        const std::int32_t intervalMs = lumo::io::readInt32(in);
        const bool fixedRate = lumo::io::readByte(in) != 0;
        const bool running = lumo::io::readByte(in) != 0;
        // A running timer's time is clamped to plus or minus 2^62 ns, so later additions to the
        // clock cannot overflow. A stopped timer has no such field.
        const std::int64_t remainingNs =
            running ? std::clamp(lumo::io::readInt64(in), -kMaxRemainingNs, kMaxRemainingNs) : 0;
        // The fields are read before this check, so the stream stays aligned when a duplicate or
        // existing id is skipped.
        if (timers_.contains(id)) continue;
        // gamePaused_ becomes the paused argument, so a running timer loaded mid-pause keeps
        // remainingNs until onResume.
        timers_.emplace(id, std::make_shared<Timer>(id, delayMs, intervalMs, fixedRate, running, remainingNs,
                                                    gamePaused_));
    }
    return true;
}

void initTimerFunctions(NativeFunctionManager& natives, std::shared_ptr<TimerManager> timers) {
    using Context = ystvm::ExecutionContext;
    // The natives outlive the game's services: they hold the manager weakly.
    const std::weak_ptr<TimerManager> weak = timers;
    registerNative(natives, "{B92D7CBC-6DDA-4F9F-94FA-B9AB4316447C}", [weak](Context& c) {
        const NativeArgs args(c, 4, false);
        const std::int32_t id = args.intAt(0);
        const std::int32_t delayMs = args.intAt(1);
        const std::int32_t intervalMs = args.intAt(2);
        const bool fixedRate = args.intAt(3) != 0;
        // Once the manager is gone the call still consumes its arguments but does nothing.
        if (const auto timers = weak.lock()) timers->createTimer(id, delayMs, intervalMs, fixedRate);
    });
    registerNative(natives, "{201DEC12-83B5-4638-A2FC-835837FE1867}", [weak](Context& c) {
        const std::int32_t id = NativeArgs(c, 1, false).intAt(0);
        if (const auto timers = weak.lock()) timers->deleteTimer(id);
    });
    registerNative(natives, "{563FD47E-8D95-40BF-AB5F-7C690981B153}", [weak](Context& c) {
        const std::int32_t id = NativeArgs(c, 1, false).intAt(0);
        if (const auto timers = weak.lock()) timers->startTimer(id);
    });
    registerNative(natives, "{822BA0E3-7F95-4F5F-A067-E1F48D4C09DC}", [weak](Context& c) {
        const std::int32_t id = NativeArgs(c, 1, false).intAt(0);
        if (const auto timers = weak.lock()) timers->stopTimer(id);
    });
}

}  // namespace tov
