#pragma once
// The play time, accumulated over every run of the program (a holder of the
// persistent system data, not of a game): its record is one int32 of
// seconds, with no tag. "use_time" puts the total into every save's summary.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/context/ContextSummarizer.h"
#include "platform/util/TimeValues.h"
#include "scenario/exec/ContextHolder.h"

namespace pwlsys {

class UseTimeCounter : public tov::ContextHolder {
public:
    using Clock = std::function<lumo::util::TimeStamp()>;
    // 0 seconds, started now; the wall clock unless another is given.
    explicit UseTimeCounter(Clock clock = {});

    // 0 seconds, started now.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // The stored seconds; the start stays where the last reset put it.
    bool load(lumo::io::InputStream& in) override;

    // Accumulated + (now - start), on the low 32 bits.
    std::int32_t getTotalSeconds() const;

private:
    Clock clock_;
    std::int32_t accumulated_ = 0;
    lumo::util::TimeStamp start_;
};

class ContextSummarizerUseTime : public tov::ContextSummarizer {
public:
    explicit ContextSummarizerUseTime(std::shared_ptr<UseTimeCounter> counter);

    std::string getName() const override { return "use_time"; }
    std::shared_ptr<tov::ContextSummaryItem> summarize() override;

private:
    std::shared_ptr<UseTimeCounter> counter_;
};

// "hhhh:mm:ss", the hours modulo 10000.
std::u16string formatUseTime(std::int32_t seconds);

}  // namespace pwlsys
