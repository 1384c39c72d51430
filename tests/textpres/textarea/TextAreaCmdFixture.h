#pragma once
// The text-area executor over a decoder stepped by hand: the built-in text
// area registered and selected, the clock and timers faked, and helpers that
// run a code stream and let the reveals go on.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/execspeed/ExecSpeed.h"
#include "engine/readmarks/CpmCheckList.h"
#include "layers/manager/LayerManager.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/textpres/textarea/TextAreaRevealFixture.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerSelector.h"

namespace velmarin::test {

// Appends a plain text run of single-byte units.
inline CodeStream& text(CodeStream& code, const std::string& run) {
    for (const char c : run) code.unit(static_cast<std::uint8_t>(c));
    return code;
}

class TextAreaCmdTest : public TextAreaRevealTest {
protected:
    TextAreaCmdTest() {
        layers_.addLayer(tov::LayerManager::kTextAreaId, true, layer_);
        selector_.reset();
    }
    ~TextAreaCmdTest() override {
        executor_.reset();
        world_.reset();
        layers_.clear();
    }

    std::shared_ptr<tov::textarealayer::TextAreaLayer> addArea(std::int32_t id) {
        std::shared_ptr<tov::textarealayer::TextAreaLayer> area = newLayer();
        layers_.addLayerNoFlag(id, area);
        return area;
    }
    void run(const CodeStream& code, const std::vector<std::u16string>& strings = {}) {
        world_ = std::make_unique<ExecutorWorld>(code.bytes, strings);
        world_->run({executor_.get()});
    }
    // Lets the clock run, delivers the events and steps the decoder on.
    void settle(std::uint64_t ms = 1000) {
        advanceMs(ms);
        drainDecoder(*world_->decoder, *world_->timer);
    }
    tov::Decoder::State state() const { return world_->decoder->state(); }

    tov::LayerManager layers_;
    tov::TextAreaLayerSelector selector_{layers_};
    tov::CpmCheckList marks_{reader_};
    tov::ExecSpeed execSpeed_{marks_};
    // Holds no holders unless a test adds them.
    tov::ContextManager contexts_;
    std::unique_ptr<tov::TextAreaLayerCmdExecutor> executor_ =
        std::make_unique<tov::TextAreaLayerCmdExecutor>(layers_, selector_, &execSpeed_, &contexts_);
    std::unique_ptr<ExecutorWorld> world_;
};

}  // namespace velmarin::test
