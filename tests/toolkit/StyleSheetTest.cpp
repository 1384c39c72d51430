#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/toolkit/StyleFixtures.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/text/TextRenderer.h"

namespace lumo::zaf {
namespace {

using velmarin::test::addRules;
using velmarin::test::addStyled;
using velmarin::test::ComponentTree;

constexpr LayoutProperty kDefault{LayoutProperty::kNone, -99};

LayoutProperty px(std::int32_t n) { return {LayoutProperty::kPixels, n}; }
LayoutProperty number(std::int32_t n) { return {LayoutProperty::kNumber, n}; }

// The direct getters read the global sheet, so every test starts and ends
// with it empty.
class StyleSheetTest : public ::testing::Test {
protected:
    StyleSheetTest() : sheet_(StyleSheet::getInstance()) { sheet_.clear(); }
    ~StyleSheetTest() override { sheet_.clear(); }

    LayoutProperty length(const StyledComponent* c, const char* name) {
        return getStyleLayoutProperty(c, name, kDefault);
    }

    StyleSheet& sheet_;
};

TEST_F(StyleSheetTest, PropertiesComeFromDifferentMatchingRules) {
    addRules(sheet_,
             "Panel { layout: Box { }; padding-left: 1px; }\n"
             "Frame > Panel#body { padding-left: 7px; }\n");
    ComponentTree tree("Frame");
    StyledComponent* body = addStyled(*tree.root, "Panel", "body");
    StyledComponent* other = addStyled(*tree.root, "Panel", "other");

    const auto* layout = std::any_cast<std::shared_ptr<const velmarin::test::FakeObject>>(
        &sheet_.findProperty(body, "layout"));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ((*layout)->type, "Box");
    EXPECT_EQ(length(body, "padding-left"), px(7));
    EXPECT_EQ(length(other, "padding-left"), px(1));
    EXPECT_EQ(length(tree.root, "padding-left"), kDefault);
}

TEST_F(StyleSheetTest, SpecificityOrdersByIdsThenClassesThenTypes) {
    const struct {
        const char* sheet;
        std::int32_t expected;  // the "v" of the Panel#x.a below a .b below a .c
    } cases[] = {
        {"Panel { v: 1; } Panel { v: 2; }", 2},                  // the later equal rule wins
        {"Panel { v: 2; } Panel { v: 1; }", 1},                  //
        {".a { v: 1; } Panel { v: 2; }", 1},                     // a class beats a type
        {".a { v: 1; } Frame Panel Panel { v: 2; }", 1},         // ... and any number of types
        {".c .b .a { v: 1; } #x { v: 2; }", 2},                  // an id beats three classes
        {"#x { v: 2; } .c .b .a { v: 1; }", 2},                  //
        {".c .a { v: 1; } .a { v: 2; }", 1},                     // two classes beat one
        {"Panel.a { v: 1; } .a { v: 2; }", 1},                   // equal classes: the type decides
        {"Panel { v: 1; } #x { w: 2; }", 1},                     // a rule without the property hides nothing
        {".c > Panel { v: 1; } .b Panel { v: 2; }", 2},          // the chain must match: .c is no parent
    };
    for (const auto& c : cases) {
        sheet_.clear();
        addRules(sheet_, c.sheet);
        ComponentTree tree("Frame", "", "c");
        StyledComponent* middle = addStyled(*tree.root, "Panel", "", "b");
        StyledComponent* leaf = addStyled(*middle, "Panel", "x", "a");
        EXPECT_EQ(length(leaf, "v"), number(c.expected)) << c.sheet;
    }
}

TEST_F(StyleSheetTest, CollectedMapsGiveWhatFindPropertyGives) {
    addRules(sheet_,
             "Panel { a: 1; b: 1; } .k { a: 2; c: 2; } Panel { b: 3; } #i { d: 4; } Frame Panel { a: 5; e: 5; }"
             " Panel.k { f: 6; } Frame > .k { f: 7; g: 7; }");
    ComponentTree tree("Frame");
    StyledComponent* leaf = addStyled(*tree.root, "Panel", "i", "k");
    const StyleMapList maps = sheet_.collectMatchingRules(leaf);
    ASSERT_EQ(maps.size(), 7u);
    // Most specific first; the later of two equal ones first.
    EXPECT_EQ(maps[0]->count("d"), 1u);
    EXPECT_EQ(maps[1]->count("g"), 1u);
    EXPECT_EQ(maps[2]->count("f"), 1u);
    EXPECT_EQ(maps[3]->count("c"), 1u);
    EXPECT_EQ(maps[4]->count("e"), 1u);
    EXPECT_EQ(maps[5]->count("a"), 0u);  // the later "Panel { b: 3; }"
    for (const char* name : {"a", "b", "c", "d", "e", "f", "g", "h"}) {
        const StyleValue& direct = sheet_.findProperty(leaf, name);
        const StyleValue& collected = StyleSheet::findInMaps(maps, name);
        EXPECT_EQ(&direct, &collected) << name;
    }
    EXPECT_EQ(getCollectedLayoutProperty(maps, "a", kDefault), number(2));  // .k beats Frame Panel
    EXPECT_EQ(getCollectedLayoutProperty(maps, "b", kDefault), number(3));
    EXPECT_EQ(getCollectedLayoutProperty(maps, "f", kDefault), number(7));
    EXPECT_EQ(getCollectedLayoutProperty(maps, "h", kDefault), kDefault);
}

TEST_F(StyleSheetTest, AWrongTypeInTheWinningRuleGivesTheDefault) {
    addRules(sheet_,
             "Panel { width: 10px; title: \"t\"; font: Box { }; image: Number { n: 3; }; }\n"
             "#p { width: \"wide\"; title: 5px; font: 1; image: \"x\"; }\n");
    ComponentTree tree("Panel", "p");
    const StyledComponent* c = tree.root;
    EXPECT_EQ(length(c, "width"), kDefault);
    EXPECT_EQ(getCollectedString(sheet_.collectMatchingRules(c), "title", "none"), "none");
    EXPECT_EQ(getStyleTextRenderer(c, "font"), nullptr);
    EXPECT_EQ(findStyleValueOfType<std::int32_t>(c, "image", -1), -1);

    // Without the id rule every value has its right type, except the font
    // object, which is a FakeObject and not a text renderer.
    ComponentTree plain("Panel", "q");
    EXPECT_EQ(length(plain.root, "width"), px(10));
    EXPECT_EQ(getCollectedString(sheet_.collectMatchingRules(plain.root), "title", "none"), "t");
    EXPECT_EQ(findStyleValueOfType<std::int32_t>(plain.root, "image", -1), 3);
    EXPECT_EQ(getStyleTextRenderer(plain.root, "font"), nullptr);
}

TEST_F(StyleSheetTest, ObjectValuesOfEveryGetterType) {
    // Layouts and shapes are only named here; pointers to them never leave
    // the values, so any distinct address does.
    auto owner = std::make_shared<int>(0);
    const std::shared_ptr<Layout> layout(owner, reinterpret_cast<Layout*>(owner.get()));
    const std::shared_ptr<Shape> shape(owner, reinterpret_cast<Shape*>(owner.get()));
    const auto renderer = std::make_shared<TextRenderer>(TextRenderer::Settings{});
    StyleRule rule;
    rule.selectors.push_back(Selector{"Panel", "", ""});
    rule.properties["layout"] = layout;
    rule.properties["shape"] = shape;
    rule.properties["font"] = renderer;
    sheet_.addRule(rule);

    ComponentTree tree("Panel");
    const StyleMapList maps = sheet_.collectMatchingRules(tree.root);
    EXPECT_EQ(getCollectedLayout(maps, "layout"), layout);
    EXPECT_EQ(getCollectedLayout(maps, "shape"), nullptr);
    EXPECT_EQ(getStyleShape(tree.root, "shape"), shape);
    EXPECT_EQ(getStyleShape(tree.root, "layout"), nullptr);
    EXPECT_EQ(getStyleTextRenderer(tree.root, "font"), renderer);
    EXPECT_EQ(getStyleTextRenderer(tree.root, "shape", renderer), renderer);
}

TEST_F(StyleSheetTest, AParentOutsideTheToolkitEndsEveryChain) {
    addRules(sheet_, "Panel { a: 1; } Frame Panel { b: 2; } Frame > Panel { c: 3; } Panel Panel { d: 4; }");
    ComponentTree tree("Frame");
    // Frame > (plain component) > Panel > Panel
    auto* plain = new imagecompo::InputableComponent();
    tree.root->addChild(plain);
    plain->release();
    StyledComponent* outer = addStyled(*plain, "Panel");
    StyledComponent* inner = addStyled(*outer, "Panel");

    EXPECT_EQ(length(outer, "a"), number(1));
    EXPECT_EQ(length(outer, "b"), kDefault);
    EXPECT_EQ(length(outer, "c"), kDefault);
    EXPECT_EQ(length(outer, "d"), kDefault);
    EXPECT_EQ(length(inner, "d"), number(4));
    EXPECT_EQ(length(inner, "b"), kDefault);  // the Frame lies beyond the plain parent
}

TEST_F(StyleSheetTest, DescendantStepsDoNotBacktrack) {
    addRules(sheet_, "A > B C { v: 1; } A B C { w: 2; }");
    // C's ancestors, nearest first: B, A2, B, A.
    ComponentTree tree("A");
    StyledComponent* far = addStyled(*tree.root, "B");
    StyledComponent* a2 = addStyled(*far, "A2");
    StyledComponent* near = addStyled(*a2, "B");
    StyledComponent* c = addStyled(*near, "C");
    // The nearest B is taken and its parent is not an A; a matcher that
    // retried with the farther B would match.
    EXPECT_EQ(length(c, "v"), kDefault);
    EXPECT_EQ(length(c, "w"), number(2));
}

TEST_F(StyleSheetTest, RulesOutsideThePlainShape) {
    ComponentTree tree("Panel", "id", "cls");
    StyleRule rule;
    EXPECT_TRUE(rule.matches(tree.root));  // no selectors
    EXPECT_FALSE(rule.matches(nullptr));
    rule.selectors = {Selector{"", "", ""}, Selector{"Panel", "id", "cls"}};
    EXPECT_FALSE(rule.matches(tree.root));  // one combinator short
    rule.combinators = {7};
    EXPECT_FALSE(rule.matches(tree.root));  // not a combinator
    rule.selectors = {Selector{"panel", "", ""}};
    rule.combinators.clear();
    EXPECT_FALSE(rule.matches(tree.root));  // case counts
    rule.selectors = {Selector{"", "", "cls"}};
    EXPECT_TRUE(rule.matches(tree.root));
}

TEST_F(StyleSheetTest, AnEmptySheetGivesEveryDefault) {
    ComponentTree tree("Panel");
    EXPECT_FALSE(sheet_.findProperty(tree.root, "width").has_value());
    EXPECT_FALSE(sheet_.findProperty(nullptr, "width").has_value());
    EXPECT_TRUE(sheet_.collectMatchingRules(tree.root).empty());
    const StyleMapList none;
    EXPECT_EQ(getCollectedLayout(none, "layout"), nullptr);
    EXPECT_EQ(getCollectedLayoutProperty(none, "width", kDefault), kDefault);
    EXPECT_EQ(getCollectedString(none, "text", "d"), "d");
    EXPECT_EQ(length(tree.root, "width"), kDefault);
    EXPECT_EQ(getStyleShape(tree.root, "shape"), nullptr);
    EXPECT_EQ(getStyleTextRenderer(tree.root, "text-renderer"), nullptr);
    EXPECT_EQ(findStyleValueOfType<std::int32_t>(tree.root, "image", 42), 42);
}

}  // namespace
}  // namespace lumo::zaf
