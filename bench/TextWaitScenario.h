#pragma once
// The scenario the game program's start-up and idle benchmarks run: the
// sample's background and figure in a 640 x 480 graph area, a line of text
// in the built-in text area at the bottom, then a click wait; a click ends
// it. Written with the sample's pictures into a folder.

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/CodeStream.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/ScenarioBuilder.h"

namespace velmarin::bench {

// Writes "text_wait.sec5" and "sample.iar" into folder; returns the scenario's path.
inline std::string writeTextWaitScenario(const std::string& folder) {
    using test::OptionNode;
    using test::TypeNode;
    constexpr std::uint8_t kEnd = 26;
    test::CodeStream code;
    // The graph area, the background at once, the figure over it.
    code.command(0xA0).intOperand(0, 0).intOperand(1, 0).intOperand(2, test::kSampleScreenWidth)
        .intOperand(3, test::kSampleScreenHeight).end();
    code.command(0xA1).intOperand(0, test::kSampleBackground).intOperand(1, 0).intOperand(6, 0).end();
    code.command(0xA3).intOperand(0, test::kSampleFigure).intOperand(3, 240).intOperand(4, 40).intOperand(1, 0)
        .intOperand(6, 0).end();
    // The built-in text area (-2) along the bottom, a line of text, the wait.
    code.command(0x1F1).intOperand(0, -2).intOperand(2, 24).intOperand(3, 372).intOperand(4, 592)
        .intOperand(5, 88).end();
    for (const char c : std::string("The wind turns over the hills; click to go on."))
        code.unit(static_cast<std::uint8_t>(c));
    code.command(0x60).end();
    code.unit(kEnd);

    const std::string path = folder + "/text_wait.sec5";
    test::writeSamplePictures(folder);
    test::ScenarioBuilder()
        .codePages(932, 932, 1200)
        .options(OptionNode::map({
            {"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")},
            {"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)},
            {"Title", OptionNode::text(u"Velmarin Bench")},
            {"Registry", OptionNode::map({{"Manufacturer", OptionNode::text(u"Velmarin")},
                                          {"Application", OptionNode::text(u"Bench")}})},
            {"MainWindow", OptionNode::map({{"ClientWidth", OptionNode::integer(test::kSampleScreenWidth)},
                                            {"ClientHeight", OptionNode::integer(test::kSampleScreenHeight)}})},
        }))
        .resources(test::samplePictureResources())
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record({{"line", TypeNode::reference(0)}})},
                {"System", TypeNode::record({{"runs", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code(code.bytes)
        .writeTo(path);
    return path;
}

// The game program's arguments: its times logged ("DebugString:5") and this
// scenario, written into folder, or, with bundledSample, none: the program
// then opens the sample beside it.
inline std::vector<std::string> gameArguments(bool bundledSample, const std::string& folder) {
    std::vector<std::string> args = {"--log-level", "DebugString:5"};
    if (!bundledSample) {
        args.push_back("-s");
        args.push_back(writeTextWaitScenario(folder));
    }
    return args;
}

}  // namespace velmarin::bench
