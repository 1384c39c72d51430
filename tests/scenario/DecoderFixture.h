#pragma once
// Scenarios held in memory with a given code stream, a decoder over them whose
// timer runs only when the test drains it, and a listener that records why
// the decoder stopped.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "scenario/decoder/Decoder.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace decodertest {

using Bytes = std::vector<std::uint8_t>;

// Counts wake-ups; the test runs the pending decoder itself.
class CountingTimer : public tov::DecoderTimer {
public:
    void wake() override { ++wakes; }
    void cancel() override { ++cancels; }
    int wakes = 0;
    int cancels = 0;
};

class RecordingListener : public tov::DecoderListener {
public:
    void onDecoderStopped(tov::Decoder*, std::int32_t reason) override { reasons.push_back(reason); }
    std::vector<std::int32_t> reasons;
};

inline std::unique_ptr<tov::SecReader> scenarioWithCode(const Bytes& code, std::uint32_t codeTextPage = 932) {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, codeTextPage, 1200).code(code);
    return velmarin::test::scenarioInMemory(builder.build());
}

// One operand entry: key, uint16 length, the expression's bytecode.
inline void appendOperand(Bytes& code, std::uint8_t key, const Bytes& expression) {
    code.push_back(key);
    code.push_back(static_cast<std::uint8_t>(expression.size()));
    code.push_back(static_cast<std::uint8_t>(expression.size() >> 8));
    code.insert(code.end(), expression.begin(), expression.end());
}

// An escape unit (one byte wide) and the command code.
inline void appendCommand(Bytes& code, std::uint16_t command) {
    code.push_back(27);
    code.push_back(static_cast<std::uint8_t>(command));
    code.push_back(static_cast<std::uint8_t>(command >> 8));
}

class DecoderTest : public ::testing::Test {
protected:
    // Log lines of damaged code go to the capture, not to message boxes.
    vmtest::LogCapture log_;

    void open(const Bytes& code, std::uint32_t codeTextPage = 932) {
        decoder_.reset();
        listener_.reasons.clear();
        reader_ = scenarioWithCode(code, codeTextPage);
        timer_ = std::make_shared<CountingTimer>();
        decoder_ = std::make_unique<tov::Decoder>(nullptr, nullptr, reader_.get(), timer_);
        decoder_->addListener(&listener_);
    }

    // Runs the woken decoder once; false when none was woken.
    bool runOnce() {
        tov::Decoder* pending = timer_->pending;
        if (!pending) return false;
        timer_->pending = nullptr;
        pending->runSlice();
        return true;
    }
    // Timer runs until the decoder no longer wakes (at most `limit`).
    int drain(int limit = 100000) {
        int runs = 0;
        while (runs < limit && runOnce()) ++runs;
        return runs;
    }

    std::unique_ptr<tov::SecReader> reader_;
    std::shared_ptr<CountingTimer> timer_;
    std::unique_ptr<tov::Decoder> decoder_;
    RecordingListener listener_;
};

}  // namespace decodertest
