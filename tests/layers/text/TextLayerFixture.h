#pragma once
// Text layers over the image layers' pictures (their scenario is the one the
// layers take backgrounds from) and a font table mapping "main" to IPAGothic
// and "serif-id" to IPAMincho, with the command runner's decoder for the
// text-layer commands. The strings the scenario's natives push are "Hello",
// "main" and "AB\nC".

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/settings/VirtualFontNameTable.h"
#include "image/Image.h"
#include "layers/commands/TextLayerCmdExecutor.h"
#include "layers/text/TextLayer.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

// The operands that push the strings of runStrings.
inline const char* const kHelloString = "CALL_NATIVE 3, 0";
inline const char* const kMainString = "CALL_NATIVE 3, 1";
inline const char* const kTwoLinesString = "CALL_NATIVE 3, 2";

class TextLayerTest : public LayerCommandRunner {
protected:
    // With registerType false the manager knows no text layers.
    explicit TextLayerTest(bool registerType = true);
    ~TextLayerTest() override;

    std::vector<std::u16string> runStrings() const override { return {u"Hello", u"main", u"AB\nC"}; }

    // A new layer of the type, not registered.
    std::shared_ptr<tov::TextLayer> newLayer();
    // A layer with text and a rectangle, rendered.
    std::shared_ptr<tov::TextLayer> shownLayer(const std::u16string& text, const lumo::Rect& rect);
    tov::TextLayer* text(std::int32_t id) const;

    TempDir pictures_;
    tov::SecReader images_;
    std::shared_ptr<tov::VirtualFontNameTable> fonts_ = std::make_shared<tov::VirtualFontNameTable>();
    std::shared_ptr<tov::TextLayerType> type_;
    tov::TextLayerCmdExecutor executor_{manager};
};

// Every pixel of a 32-bit image as 0xAARRGGBB, row by row; empty for null.
std::vector<std::uint32_t> argbPixels(const lumo::image::Image* image);
// The pixels with alpha above 0.
std::size_t inkCount(const lumo::image::Image* image);
// Runs the queued messages (the font table's change events).
void pumpMessages();

}  // namespace velmarin::test
