/*
 * Counts play time as the stored seconds plus the seconds passed since a start mark, both taken
 * from a clock that can be swapped out. save writes that running total. load replaces only the
 * stored seconds, so the time since the start mark is still added after a load. The summarizer
 * hands the same total to a save summary as an int item, or 0 when it has no counter.
 */
#include "save/usetime/UseTimeCounter.h"

#include "engine/context/ContextSummary.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/WideFormat.h"

namespace pwlsys {

UseTimeCounter::UseTimeCounter(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(lumo::util::getCurrentTime)), start_(clock_()) {}

bool UseTimeCounter::reset() {
    accumulated_ = 0;
    start_ = clock_();
    return true;
}

std::int32_t UseTimeCounter::getTotalSeconds() const {
    // Both operands are unsigned, so the subtraction never has signed overflow; for example, start
    // 1000 and now 1075 give 75.
    const auto elapsed = static_cast<std::uint64_t>(clock_().seconds) - static_cast<std::uint64_t>(start_.seconds);
    // The sum wraps modulo 2^32 before it is cast back; for example, accumulated 100 plus elapsed
    // 75 returns 175.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(accumulated_) + static_cast<std::uint32_t>(elapsed));
}

void UseTimeCounter::save(lumo::io::OutputStream& out) { lumo::io::writeInt32(out, getTotalSeconds()); }

bool UseTimeCounter::load(lumo::io::InputStream& in) {
    accumulated_ = lumo::io::readInt32(in);
    return true;
}

ContextSummarizerUseTime::ContextSummarizerUseTime(std::shared_ptr<UseTimeCounter> counter)
    : counter_(std::move(counter)) {
    tov::ContextSummary::registerType(tov::ContextSummaryInt::Type::instance());
}

std::shared_ptr<tov::ContextSummaryItem> ContextSummarizerUseTime::summarize() {
    // Without a counter the item still exists and holds 0.
    return std::make_shared<tov::ContextSummaryInt>(counter_ ? counter_->getTotalSeconds() : 0);
}

std::u16string formatUseTime(std::int32_t seconds) {
    // Each field is split off in turn; for example, 3725 seconds gives 1 h, 2 min, 5 s, which
    // prints as "0001:02:05".
    const lumo::log::FormatArg args[] = {seconds / 3600 % 10000, seconds / 60 % 60, seconds % 60};
    return lumo::log::formatWide(u"%04d:%02d:%02d", args, 20);
}

}  // namespace pwlsys
