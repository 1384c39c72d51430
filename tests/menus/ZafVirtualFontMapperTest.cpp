// The toolkit font mapping under the built-in sheet: which renderers the
// mappings reach, which faces they take, what the scenario's option adds,
// and an open message history window repainted in the face chosen later.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/pause/PauseState.h"
#include "engine/settings/VirtualFontNameTable.h"
#include "menus/fontmap/ZafVirtualFontMapper.h"
#include "menus/fontmap/ZafVirtualFontMapperEntryComponent.h"
#include "scenario/file/SecReader.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/SimdSwitch.h"
#include "tests/toolkit/BuiltInSheetFixture.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/window/MessageHistoryWindowZaf.h"
#include "textpres/usercmd/UserCmdMsgHistZaf.h"
#include "toolkit/widgets/ChildRef.h"

namespace {

using velmarin::test::OptionNode;
using velmarin::test::pump;

class ZafVirtualFontMapperTest : public velmarin::test::BuiltInSheetFixture {
protected:
    ZafVirtualFontMapperTest() : table_(std::make_shared<tov::VirtualFontNameTable>()) {
        table_->addEntry(u"VFMincho", u"Mincho", 0, u"IPAMincho");
        table_->addEntry(u"VFGothic", u"Gothic", 0, u"IPAGothic");
    }

    // The renderer the sheet gives the id, or null.
    static std::shared_ptr<lumo::zaf::TextRenderer> rendererOf(const std::string& id) {
        return lumo::zaf::makeChildRef<tov::ZafVirtualFontMapperEntryComponent>(id)->getTextRenderer();
    }
    static std::u16string faceOf(const std::shared_ptr<lumo::zaf::TextRenderer>& renderer) {
        return renderer ? renderer->getFontDesc().face : u"(none)";
    }
    // Whether the root has something to paint since the last paint.
    bool rootDirty() { return root_.hasPaintWork(); }
    // Paints what is dirty onto the screen and shows it.
    void paintScreen() {
        root_.applyPendingChanges();
        root_.paintDirty();
        root_.present();
    }

    std::shared_ptr<tov::VirtualFontNameTable> table_;
};

TEST_F(ZafVirtualFontMapperTest, TheBuiltInSheetNamesTheHistoryRenderers) {
    const auto text = rendererOf("vfont-msghist-font");
    const auto ruby = rendererOf("vfont-msghist-font-small");
    ASSERT_NE(text, nullptr);
    ASSERT_NE(ruby, nullptr);
    EXPECT_NE(text, ruby);
    EXPECT_EQ(text->getSettings().height, 16);
    EXPECT_EQ(ruby->getSettings().height, 12);
    EXPECT_EQ(rendererOf("vfont-unknown"), nullptr);
}

TEST_F(ZafVirtualFontMapperTest, TwoMappingsOfOneIdShareTheRendererAndTheLaterFaceWins) {
    tov::ZafVirtualFontMapper mapper(table_, &root_);
    mapper.addMapping("vfont-msghist-font", u"VFMincho");
    mapper.addMapping("vfont-msghist-font", u"VFGothic");
    ASSERT_EQ(mapper.getEntries().size(), 2u);
    EXPECT_EQ(mapper.getEntries()[0].textRenderer, mapper.getEntries()[1].textRenderer);
    EXPECT_EQ(mapper.getEntries()[0].textRenderer, rendererOf("vfont-msghist-font"));
    mapper.apply();
    const auto renderer = mapper.getEntries()[0].textRenderer;
    EXPECT_EQ(faceOf(renderer), u"IPAGothic");
    // Every change of the table applies again, the later entry still last.
    table_->setFontName(u"VFMincho", u"IPAPMincho");
    pump();
    EXPECT_EQ(faceOf(renderer), u"IPAGothic");
    table_->setFontName(u"VFGothic", u"IPAPMincho");
    pump();
    EXPECT_EQ(faceOf(renderer), u"IPAPMincho");
}

TEST_F(ZafVirtualFontMapperTest, ANameTheTableDoesNotKnowIsTheFaceItself) {
    tov::ZafVirtualFontMapper mapper(table_, &root_);
    mapper.addMapping("vfont-msghist-font-small", u"IPAPGothic");
    mapper.apply();
    EXPECT_EQ(faceOf(rendererOf("vfont-msghist-font-small")), u"IPAPGothic");
}

TEST_F(ZafVirtualFontMapperTest, IdsWithoutARendererAndEmptyTextsAreSkipped) {
    tov::ZafVirtualFontMapper mapper(table_, &root_);
    mapper.addMapping("vfont-unknown", u"VFMincho");
    mapper.addMapping("", u"VFMincho");
    mapper.addMapping("vfont-msghist-font", u"");
    EXPECT_TRUE(mapper.getEntries().empty());
}

TEST_F(ZafVirtualFontMapperTest, TheScenarioOptionAddsItsWellFormedMapsInOrder) {
    const auto mapping = [](std::vector<std::pair<std::string, OptionNode>> entries) {
        return OptionNode::map(std::move(entries));
    };
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200);
    builder.options(OptionNode::map(
        {{"ZafVirtualFontMappings",
          OptionNode::tuple({mapping({{"ZafId", OptionNode::text(u"vfont-msghist-font-small")},
                                      {"VirtualId", OptionNode::text(u"VFMincho")}}),
                             OptionNode::text(u"vfont-msghist-font:VFGothic"),
                             mapping({{"ZafId", OptionNode::text(u"vfont-msghist-font")}}),
                             mapping({{"ZafId", OptionNode::integer(3)}, {"VirtualId", OptionNode::text(u"VFGothic")}}),
                             mapping({{"ZafId", OptionNode::text(u"vfont-unknown")},
                                      {"VirtualId", OptionNode::text(u"VFGothic")}}),
                             mapping({{"ZafId", OptionNode::text(u"vfont-msghist-font")},
                                      {"VirtualId", OptionNode::text(u"VFGothic")}})})}}));
    const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(builder.build());
    paintScreen();
    ASSERT_FALSE(rootDirty());

    tov::ZafVirtualFontMapper mapper(table_, &root_);
    mapper.loadMappings(*reader);
    ASSERT_EQ(mapper.getEntries().size(), 2u);
    EXPECT_EQ(mapper.getEntries()[0].virtualId, u"VFMincho");
    EXPECT_EQ(mapper.getEntries()[1].virtualId, u"VFGothic");
    // Applied at once, and the screen is to be painted again.
    EXPECT_EQ(faceOf(rendererOf("vfont-msghist-font-small")), u"IPAMincho");
    EXPECT_EQ(faceOf(rendererOf("vfont-msghist-font")), u"IPAGothic");
    EXPECT_TRUE(rootDirty());
}

TEST_F(ZafVirtualFontMapperTest, WithoutTheOptionNothingIsMappedOrPainted) {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200);
    const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(builder.build());
    paintScreen();
    tov::ZafVirtualFontMapper mapper(table_, &root_);
    mapper.loadMappings(*reader);
    EXPECT_TRUE(mapper.getEntries().empty());
    EXPECT_FALSE(rootDirty());
    // The table's changes reach a mapper with no entries without harm.
    table_->setFontName(u"VFMincho", u"IPAPMincho");
    pump();
    EXPECT_TRUE(rootDirty());
}

// The message history open over the screen: choosing another face for the
// virtual font of its text repaints it through the screen's own dirty
// areas, the window left open.
class ZafVirtualFontMapperHistoryTest : public ZafVirtualFontMapperTest {
protected:
    ~ZafVirtualFontMapperHistoryTest() override { command_.reset(); }

    // The screen as the root last painted it.
    std::vector<std::uint8_t> screenPixels() { return velmarin::test::rgbOf(*screen_->canvas->getImage()); }

    audiotest::AudioWorld audio_;
    tov::PauseState pause_;
    tov::MessageHistoryBuffer history_;
    tov::UserCmdMsgHistZaf::Options options_;
    std::unique_ptr<tov::UserCmdMsgHistZaf> command_;
};

TEST_F(ZafVirtualFontMapperHistoryTest, ChangingTheFontSettingRepaintsTheOpenWindowInTheNewFace) {
    const velmarin::test::SimdSwitch portable(false);
    table_->addEntry(u"VFHistory", u"History", 0, u"IPAPGothic");
    tov::ZafVirtualFontMapper mapper(table_, &root_);
    mapper.addMapping("vfont-msghist-font", u"VFHistory");
    mapper.apply();
    for (const char16_t* text : {u"\u4ECA\u65E5\u306F\u3044\u3044\u5929\u6C17\u3067\u3059\u306D\u3002",
                                 u"\u660E\u65E5\u3082\u6674\u308C\u308B\u3068\u3044\u3044\u3067\u3059\u306D\u3002",
                                 u"Wind from the sea, 1234567890."}) {
        history_.beginRecord(tov::MessageHistoryBuffer::Kind::kPage);
        history_.appendText(text);
    }
    command_ = std::make_unique<tov::UserCmdMsgHistZaf>(&root_, pause_, *audio_.manager, history_, options_);
    ASSERT_TRUE(command_->start({}));
    pump();
    tov::MessageHistoryWindowZaf* window = command_->getWindow();
    ASSERT_NE(window, nullptr);
    root_.setFullDirty();
    paintScreen();
    const std::vector<std::uint8_t> before = screenPixels();
    velmarin::test::expectGoldenCanvas("fontmap_history_gothic.png", *screen_->canvas->getImage());
    ASSERT_FALSE(rootDirty());

    // The player picks a Mincho face in the settings.
    table_->setFontName(u"VFHistory", u"IPAMincho");
    pump();
    EXPECT_TRUE(rootDirty());
    paintScreen();
    EXPECT_EQ(command_->getWindow(), window);
    EXPECT_NE(screenPixels(), before);
    velmarin::test::expectGoldenCanvas("fontmap_history_mincho.png", *screen_->canvas->getImage());
}

}  // namespace
