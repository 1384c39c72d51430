#pragma once
// A stage of 640 x 480 over a layer manager with its text-area selector,
// text areas over fake fonts, and a scenario of its own (none by default).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/settings/MessageSpeed.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "game/stage/Stage.h"
#include "image/text/GlyphCache.h"
#include "layers/manager/LayerManager.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/Component.h"
#include "tests/support/FakeFontBackend.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerSelector.h"

namespace velmarin::test {

class StagePlacementFixture : public testing::Test {
protected:
    static constexpr std::int32_t kStageWidth = 640;
    static constexpr std::int32_t kStageHeight = 480;

    StagePlacementFixture() { stageComponent_.setBounds(0, 0, kStageWidth, kStageHeight); }
    ~StagePlacementFixture() override {
        stage_.reset();
        layers_.clear();
        cache_->clear();
    }

    // The stage over the scenario (null: none); made again by each call.
    tov5stage::Stage& makeStage(const tov::SecReader* scenario = nullptr) {
        stage_ = std::make_shared<tov5stage::Stage>(scenario, &layers_, &selector_, &stageComponent_);
        return *stage_;
    }

    // A text area under id holding one line of text (so its box has a
    // height), registered with the manager.
    std::shared_ptr<tov::textarealayer::TextAreaLayer> addTextArea(std::int32_t id) {
        auto area = tov::createImageBasedLayer<tov::textarealayer::TextAreaLayer>(
            reader_, nullptr, speed_, history_, fontNames_, [state = fontState_, cache = cache_.get()] {
                return std::make_unique<lumo::image::Font>(std::make_unique<lumo::image::test::FakeFontBackend>(state),
                                                           *cache);
            });
        area->appendText(u"Hello there");
        layers_.addLayerNoFlag(id, area);
        return area;
    }

    tov5stage::Actor& actor(const std::u16string& name) { return *stage_->findOrCreateActor(name); }

    tov::SecReader reader_;
    std::shared_ptr<lumo::image::test::FakeFontState> fontState_ = std::make_shared<lumo::image::test::FakeFontState>();
    std::unique_ptr<lumo::image::GlyphCache> cache_ = std::make_unique<lumo::image::GlyphCache>();
    std::shared_ptr<tov::MessageSpeed> speed_ = std::make_shared<tov::MessageSpeed>();
    std::shared_ptr<tov::MessageHistoryBuffer> history_ = std::make_shared<tov::MessageHistoryBuffer>();
    std::shared_ptr<tov::VirtualFontNameTable> fontNames_ = std::make_shared<tov::VirtualFontNameTable>();
    tov::LayerManager layers_;
    tov::TextAreaLayerSelector selector_{layers_};
    lumo::imagecompo::Component stageComponent_;
    std::shared_ptr<tov5stage::Stage> stage_;
};

}  // namespace velmarin::test
