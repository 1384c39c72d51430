// The create commands that stop the scenario when their layer type is not
// registered: each stops it as a fault, with one line naming the type,
// before anything is made.

#include <gtest/gtest.h>

#include <string>

#include "layers/commands/TextLayerCmdExecutor.h"
#include "layers/commands/UserCmdLayerCmdExecutor.h"
#include "layers/text/TextLayer.h"
#include "layers/usercmd/UserCmdLayer.h"
#include "platform/text/Utf8.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/support/LogCapture.h"

namespace {

class LayerTypeMissingTest : public velmarin::test::LayerCommandRunner {
protected:
    LayerTypeMissingTest() {
        addExecutor(&text_);
        addExecutor(&buttons_);
    }

    tov::TextLayerCmdExecutor text_{manager};
    tov::UserCmdLayerCmdExecutor buttons_{manager};
};

TEST_F(LayerTypeMissingTest, CreateCommandsStopTheScenarioAsAFaultNamingTheType) {
    const struct {
        std::uint16_t code;
        const char* typeName;
    } cases[] = {
        {tov::TextLayerCmdExecutor::kCreate, tov::TextLayer::kTypeName},
        {tov::UserCmdLayerCmdExecutor::kCreate, tov::UserCmdLayer::kTypeName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        const auto log = velmarin::test::captureLog(u"LayerTypeMissing", lumo::log::kLevelError);
        // The second command is never reached.
        run(velmarin::test::CodeStream()
                .command(c.code).intOperand(0, 4).end()
                .command(c.code).intOperand(0, 5).end(),
            true);
        EXPECT_EQ(manager.findLayer(4), nullptr);
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_NE(log->lines[0].find(lumo::text::utf8ToUtf16(c.typeName)), std::u16string::npos);
    }
}

}  // namespace
