// Random code streams stepped to their end: whatever the bytes, the decoder
// and the code reader read nothing outside the code (the sanitizer builds
// check every access) and every step moves forward, so the stream ends.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "commands/DecoderCmdExecutor.h"
#include "platform/log/Log.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/LogOutputsGuard.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/VmAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads each operand with the typed reader its key selects.
class OperandReader : public tov::CodeCmdExecutor {
public:
    // Claims 3, 5, 0x20 and 0x300 for indexes 0 to 3, and gives 0 for every other index.
    std::int32_t code(std::int32_t index) override {
        static constexpr std::int32_t kCodes[] = {3, 5, 0x20, 0x300, 0};
        return index >= 0 && index < 5 ? kCodes[index] : 0;
    }
    // Reads operands until the list end, taking key mod 9 so that all 256 keys reach some reader,
    // and with them every typed reader and evaluateDiscard, on random bodies. The command is then
    // finished as though it had run.
    void execute(std::int32_t, tov::CodeReader* reader, tov::Decoder* decoder) override {
        for (;;) {
            const std::uint8_t key = reader->readOperandKey();
            if (key == tov::kOperandListEnd) break;
            switch (key % 9) {
            case 0: reader->readInt(); break;
            case 1: reader->readDouble(); break;
            case 2: reader->readBool(); break;
            case 3: reader->readPointer(); break;
            case 4: reader->readString(); break;
            case 5: reader->readWString(); break;
            case 6: reader->readValueRef(); break;
            case 7: reader->readObject(); break;
            default: reader->evaluateDiscard(); break;
            }
        }
        decoder->finishCommand(true);
    }
    // Pausing, skipping and state saving are not what this test drives, so they do nothing.
    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override {}
    void saveState(lumo::io::OutputStream&) override {}
    void loadState(lumo::io::InputStream&, std::int32_t, tov::CodeReader*, tov::Decoder*, bool) override {}
};

class Generator {
public:
    // A fixed seed makes every run produce the same 10000 streams, so a failing stream number can
    // be reproduced.
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    // Uniform over 0 to n - 1; callers never pass 0, because n - 1 would wrap to the whole uint32
    // range.
    std::uint32_t pick(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(rng_); }

    // One stream in four is pure noise of 0 to 199 bytes. The rest are 0 to 11 pieces, and a third
    // of those are then cut at a random length below their size, so commands and operands break
    // off midway.
    Bytes stream(std::uint32_t width) {
        Bytes code;
        if (pick(4) == 0) {
            code.resize(pick(200));
            for (auto& b : code) b = static_cast<std::uint8_t>(pick(256));
        } else {
            const std::uint32_t pieces = pick(12);
            for (std::uint32_t i = 0; i < pieces; ++i) piece(code, width);
            if (pick(3) == 0 && !code.empty()) code.resize(pick(static_cast<std::uint32_t>(code.size())));
        }
        // Jumps inside an expression could loop for ever; they are not what
        // this test is about.
        for (auto& b : code)
            if (b >= 0x08 && b <= 0x12) b = 0xFF;
        return code;
    }

private:
    // Writes value as width bytes, low byte first; width 2 and value 26 give 1A 00.
    void unit(Bytes& code, std::uint32_t width, std::uint32_t value) {
        for (std::uint32_t i = 0; i < width; ++i) code.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }

    // One piece in five is 1 to 6 letters and one is a single 0 or 26 unit. The other three are a
    // command: a 27 unit, a two-byte command number low byte first, 0 to 3 operands, and 0xFF to
    // close the list.
    void piece(Bytes& code, std::uint32_t width) {
        switch (pick(5)) {
        case 0:
            for (std::uint32_t n = pick(6) + 1; n > 0; --n) unit(code, width, 'A' + pick(26));
            break;
        case 1:
            unit(code, width, pick(2) ? 0 : 26);
            break;
        default: {
            unit(code, width, 27);
            static constexpr std::uint16_t kCodes[] = {3, 4, 5, 6, 7, 0x20, 0x300, 0x1FF};
            const std::uint16_t command = kCodes[pick(8)];
            code.push_back(static_cast<std::uint8_t>(command));
            code.push_back(static_cast<std::uint8_t>(command >> 8));
            for (std::uint32_t n = pick(4); n > 0; --n) operand(code);
            code.push_back(0xFF);
        }
        }
    }

    // An operand is a key byte from 0 to 8, a two-byte length low byte first, then the body. A
    // third of the bodies are 0 to 11 random bytes; the rest are one small assembled program
    // ending in HALT, where the empty source gives a bare HALT.
    void operand(Bytes& code) {
        static const char* const kSources[] = {"PUSH_I32 1", "PUSH_I32 0", "PUSH_F64 2.5", "PUSH_CODE 3",
                                               "REF_PRESET 0\nPUSH_I8 0\nREF_MEMBER", "PUSH_I64 -4", ""};
        code.push_back(static_cast<std::uint8_t>(pick(9)));
        Bytes body;
        if (pick(3) == 0) {
            body.resize(pick(12));
            for (auto& b : body) b = static_cast<std::uint8_t>(pick(256));
        } else {
            body = velmarin::test::assembleVm(std::string(kSources[pick(7)]) + "\nHALT");
        }
        // Sometimes a length that claims more than follows.
        const std::size_t length = body.size() + (pick(8) == 0 ? pick(300) : 0);
        // Only the low 16 bits of the length are written, which is enough because bodies stay
        // short and the extra claim stays under 300.
        code.push_back(static_cast<std::uint8_t>(length));
        code.push_back(static_cast<std::uint8_t>(length >> 8));
        code.insert(code.end(), body.begin(), body.end());
    }

    std::mt19937 rng_;
};

TEST(CodeStreamRandom, EveryStreamEndsWithoutReadingOutsideItsCode) {
    // The damaged streams log a great deal; it is not what is checked here.
    const velmarin::test::LogOutputsGuard outputs;
    lumo::log::setOutputLevel(u"MessageBox", 1);
    lumo::log::setOutputLevel(u"DebugString", 1);
    using velmarin::test::TypeNode;
    // Every code page in kPages is paired with the unit width at the same index, so 932 goes with
    // 1-byte units, 1200 with 2-byte units and 12000 with 4-byte units.
    Generator gen(20261212);
    constexpr std::uint32_t kPages[] = {932, 1200, 12000};
    constexpr std::uint32_t kWidths[] = {1, 2, 4};
    int stoppedByCommand = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::uint32_t which = gen.pick(3);
        const Bytes code = gen.stream(kWidths[which]);
        auto sec = velmarin::test::scenarioInMemory(
            velmarin::test::ScenarioBuilder()
                .codePages(932, kPages[which], 1200)
                .types({{"i32", TypeNode::primitive(2)},
                        {"Game", TypeNode::record({{"n", TypeNode::reference(0)}})},
                        {"System", TypeNode::record({{"s", TypeNode::reference(0)}})}})
                .variables(1, 2)
                .code(code)
                .build());
        tov::VariableManager vars(*sec);
        auto timer = std::make_shared<tov::DecoderTimer>();
        tov::Decoder decoder(&vars, nullptr, sec.get(), timer);
        tov::DecoderCmdExecutor flow;
        OperandReader operands;  // replaces the call, so every step moves forward
        velmarin::test::MockCodeCmdExecutor text({-1});
        decoder.addExecutor(&flow);
        decoder.addExecutor(&operands);
        decoder.addExecutor(&text);
        decoder.start();
        std::size_t runs = 0;
        // A pending timer means the decoder asked for another slice; it is cleared before each
        // slice so the next check sees only a new request. If every slice moves forward,
        // code.size() + 2 slices are enough, and a stalled stream fails the state assertion after
        // the loop.
        while (timer->pending && runs <= code.size() + 2) {
            timer->pending = nullptr;
            decoder.runSlice();
            ++runs;
            // After every slice the read position must stay within the code, from 0 up to its
            // size.
            ASSERT_GE(decoder.codeReader().position(), 0) << "stream " << i;
            ASSERT_LE(decoder.codeReader().position(), static_cast<std::int32_t>(code.size())) << "stream " << i;
        }
        ASSERT_EQ(decoder.state(), tov::Decoder::kStopped) << "stream " << i;
        // A stream that stopped short of its end unit was stopped by a command, such as a return
        // with no call.
        if (decoder.codeReader().peekUnit() != tov::kUnitEnd) ++stoppedByCommand;
    }
    // Some streams ended in a return without a call, the rest at their end.
    EXPECT_GT(stoppedByCommand, 0);
}

}  // namespace
