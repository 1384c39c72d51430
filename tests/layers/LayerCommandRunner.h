#pragma once
// Steps code streams of layer and camera commands through a decoder with the
// executors a test hands over, over the fixed layers and a camera manager
// for a 640 x 480 screen, in the executor tests' scenario (game variables
// int32, double, flag); `resources` is a scenario folder with the mesh
// files and the scenario reader that names them, which the mesh layer type
// reads.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "layers/camera/Camera3DManager.h"
#include "platform/text/Utf8.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/exec/CodeCmdExecutor.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/layers/LayerManagerFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/MeshScenarioFiles.h"
#include "tests/support/ScenarioBuilder.h"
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
    static std::string ref(Variable v) { return gameVariableRef(v); }

protected:
    void addExecutor(tov::CodeCmdExecutor* executor) { executors_.push_back(executor); }
    void clearExecutors() { executors_.clear(); }
    // Called by each run before its decoder is made, with what is new for the run.
    virtual void prepareRun(tov::SecReader& /*scenario*/, tov::NativeFunctionManager& /*natives*/,
                            tov::VariableManager& /*variables*/) {}
    // The strings the scenario's natives 1, 2 ... push (operands "CALL_NATIVE 3, i").
    virtual std::vector<std::u16string> runStrings() const { return {}; }
    // The scenario each run steps through, over the run's code.
    virtual std::unique_ptr<tov::SecReader> runScenario(const std::vector<std::uint8_t>& code) const {
        return executorScenario(code);
    }

    // faultExpected: the run must end stopped by a fault instead.
    void run(CodeStream stream, bool faultExpected = false) {
        stream.unit(26);
        world_.reset();
        world_ = std::make_unique<ExecutorWorld>(runScenario(stream.bytes), runStrings());
        prepareRun(*world_->reader, world_->natives, *world_->variables);
        world_->run(executors_);
        EXPECT_EQ(world_->decoder->stoppedByFault(), faultExpected);
    }

    ystvm::RefTarget variable(Variable v) const { return world_->variable(v); }
    // The last run's scenario and variables.
    tov::SecReader& scenario() const { return *world_->reader; }
    tov::VariableManager& variables() const { return *world_->variables; }

private:
    std::vector<tov::CodeCmdExecutor*> executors_;
    std::unique_ptr<ExecutorWorld> world_;
};

}  // namespace velmarin::test
