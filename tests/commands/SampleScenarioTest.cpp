// The sample scenario bundled with the game program, stepped as the program
// steps it: through the subroutine and back, to the end.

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

TEST(SampleScenario, RunsThroughItsSubroutineToTheEnd) {
    tov::SecReader sec;
    ASSERT_TRUE(sec.open(lumo::text::utf8ToUtf16(VELMARIN_SAMPLE_SCENARIO)));
    auto vars = tov::VariableManager::create(sec);
    ASSERT_TRUE(vars);
    auto timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder(vars.get(), nullptr, &sec, timer);
    tov::DecoderCmdExecutor flow;
    velmarin::test::MockCodeCmdExecutor text({-1});
    StopListener listener;
    decoder.addExecutor(&flow);
    decoder.addExecutor(&text);
    decoder.addListener(&listener);
    decoder.start();
    for (int runs = 0; timer->pending && runs < 100; ++runs) {
        timer->pending = nullptr;
        decoder.runSlice();
    }
    EXPECT_EQ(text.texts, (std::vector<std::u16string>{
                              u"\u30F4\u30A7\u30EB\u30DE\u30EA\u30F3\u306E\u30B5\u30F3\u30D7\u30EB\u3067\u3059\u3002",
                              u"A line inside the subroutine.", u"The subroutine has returned."}));
    EXPECT_EQ(listener.reasons, (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(decoder.continuous());
    EXPECT_EQ(decoder.timeSliceMs(), 100);
}

}  // namespace
