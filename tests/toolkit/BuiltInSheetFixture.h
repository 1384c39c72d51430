#pragma once
// Widgets styled by the game's built-in sheet (embedded in the test program
// as in the game), under a 640 x 480 input root, painted with the system's
// fonts.

#include <memory>

#include <gtest/gtest.h>

#include "platform/core/ResourceTable.h"
#include "platform/io/MemoryInputStream.h"
#include "screen/screen2d/Canvas.h"
#include "tests/toolkit/InputRootFixture.h"
#include "tests/toolkit/ShapeFixtures.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/zssl/Parser.h"

namespace velmarin::test {

// The built-in sheet's text.
inline std::string_view builtInSheetText() {
    const auto bytes = lumo::core::findResource("ZSSL", "ID_ZSSL_DEFAULT_STYLE");
    if (!bytes) return {};
    return {reinterpret_cast<const char*>(bytes->data()), bytes->size()};
}

// Parses the built-in sheet into the global sheet, without image names.
inline void loadBuiltInSheet() {
    const std::string_view text = builtInSheetText();
    ASSERT_FALSE(text.empty());
    lumo::io::MemoryInputStream in(text.data(), text.data() + text.size());
    lumo::zaf::StyleSheetObjectFactory factory(nullptr);
    lumo::zaf::zssl::ParseError error;
    ASSERT_TRUE(lumo::zaf::zssl::parse(in, &error, lumo::zaf::StyleSheet::getInstance(), factory))
        << error.message << " at " << error.line << ":" << error.column;
}

class BuiltInSheetFixture : public InputRootFixture {
protected:
    static constexpr std::int32_t kWidth = 640;
    static constexpr std::int32_t kHeight = 480;
    // The backdrop the windows stand on.
    static constexpr lumo::image::ColorARGB kBackdrop = 0xFF5C6670u;

    BuiltInSheetFixture() : InputRootFixture(kWidth, kHeight) { loadBuiltInSheet(); }

    // Everything under the root painted over the backdrop.
    std::shared_ptr<lumo::image::ImageBitmap> paint() {
        root_.applyPendingChanges();
        pump();
        std::shared_ptr<lumo::image::ImageBitmap> image(blackCanvas(kWidth, kHeight));
        image->fillRect(0, 0, kWidth, kHeight, kBackdrop);
        lumo::screen2d::Canvas canvas(image);
        root_.paintArea(canvas);
        return image;
    }
};

}  // namespace velmarin::test
