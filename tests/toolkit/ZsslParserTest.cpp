/*
 * Parses zssl text into a StyleSheet and checks error messages with their line and column, value
 * kinds and units, selector matching against built component paths, scoping of constants, object
 * creation through a counting factory, empty inputs, partial results after an error, and lead
 * bytes inside strings under several system code pages. parseText feeds the text through a memory
 * stream and keeps the boolean result and the error record; valueOf parses into a fresh sheet,
 * then reads property v for a one-node tree of the given type. describe renders any value as short
 * text, so most cases compare plain strings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/io/MemoryInputStream.h"
#include "platform/text/SystemCodePage.h"
#include "tests/toolkit/StyleFixtures.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/zssl/Parser.h"

namespace lumo::zaf::zssl {
namespace {

using velmarin::test::addStyled;
using velmarin::test::ComponentTree;
using velmarin::test::FakeObject;
using velmarin::test::FakeObjectFactory;

using FakePtr = std::shared_ptr<const FakeObject>;

// A value as one short text: "px 10", "% 10", "n 10", "auto", "none",
// "pos 1", "str abc", "obj Box", "int 3", "empty".
std::string describe(const StyleValue& v) {
    if (!v.has_value()) return "empty";
    // The pointer form of any_cast returns null on a type mismatch, so each branch tests one
    // stored type. The table is indexed directly by the kind.
    if (const auto* p = std::any_cast<LayoutProperty>(&v)) {
        static const char* const kinds[] = {"none", "px", "%", "auto", "pos", "n"};
        // Neither of these kinds carries a number.
        if (p->kind == LayoutProperty::kNone || p->kind == LayoutProperty::kAuto) return kinds[p->kind];
        return std::string(kinds[p->kind]) + " " + std::to_string(p->value);
    }
    if (const auto* s = std::any_cast<std::string>(&v)) return "str " + *s;
    if (const auto* o = std::any_cast<FakePtr>(&v)) return "obj " + (*o)->type;
    if (const auto* i = std::any_cast<std::int32_t>(&v)) return "int " + std::to_string(*i);
    // Any stored type not handled above.
    return "other";
}

// The parser's boolean result together with the error record it filled.
struct Outcome {
    bool ok = false;
    ParseError error;
};

Outcome parseText(StyleSheet& sheet, std::string_view text, FakeObjectFactory& factory) {
    // The stream reads the bytes between the two pointers, so the text needs no terminating zero.
    io::MemoryInputStream in(text.data(), text.data() + text.size());
    Outcome out;
    // The error record is passed by address, so its message, line and column land in out.
    out.ok = parse(in, &out.error, sheet, factory);
    return out;
}

// The value of property v for a component of type P after parsing the text.
std::string valueOf(std::string_view text, const char* type = "P") {
    StyleSheet sheet;
    FakeObjectFactory factory;
    const Outcome out = parseText(sheet, text, factory);
    if (!out.ok) return "error " + out.error.message;
    ComponentTree tree(type);
    return describe(sheet.findProperty(tree.root, "v"));
}

// Lines and columns count from 1 and point at the token where parsing failed. For example, in "P {
// v: 1 }" column 10 is the "}" that comes without a ";", and "x = 2;" fails at its ";" in column
// 6. CR LF counts as one line end.
TEST(ZsslParserTest, ErrorsWithTheirLineAndColumn) {
    const struct {
        std::string text;
        const char* message;
        std::int32_t line, column;
    } cases[] = {
        {"}", "syntax error.", 1, 1},                                     // "}" at the outer level
        {"P { v: 1; }\n}", "syntax error.", 2, 1},                         //
        {"{ P { v: 1; }", "syntax error.", 1, 14},                         // the end inside a block
        {"P { v: 1 }", "syntax error.", 1, 10},                            // no ";" before "}"
        {"A + B { }", "Unsupported selector '+' detected.", 1, 3},         //
        {"#a#b { }", "Duplicate ID selector.", 1, 4},                      //
        {"A.b.c { }", "Duplicate class selector.", 1, 5},                  //
        {"P { v: 10PX; }", "syntax error.", 1, 10},                        // 10 is read, then PX
        {"P { v: #fffffffff; }", "Cannot convert 'fffffffff' to hexadecimal number.", 1, 9},
        {"P { v: #ffgg; }", "Cannot convert 'ffgg' to hexadecimal number.", 1, 9},
        {"P { v: #-fffffffff; }", "Cannot convert '-fffffffff' to hexadecimal number.", 1, 9},
        {"P { v: #-_a; }", "Cannot convert '-_a' to hexadecimal number.", 1, 9},
        {"P { v: 12345678901; }", "syntax error.", 1, 8},                  // eleven digits
        {"P { v: \"abc\ndef\"; }", "syntax error.", 1, 8},                 // a line feed in a string
        {"P { v: \"abc", "syntax error.", 1, 8},                           // an open string
        {"P { v: \"a\x01\"; }", "syntax error.", 1, 8},                    // a control byte in a string
        {"P { v: Foo { }; }",
         "Cannot create a type 'Foo' object. Undefined type name or invalid creation properties.", 1, 15},
        {"P { v: Number { n: \"x\"; }; }",
         "Cannot create a type 'Number' object. Undefined type name or invalid creation properties.", 1, 26},
        {"P { v: 1; }\r\n\r\n}", "syntax error.", 3, 1},                   // CR LF line ends
        {"\xEF\xBB\xBFP { }", "syntax error.", 1, 1},                      // a UTF-8 byte-order mark
        {"P { v: 1; } \x80", "syntax error.", 1, 13},                      // a high byte outside strings
        {"x = 1;\nx = 2;", "Duplicate constant symbol 'x'.", 2, 6},        // at the token after the value
        {"{ x = 1; }\nP { v: x; }", "Undefined constant symbol 'x'.", 2, 9},
        {"P { v: y; }", "Undefined constant symbol 'y'.", 1, 9},           //
        {"x// remark\n= 1;", "syntax error.", 2, 1},                       // a rule named x, then "="
        {"@foo", "syntax error.", 1, 1},                                   //
        {"P { v: @bogus; }", "syntax error.", 1, 8},                       //
        {"P > { }", "syntax error.", 1, 5},                                // a child step to nothing
        {"P { v: x y; }", "syntax error.", 1, 10},                         //
        {"P { 5: 1; }", "syntax error.", 1, 5},                            //
        {"P { v 1; }", "syntax error.", 1, 7},                             //
        {"P { v: - 5; }", "syntax error.", 1, 8},                          //
        {"P { v: -#; }", "syntax error.", 1, 8},                           // "-#" without digits
        {"P { v: #; }", "syntax error.", 1, 9},                            //
        {"P { v: # ff; }", "syntax error.", 1, 9},                         //
        {".{ }", "syntax error.", 1, 2},                                   //
        {"P { v: 1; } Q", "syntax error.", 1, 14},                         // a selector without a block
        {"P\n  {\n    v: 1;\n    w 2;\n  }", "syntax error.", 4, 7},        //
    };
    for (const auto& c : cases) {
        StyleSheet sheet;
        FakeObjectFactory factory;
        // Each case parses into a new sheet, so rules from earlier cases cannot change the error.
        const Outcome out = parseText(sheet, c.text, factory);
        EXPECT_FALSE(out.ok) << c.text;
        EXPECT_EQ(out.error.message, c.message) << c.text;
        EXPECT_EQ(out.error.line, c.line) << c.text;
        EXPECT_EQ(out.error.column, c.column) << c.text;
    }
}

// Traces: "1a" reads a as digit 10 in base ten, so 1 * 10 + 10 = 20; #ff0000ff is taken as a
// 32-bit signed value, 4278190335 - 2^32 = -16776961; #-ffffffff is -(-1) = 1; 9999999999 - 2 *
// 2^32 = 1410065407. Eleven digits are an error instead.
TEST(ZsslParserTest, ValuesAndUnits) {
    const struct {
        const char* value;
        const char* expected;
    } cases[] = {
        {"10px", "px 10"},
        {"10 px", "px 10"},
        {"10%", "% 10"},
        {"10 %", "% 10"},
        {"10", "n 10"},
        {"#10px", "px 16"},
        {"-5", "n -5"},
        {"-#10", "n -16"},
        {"1a", "n 20"},  // hexadecimal digits in a decimal number
        {"#ff0000ff", "n -16776961"},
        {"#80ff0000", "n -2130771968"},
        {"#FFFFFFFF", "n -1"},
        {"#-ff", "n -255"},  // a name with a leading "-" is negated
        {"#-ffffffff", "n 1"},
        {"4294967295", "n -1"},
        {"9999999999", "n 1410065407"},  // ten digits wrap
        {"@auto", "auto"},
        {"@none", "none"},
        {"@position-relative", "pos 0"},
        {"@position-absolute", "pos 1"},
        {"\"a\\b\tc\"", "str a\\b\tc"},  // no escapes; tabs allowed
        {"\"\"", "str "},
        {"Box { }", "obj Box"},
        {"Number { n: 3; }", "int 3"},
    };
    // Each value is wrapped in a rule for P, so the result is what a P component would get.
    for (const auto& c : cases)
        EXPECT_EQ(valueOf(std::string("P { v: ") + c.value + "; }"), c.expected) << c.value;
    // The last of two values in one block wins.
    EXPECT_EQ(valueOf("P { v: 1; v: 2px; }"), "px 2");
}

// A space means any descendant and ">" only a direct child; the compound after the last step must
// match the tested component itself. Remarks and line breaks act as spaces.
TEST(ZsslParserTest, SelectorChains) {
    // Components are written Type#id.class, each path element a child of
    // the one before; the last one is tested.
    const struct {
        const char* selector;
        const char* path;
        bool matches;
    } cases[] = {
        {"Panel.x", "Panel.x", true},             {"Panel.x", "Panel/L.x", false},
        {"Panel .x", "Panel.x", false},           {"Panel .x", "Panel/L.x", true},
        {"Panel .x", "Panel/M/L.x", true},        {"Panel>.x", "Panel/L.x", true},
        {"Panel>.x", "Panel/M/L.x", false},       {"Panel > .x", "Panel/L.x", true},
        {"Panel > .x", "Panel/M/L.x", false},     {"A.b#c.d", "A#c.b/L.d", true},
        {"A.b#c.d", "A#c.b", false},              {"A.b#c.d", "A#c.b/M/L.d", true},
        {"#a.b", "P#a.b", true},                  {"#a.b", "P#a", false},
        {".-zaf-x", "L.-zaf-x", true},            {"A B", "A/M/B", true},
        {"A B", "B", false},                      {"A\n>\tB", "A/B", true},
        {"A // why\n B", "A/B", true},            {"Frame > Panel#body", "Frame/Panel#body", true},
        {"Frame > Panel#body", "Frame/Panel#other", false},
    };
    for (const auto& c : cases) {
        StyleSheet sheet;
        FakeObjectFactory factory;
        const Outcome out = parseText(sheet, std::string(c.selector) + " { v: 1; }", factory);
        ASSERT_TRUE(out.ok) << c.selector << ": " << out.error.message;
        ASSERT_EQ(sheet.getRuleCount(), 1u);
        ComponentTree tree("Root");
        StyledComponent* leaf = tree.root;
        std::string path = c.path;
        // Splits the path at "/"; start ends at size + 1, so the last element, even an empty one,
        // is still built.
        for (std::size_t start = 0; start <= path.size();) {
            std::size_t end = path.find('/', start);
            if (end == std::string::npos) end = path.size();
            std::string element = path.substr(start, end - start);
            std::string cls, id;
            // The class is cut off first and the id then taken from what remains, so a path
            // element writes its id before its class.
            if (const auto dot = element.find('.'); dot != std::string::npos) {
                cls = element.substr(dot + 1);
                element.resize(dot);
            }
            if (const auto hash = element.find('#'); hash != std::string::npos) {
                id = element.substr(hash + 1);
                element.resize(hash);
            }
            // Each element becomes the child of the previous one, so leaf ends as the deepest
            // component.
            leaf = addStyled(*leaf, element, id, cls);
            start = end + 1;
        }
        // A match is seen as v being found for the leaf.
        EXPECT_EQ(sheet.findProperty(leaf, "v").has_value(), c.matches) << c.selector << " against " << c.path;
    }
}

TEST(ZsslParserTest, ConstantsAreScopedByBlocks) {
    EXPECT_EQ(valueOf("x = 5px; P { v: x; }"), "px 5");
    // The inner definition shadows x only inside its block; after the block, Q sees the outer
    // value 1 again.
    EXPECT_EQ(valueOf("x = 1; { x = 2; P { v: x; } } Q { v: x; }", "P"), "n 2");
    EXPECT_EQ(valueOf("x = 1; { x = 2; P { v: x; } } Q { v: x; }", "Q"), "n 1");
    // Constants from outer scopes stay visible in nested blocks, and one constant can be defined
    // from another.
    EXPECT_EQ(valueOf("x = 1; { { P { v: x; } } }"), "n 1");
    EXPECT_EQ(valueOf("x = \"s\"; y = x; P { v: y; }"), "str s");
    // A space before the comment keeps it a definition.
    EXPECT_EQ(valueOf("x // remark\n= 3;\nP { v: x; }"), "n 3");
    // Tokens need no spaces between them.
    EXPECT_EQ(valueOf("x=4;P{v:x;}"), "n 4");

    // An object constant is built once and shared by every use.
    StyleSheet sheet;
    FakeObjectFactory factory;
    ASSERT_TRUE(parseText(sheet, "b = Box { k: 1; }; P { v: b; w: b; }", factory).ok);
    // One factory call for two uses, and both properties hold the same pointer.
    EXPECT_EQ(factory.calls, 1);
    ComponentTree tree("P");
    const auto v = std::any_cast<FakePtr>(sheet.findProperty(tree.root, "v"));
    EXPECT_EQ(v, std::any_cast<FakePtr>(sheet.findProperty(tree.root, "w")));
}

// Trace: a is first set from x to 7% and then to 2px, so the later value wins and the box keeps
// three properties. The inner Panel is created first and handed to Box as a built object, which
// makes two factory calls.
TEST(ZsslParserTest, ObjectsReceiveCompleteProperties) {
    StyleSheet sheet;
    FakeObjectFactory factory;
    ASSERT_TRUE(parseText(sheet, "x = 7%; P { v: Box { a: x; inner: Panel { n: 1; }; a: 2px; s: \"q\"; }; }", factory).ok);
    ComponentTree tree("P");
    const auto box = std::any_cast<FakePtr>(sheet.findProperty(tree.root, "v"));
    ASSERT_EQ(box->properties.size(), 3u);
    EXPECT_EQ(describe(box->properties.at("a")), "px 2");
    EXPECT_EQ(describe(box->properties.at("s")), "str q");
    const auto inner = std::any_cast<FakePtr>(box->properties.at("inner"));
    EXPECT_EQ(inner->type, "Panel");
    EXPECT_EQ(describe(inner->properties.at("n")), "n 1");
    EXPECT_EQ(factory.calls, 2);
}

TEST(ZsslParserTest, EmptyInputsAndRulesBeforeAnError) {
    // Whitespace, remarks and empty blocks, nested ones included, parse without error and add no
    // rule.
    for (const char* text : {"", "   \n\t", "// only a remark", "// one\n// two\r\n  \n", "{ }", "{ { } { } }"}) {
        StyleSheet sheet;
        FakeObjectFactory factory;
        EXPECT_TRUE(parseText(sheet, text, factory).ok) << text;
        EXPECT_EQ(sheet.getRuleCount(), 0u);
    }
    // Rules read before the error stay; nothing clears the sheet.
    StyleSheet sheet;
    FakeObjectFactory factory;
    ASSERT_TRUE(parseText(sheet, "Z { v: 0; }", factory).ok);
    // A is read before B fails for the missing ";", so the sheet keeps Z and A.
    const Outcome out = parseText(sheet, "A { v: 1; } B { v: 2 }", factory);
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(sheet.getRuleCount(), 2u);
    // A null error record is allowed.
    const std::string bad = "}";
    io::MemoryInputStream in(bad.data(), bad.data() + bad.size());
    // The parse still fails, but there is no record to fill.
    EXPECT_FALSE(parse(in, nullptr, sheet, factory));
}

// The saved code page is set again at the end, because the setting is process-wide and other tests
// read it.
TEST(ZsslParserTest, LeadBytesInsideStringsFollowTheSystemCodePage) {
    const std::uint32_t saved = text::systemCodePage();
    // A lead byte takes the quote after it; the string ends at the next one.
    const std::string text = "P { v: \"\x83\"\"; }";
    const std::string lead = "str \x83\"";
    for (std::uint32_t codePage : {932u, 936u, 949u, 950u}) {
        ASSERT_TRUE(text::setSystemCodePage(codePage)) << codePage;
        EXPECT_EQ(valueOf(text), lead) << codePage;
        EXPECT_EQ(valueOf("P { v: \"\x81\x7f\"; }"), "str \x81\x7f") << codePage;  // a trail byte is any byte
    }
    // 0xE0 leads in 932 only; 0xFE not there but in the other three.
    ASSERT_TRUE(text::setSystemCodePage(932));
    EXPECT_EQ(valueOf("P { v: \"\xE0\"\"; }"), "str \xE0\"");
    EXPECT_EQ(valueOf("P { v: \"\xFE\"; }"), "str \xFE");
    ASSERT_TRUE(text::setSystemCodePage(950));
    EXPECT_EQ(valueOf("P { v: \"\xFE\"\"; }"), "str \xFE\"");
    // Here 0x83 leads nothing, so the string ends at the first quote and the extra quote is a
    // syntax error.
    for (std::uint32_t codePage : {65001u, 1252u}) {
        ASSERT_TRUE(text::setSystemCodePage(codePage));
        EXPECT_EQ(valueOf(text), "error syntax error.") << codePage;
        EXPECT_EQ(valueOf("P { v: \"\x83\"; }"), "str \x83") << codePage;
    }
    text::setSystemCodePage(saved);
}

}  // namespace
}  // namespace lumo::zaf::zssl
