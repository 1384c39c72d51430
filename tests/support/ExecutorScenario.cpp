#include "tests/support/ExecutorScenario.h"

#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace velmarin::test {

std::unique_ptr<tov::SecReader> executorScenario(const std::vector<std::uint8_t>& code) {
    ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .types({{"i32", TypeNode::primitive(2)},
                {"f64", TypeNode::primitive(5)},
                {"Game", TypeNode::record({{"n", TypeNode::reference(0)},
                                           {"d", TypeNode::reference(1)},
                                           {"flag", TypeNode::primitive(0)},
                                           {"m", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
        .variables(2, 3)
        .code(code);
    return scenarioInMemory(builder.build());
}

std::string gameVariableRef(int member) { return "REF_PRESET 0\nPUSH_I8 " + std::to_string(member) + "\nREF_MEMBER"; }

ystvm::RefTarget gameVariable(const tov::VariableManager& variables, int member) {
    ystvm::RefTarget target{variables.gameVariables().get(), 0, variables.gameVariables()->type().get()};
    target.selectRecordMember(static_cast<std::uint32_t>(member));
    return target;
}

void runDecoder(tov::Decoder& decoder, tov::DecoderTimer& timer, int maxSlices) {
    for (int i = 0; i < maxSlices && timer.pending; ++i) {
        timer.pending = nullptr;
        decoder.runSlice();
    }
}

}  // namespace velmarin::test
