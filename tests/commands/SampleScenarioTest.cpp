// The sample scenario bundled with the game program, stepped as the program
// steps it: it plays its sound, waits for the sound's end, and ends.

#include <gtest/gtest.h>

#include <memory>

#include "commands/DecoderCmdExecutor.h"
#include "platform/text/Utf8.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/MockCodeCmdExecutor.h"

namespace {

class StopListener : public tov::DecoderListener {
public:
    void onDecoderStopped(tov::Decoder*, std::int32_t reason) override { reasons.push_back(reason); }
    std::vector<std::int32_t> reasons;
};

TEST(SampleScenario, PlaysItsSoundWaitsAndEnds) {
    tov::SecReader sec;
    ASSERT_TRUE(sec.open(lumo::text::utf8ToUtf16(VELMARIN_SAMPLE_SCENARIO)));
    const std::u16string none;
    EXPECT_EQ(sec.getOptionString("Title", none), u"Velmarin Trial");
    const tov::ResourceEntry* tune = sec.getResource(0);
    ASSERT_NE(tune, nullptr);
    EXPECT_TRUE(tune->source.equals("file-wav"));

    auto vars = tov::VariableManager::create(sec);
    ASSERT_TRUE(vars);
    auto timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder(vars.get(), nullptr, &sec, timer);
    tov::DecoderCmdExecutor flow;
    velmarin::test::MockCodeCmdExecutor audio({0x110, 0x116});
    StopListener listener;
    decoder.addExecutor(&flow);
    decoder.addExecutor(&audio);
    decoder.addListener(&listener);
    decoder.start();
    for (int runs = 0; timer->pending && runs < 100; ++runs) {
        timer->pending = nullptr;
        decoder.runSlice();
    }
    EXPECT_EQ(audio.log, (std::vector<std::string>{"execute 272", "execute 278"}));
    EXPECT_EQ(listener.reasons, (std::vector<std::int32_t>{1}));
}

}  // namespace
