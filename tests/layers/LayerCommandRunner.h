#pragma once
// Steps code streams of layer and camera commands through a decoder with the
// executors a test hands over, over the fixed layers and a camera manager
// for a 640 x 480 screen. The scenario's game variables are i (int32), d
// (double) and flag (bool); `resources` is a scenario folder with the mesh
// files and the scenario reader that names them, which the mesh layer type
// reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layers/camera/Camera3DManager.h"
#include "platform/text/Utf8.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/exec/CodeCmdExecutor.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/MeshScenarioFiles.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

// A scenario folder with the mesh files and a reader of its resource table.
struct MeshResources {
    MeshResources() {
        writeMeshScenarioFiles(dir.path());
        ScenarioBuilder().codePages(65001, 0, 0).resources(meshScenarioResources()).writeTo(dir.file("game.sec5"));
        EXPECT_TRUE(reader.open(lumo::text::utf8ToUtf16(dir.file("game.sec5"))));
    }

    TempDir dir;
    tov::SecReader reader;
};

// Made before the layer manager and gone after it: its layers follow cameras.
struct CameraManagerHolder {
    tov::Camera3DManager cameras{640, 480};
};

class LayerCommandRunner : public CameraManagerHolder, public LayerManagerTest {
public:
    enum Variable : int { kInt = 0, kDouble = 1, kFlag = 2 };

    // A reference to a game variable, as a result operand.
    static std::string ref(Variable v) { return "REF_PRESET 0\nPUSH_I8 " + std::to_string(v) + "\nREF_MEMBER"; }

protected:
    void addExecutor(tov::CodeCmdExecutor* executor) { executors_.push_back(executor); }
    void clearExecutors() { executors_.clear(); }
    // Called by each run before its decoder is made, with what is new for the run.
    virtual void prepareRun(tov::SecReader& /*scenario*/, tov::NativeFunctionManager& /*natives*/,
                            tov::VariableManager& /*variables*/) {}

    void run(CodeStream stream) {
        stream.unit(26);
        ScenarioBuilder builder;
        builder.codePages(932, 932, 1200)
            .types({{"i32", TypeNode::primitive(2)},
                    {"f64", TypeNode::primitive(5)},
                    {"Game", TypeNode::record({{"i", TypeNode::reference(0)},
                                               {"d", TypeNode::reference(1)},
                                               {"flag", TypeNode::primitive(0)}})},
                    {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
            .variables(2, 3)
            .code(stream.bytes);
        decoder_.reset();
        vars_.reset();
        natives_.reset();
        sec_ = scenarioInMemory(builder.build());
        vars_ = std::make_unique<tov::VariableManager>(*sec_);
        natives_ = std::make_unique<tov::NativeFunctionManager>();
        prepareRun(*sec_, *natives_, *vars_);
        timer_ = std::make_shared<tov::DecoderTimer>();
        decoder_ = std::make_unique<tov::Decoder>(vars_.get(), natives_.get(), sec_.get(), timer_);
        for (tov::CodeCmdExecutor* executor : executors_) decoder_->addExecutor(executor);
        decoder_->start();
        for (int i = 0; i < 1000 && timer_->pending; ++i) {
            timer_->pending = nullptr;
            decoder_->runSlice();
        }
        EXPECT_FALSE(decoder_->stoppedByFault());
    }

    ystvm::RefTarget variable(Variable v) const {
        ystvm::RefTarget target{vars_->gameVariables().get(), 0, vars_->gameVariables()->type().get()};
        target.selectRecordMember(static_cast<std::uint32_t>(v));
        return target;
    }

private:
    std::vector<tov::CodeCmdExecutor*> executors_;
    std::unique_ptr<tov::SecReader> sec_;
    std::unique_ptr<tov::VariableManager> vars_;
    std::unique_ptr<tov::NativeFunctionManager> natives_;
    std::shared_ptr<tov::DecoderTimer> timer_;
    std::unique_ptr<tov::Decoder> decoder_;
};

}  // namespace velmarin::test
