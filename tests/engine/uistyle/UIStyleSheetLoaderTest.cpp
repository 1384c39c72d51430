/*
 * Tests style sheet loading. loadUIStyleSheet keeps a sheet file that parses. Otherwise, or when
 * the path is empty, it loads the built-in sheet in its place and still returns true, reporting
 * each failure through a box sink with a fixed caption. The fixture puts in a recording sink and
 * restores the old one afterwards. It also clears the global StyleSheet, the image loader and the
 * default key bindings, because these are process-wide and loading changes them. A derived fixture
 * writes a scenario with two image resources. It checks that image names in a sheet resolve to
 * resource indices and that loading installs a loader that serves those images.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/uistyle/UIStyleSheetLoader.h"
#include "engine/uistyle/ZafSecStringImageIdTranslator.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TempDir.h"
#include "toolkit/image/ImageLoader.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/style/StyledComponent.h"

using lumo::text::utf8ToUtf16;
using namespace velmarin::test;

namespace {

struct Box {
    std::u16string caption;
    std::u16string text;
};

// Every failure box is expected to carry this caption.
constexpr char16_t kCaption[] = u"Failed to read the ZafiranUI Style Sheet.";

// Records the boxes instead of showing them, and leaves an empty sheet, no
// image loader and empty default key bindings behind.
class UIStyleSheetLoaderTest : public testing::Test {
protected:
    void SetUp() override {
        // The sink it replaces is returned and kept in previous_, so TearDown can put it back.
        previous_ = tov::setStyleSheetBoxSink(
            [this](std::u16string_view caption, std::u16string_view text) {
                boxes_.push_back({std::u16string(caption), std::u16string(text)});
            });
        sheet().clear();
    }
    void TearDown() override {
        tov::setStyleSheetBoxSink(std::move(previous_));
        sheet().clear();
        lumo::zaf::setImageLoader(nullptr);
        // Loading fills the default bindings, so they are emptied again for the next test.
        lumo::zaf::KeyBindings::getDefault() = lumo::zaf::KeyBindings();
    }

    static lumo::zaf::StyleSheet& sheet() { return lumo::zaf::StyleSheet::getInstance(); }

    std::u16string writeSheet(const std::string& name, const std::string& text) {
        const std::string path = dir_.file(name);
        writeBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
        return utf8ToUtf16(path);
    }

    // A property the test sheets set, and one only the built-in sheet sets.
    static bool hasFileRule() { return found("Frame", "tov-test-window", "width"); }
    static bool hasBuiltInRule() { return found("Frame", "tov-msgbox", "min-width"); }
    // Builds a throwaway component of the given type and class to ask the global sheet for one
    // property. It is freed with release, not delete.
    static bool found(const char* type, const char* styleClass, const char* property) {
        auto* component = new lumo::zaf::StyledComponent("", styleClass, type);
        const bool has = sheet().findProperty(component, property).has_value();
        component->release();
        return has;
    }

    TempDir dir_;
    tov::SecReader reader_;  // a scenario without resources
    std::vector<Box> boxes_;
    tov::StyleSheetBoxSink previous_;
};

// A single rule ending in CRLF.
constexpr const char* kGoodSheet = "Frame.tov-test-window { width: 100px; }\r\n";

TEST_F(UIStyleSheetLoaderTest, AGoodSheetFileIsUsedAndTheBuiltInSheetIsNotRead) {
    EXPECT_TRUE(tov::loadUIStyleSheet(writeSheet("good.zssl", kGoodSheet), reader_));
    EXPECT_TRUE(boxes_.empty());
    // Exactly one rule shows that nothing from the built-in sheet was added.
    EXPECT_EQ(sheet().getRuleCount(), 1u);
    EXPECT_TRUE(hasFileRule());
    EXPECT_FALSE(hasBuiltInRule());
}

TEST_F(UIStyleSheetLoaderTest, WithoutAPathTheBuiltInSheetLoadsQuietly) {
    EXPECT_TRUE(tov::loadUIStyleSheet(u"", reader_));
    EXPECT_TRUE(boxes_.empty());
    EXPECT_TRUE(hasBuiltInRule());
    // Unlike loadUIStyleSheet, loadStyleSheetFile with an empty path fails, and it shows no box
    // either.
    EXPECT_FALSE(tov::loadStyleSheetFile(u"", reader_));
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(UIStyleSheetLoaderTest, AParseErrorIsShownThenTheBuiltInSheetReplacesWhatWasRead) {
    // The rule of line 1 is read; line 12 fails at column 5.
    std::string text = kGoodSheet;
    // Ten filler lines make the bad line the twelfth. Its four leading spaces put "+" in column 5.
    for (int line = 2; line <= 11; ++line) text += "// filler\r\n";
    text += "    + Frame { }\r\n";
    EXPECT_TRUE(tov::loadUIStyleSheet(writeSheet("broken.zssl", text), reader_));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, kCaption);
    EXPECT_EQ(boxes_[0].text, u"Zssl parse error.\nsyntax error.\nline   : 12\ncolumn : 5\n");
    // The rule read before the error is dropped, not kept beside the built-in ones.
    EXPECT_FALSE(hasFileRule());
    EXPECT_TRUE(hasBuiltInRule());
}

TEST_F(UIStyleSheetLoaderTest, AMissingFileIsNamedInQuotesThenTheBuiltInSheetLoads) {
    const std::u16string path = utf8ToUtf16(dir_.file("absent.zssl"));
    EXPECT_TRUE(tov::loadUIStyleSheet(path, reader_));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].caption, kCaption);
    // The path is quoted with single quotes.
    EXPECT_EQ(boxes_[0].text, u"Cannot open the zssl file. '" + path + u"'");
    EXPECT_TRUE(hasBuiltInRule());
}

TEST_F(UIStyleSheetLoaderTest, AFolderGivenAsTheSheetIsToldAsUnopenableAndTheBuiltInSheetLoads) {
    // A folder fails to open just like a missing file.
    const std::u16string path = utf8ToUtf16(dir_.path());
    EXPECT_TRUE(tov::loadUIStyleSheet(path, reader_));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, u"Cannot open the zssl file. '" + path + u"'");
    EXPECT_TRUE(hasBuiltInRule());
}

TEST_F(UIStyleSheetLoaderTest, TheBuiltInSheetParsesWithAScenarioWithoutResources) {
    EXPECT_TRUE(tov::loadStyleSheetResource(reader_));
    EXPECT_TRUE(boxes_.empty());
    // More than 40 rules show that the built-in sheet parses even with no scenario resources.
    EXPECT_GT(sheet().getRuleCount(), 40u);
}

TEST_F(UIStyleSheetLoaderTest, LoadingFillsTheDefaultKeyBindings) {
    EXPECT_TRUE(lumo::zaf::KeyBindings::getDefault().getAllBindings().empty());
    tov::loadUIStyleSheet(u"", reader_);
    EXPECT_FALSE(lumo::zaf::KeyBindings::getDefault().getAllBindings().empty());
}

class CountingLoader : public lumo::zaf::ImageLoader {
public:
    // Counts calls and always returns nullptr, so only reaching the loader is observed.
    std::shared_ptr<lumo::image::Image> loadImage(std::int32_t) override {
        ++calls;
        return nullptr;
    }
    int calls = 0;
};

TEST_F(UIStyleSheetLoaderTest, ImageIdMinusOneNeverReachesTheLoader) {
    // With no loader installed, loadImage returns nullptr.
    EXPECT_EQ(lumo::zaf::loadImage(3), nullptr);  // nothing installed yet
    auto loader = std::make_shared<CountingLoader>();
    lumo::zaf::setImageLoader(loader);
    // -1 is the translator's result for an unknown name, and loadImage filters it out before the
    // loader.
    EXPECT_EQ(lumo::zaf::loadImage(-1), nullptr);
    EXPECT_EQ(loader->calls, 0);
    lumo::zaf::loadImage(3);
    EXPECT_EQ(loader->calls, 1);
}

// A scenario with one image resource in a container beside it.
class UIStyleSheetScenarioTest : public UIStyleSheetLoaderTest {
protected:
    void SetUp() override {
        UIStyleSheetLoaderTest::SetUp();
        SgfWriter sgf;
        // The container holds one bitmap, whose width of 2 is checked later. Both resources point
        // at its arc-index 0.
        sgf.add(makeSgfBitmap(2, 2, 2, 1, {1, 2, 3, 4}));
        writeBytes(dir_.file("ui.sgf"), sgf.build());
        using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
        ScenarioBuilder()
            .codePages(65001, 0, 0)
            .resources({
                {"IM_UI_OTHER", "image", "file-sgf", P{{"path", std::string("ui.sgf")}, {"arc-index", 0}}},
                {"IM_UI_COMMON_MARK", "image", "file-sgf", P{{"path", std::string("ui.sgf")}, {"arc-index", 0}}},
            })
            .writeTo(dir_.file("game.sec5"));
        // Both resource paths name ui.sgf, which is written into the same folder as game.sec5.
        ASSERT_TRUE(scenario_.open(utf8ToUtf16(dir_.file("game.sec5"))));
    }

    // Parses text from memory through parseStyleSheetStream with the scenario, so no file is
    // involved.
    bool parse(const std::string& text) {
        lumo::io::MemoryInputStream in(text.data(), text.data() + text.size());
        return tov::parseStyleSheetStream(in, scenario_);
    }

    tov::SecReader scenario_;
};

TEST_F(UIStyleSheetScenarioTest, ImageNamesAreTheScenarioResourceIndices) {
    tov::ZafSecStringImageIdTranslator translator(scenario_);
    // Indices follow the order of the resources. Unknown names and the empty name give -1.
    EXPECT_EQ(translator.translate("IM_UI_OTHER"), 0);
    EXPECT_EQ(translator.translate("IM_UI_COMMON_MARK"), 1);
    EXPECT_EQ(translator.translate("IM_UI_ABSENT"), -1);
    EXPECT_EQ(translator.translate(""), -1);

    EXPECT_TRUE(parse("PushButton { background-shape: SingleImageShape { image: \"IM_UI_COMMON_MARK\"; }; }"));
    EXPECT_TRUE(boxes_.empty());
    // An unknown image name stops the SingleImageShape from being built, so the parse fails and
    // shows one box.
    EXPECT_FALSE(parse("PushButton { background-shape: SingleImageShape { image: \"IM_UI_ABSENT\"; }; }"));
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_NE(boxes_[0].text.find(u"Cannot create a type 'SingleImageShape' object."), std::u16string::npos);
}

TEST_F(UIStyleSheetScenarioTest, TheInstalledLoaderGivesTheScenariosImages) {
    tov::loadUIStyleSheet(u"", scenario_);
    // Index 1 is IM_UI_COMMON_MARK. Index 2 is past the two resources and gives nullptr.
    const auto image = lumo::zaf::loadImage(1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(lumo::zaf::loadImage(2), nullptr);
}

}  // namespace
