/*
 * Parses a style sheet from the lexer's tokens, adding each finished rule to the sheet and
 * building object values through the factory. parse creates a SheetParser, whose constructor reads
 * the first token into token_. Every reader then looks at token_ and calls advance to move on,
 * leaving token_ on the first token it did not consume. block reads the top level and nested
 * blocks, handing constants to constantDefinition and selectors to rule, which reads the selectors
 * and then a property block of values. Any error throws a ParseError from fail, which parse
 * catches and reports.
 */
#include "toolkit/zssl/Parser.h"

#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/style/LayoutProperty.h"
#include "toolkit/zssl/Lexer.h"

namespace lumo::zaf::zssl {
namespace {

// Used by every error that names no symbol.
const char kSyntaxError[] = "syntax error.";

// A recursive-descent reader with one token of look-ahead. Values are built as
// they are read; constants live in one scope per open block.
class SheetParser {
public:
    SheetParser(io::InputStream& input, StyleSheet& sheet, ParserObjectFactory& factory)
        : lexer_(input), sheet_(sheet), factory_(factory) {
        // Primes the single look-ahead so block starts on the sheet's first token.
        advance();
    }

    void run() { block(); }

private:
    using Scope = std::map<std::string, StyleValue, std::less<>>;

    void advance() { token_ = lexer_.next(); }
    bool at(char c) const { return token_.isCharacter(c); }
    // Spaces and comments are dropped here rather than in the lexer because a space right after a
    // selector name changes what follows it (see block and simpleSelector).
    void skip() {
        while (token_.kind == Token::kSpace || token_.kind == Token::kComment) advance();
    }
    void expect(char c) {
        if (!at(c)) fail(kSyntaxError, token_);
        advance();
    }
    [[noreturn]] static void fail(std::string message, const Token& at) {
        throw ParseError{std::move(message), at.column, at.line};
    }

    void block();
    void constantDefinition(const std::string& name);
    void rule(const Token& first, bool spaceFollowed);
    void simpleSelector(const Token& first, bool spaceFollowed, StyleRule& rule);
    void selectorPart(std::string& part, const char* duplicateMessage);
    StylePropertyMap propertyBlock();
    StyleValue value();
    StyleValue scalar();
    StyleValue constantValue(const std::string& name);

    Lexer lexer_;
    StyleSheet& sheet_;
    ParserObjectFactory& factory_;
    Token token_;
    // depth_ counts only open blocks, with the top level as 1, and decides whether '}' or the end
    // may close the current block; nesting_ also counts object property blocks being read in value
    // and is the count checked against kMaxNesting. For example, an object value inside one nested
    // block gives depth_ 2 and nesting_ 3.
    int depth_ = 0;
    int nesting_ = 0;
    // One constant scope per open block, innermost last.
    std::vector<Scope> scopes_;
};

void SheetParser::block() {
    ++nesting_;
    ++depth_;
    scopes_.emplace_back();
    for (;;) {
        skip();
        if (at('{')) {
            // The top level already makes nesting_ 1, so at most 255 blocks can open inside it.
            if (nesting_ >= kMaxNesting) fail(kSyntaxError, token_);
            advance();
            block();
        } else if (token_.kind == Token::kIdentifier) {
            const Token first = token_;
            advance();
            // Whether a space followed the name is recorded before skip drops it: "A .b" becomes a
            // descendant step to ".b", while "A.b" is one selector with a class.
            const bool spaced = token_.kind == Token::kSpace;
            if (spaced) skip();
            if (at('='))
                constantDefinition(first.text);
            else
                rule(first, spaced);
        } else if (at('.') || at('#')) {
            const Token first = token_;
            advance();
            rule(first, false);
        } else if (at('}') && depth_ >= 2) {
            advance();
            break;
        } else if (token_.kind == Token::kEnd && depth_ == 1) {
            break;
        } else {
            fail(kSyntaxError, token_);
        }
    }
    scopes_.pop_back();
    --depth_;
    --nesting_;
}

void SheetParser::constantDefinition(const std::string& name) {
    expect('=');
    skip();
    // The value is read, with any constant it names resolved, before the duplicate check, so "x =
    // 1; x = 2;" fails on the ';' after 2; an inner block may still define its own x.
    StyleValue v = value();
    Scope& scope = scopes_.back();
    if (scope.find(name) != scope.end()) fail("Duplicate constant symbol '" + name + "'.", token_);
    scope.emplace(name, std::move(v));
    skip();
    expect(';');
}

void SheetParser::rule(const Token& first, bool spaceFollowed) {
    StyleRule rule;
    simpleSelector(first, spaceFollowed, rule);
    for (;;) {
        skip();
        if (at('{')) break;
        if (at('+')) fail("Unsupported selector '+' detected.", token_);
        // Without '>', the step is a descendant one, whether the selectors were split by a space
        // or by the two-part limit in simpleSelector, as in "A#x.y.z".
        std::int32_t combinator = StyleRule::kDescendant;
        if (at('>')) {
            advance();
            skip();
            combinator = StyleRule::kChild;
        } else if (token_.kind != Token::kIdentifier && !at('#') && !at('.')) {
            fail(kSyntaxError, token_);
        }
        // One entry per step between selectors, so combinators ends one shorter than selectors.
        rule.combinators.push_back(combinator);
        const Token next = token_;
        advance();
        simpleSelector(next, false, rule);
    }
    rule.properties = propertyBlock();
    sheet_.addRule(rule);
}

void SheetParser::simpleSelector(const Token& first, bool spaceFollowed, StyleRule& rule) {
    Selector selector;
    if (first.kind == Token::kIdentifier) {
        selector.typeName = first.text;
    } else if (first.isCharacter('#') || first.isCharacter('.')) {
        if (spaceFollowed || token_.kind != Token::kIdentifier) fail(kSyntaxError, token_);
        (first.isCharacter('#') ? selector.id : selector.styleClass) = token_.text;
        advance();
    } else {
        // Only a child step can bring anything else here ("A > {").
        fail(kSyntaxError, first);
    }
    if (!(first.kind == Token::kIdentifier && spaceFollowed)) {
        // At most two parts more; a third starts the next simple selector.
        for (int part = 0; part < 2; ++part) {
            if (at('#'))
                selectorPart(selector.id, "Duplicate ID selector.");
            else if (at('.'))
                selectorPart(selector.styleClass, "Duplicate class selector.");
            else
                break;
        }
    }
    rule.selectors.push_back(std::move(selector));
}

void SheetParser::selectorPart(std::string& part, const char* duplicateMessage) {
    advance();
    if (token_.kind != Token::kIdentifier) fail(kSyntaxError, token_);
    // The name is checked before the duplicate, so "#a#b" reports the duplicate at "b", while
    // "#a#;" is a syntax error at ';'.
    if (!part.empty()) fail(duplicateMessage, token_);
    part = token_.text;
    advance();
}

StylePropertyMap SheetParser::propertyBlock() {
    StylePropertyMap properties;
    expect('{');
    for (;;) {
        skip();
        if (at('}')) break;
        if (token_.kind != Token::kIdentifier) fail(kSyntaxError, token_);
        std::string name = token_.text;
        advance();
        skip();
        expect(':');
        skip();
        // A repeated name replaces the earlier one: "a: 1; a: 2;" leaves a as 2.
        properties.insert_or_assign(std::move(name), value());
        skip();
        expect(';');
    }
    advance();
    return properties;
}

StyleValue SheetParser::value() {
    switch (token_.kind) {
        case Token::kInteger:
        case Token::kString:
        case Token::kAuto:
        case Token::kNone:
        case Token::kPosition:
            return scalar();
        case Token::kCharacter:
            // Among single characters, only '#' starts a value, as a colour.
            if (at('#')) return scalar();
            break;
        case Token::kIdentifier: {
            const std::string name = token_.text;
            advance();
            skip();
            // A name followed by '{' is an object type, a name followed by ';' is a constant left
            // on ';' for the caller's expect, and anything else is a syntax error.
            if (at('{')) {
                if (nesting_ >= kMaxNesting) fail(kSyntaxError, token_);
                ++nesting_;
                const StylePropertyMap properties = propertyBlock();
                --nesting_;
                StyleValue object;
                // A failure is reported at the token after the object's closing '}'.
                if (!factory_.create(name, properties, object))
                    fail("Cannot create a type '" + name +
                             "' object. Undefined type name or invalid creation properties.",
                         token_);
                return object;
            }
            if (at(';')) return constantValue(name);
            break;
        }
        default:
            break;
    }
    fail(kSyntaxError, token_);
}

StyleValue SheetParser::constantValue(const std::string& name) {
    // Searches from the innermost scope outward, so the nearest definition wins.
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope) {
        const auto found = scope->find(name);
        if (found != scope->end()) return found->second;
    }
    fail("Undefined constant symbol '" + name + "'.", token_);
}

StyleValue SheetParser::scalar() {
    const Token t = token_;
    advance();
    std::int32_t n = 0;
    switch (t.kind) {
        case Token::kString:
            return StyleValue(t.text);
        case Token::kAuto:
            // @auto, @none and @position return here without looking for a unit, so a following
            // "px" or '%' fails at the caller's expect(';').
            return StyleValue(LayoutProperty{LayoutProperty::kAuto, 0});
        case Token::kNone:
            return StyleValue(LayoutProperty{LayoutProperty::kNone, 0});
        case Token::kPosition:
            return StyleValue(LayoutProperty{LayoutProperty::kPosition, t.value});
        case Token::kInteger:
            n = t.value;
            break;
        default: {
            // "#" and a name: a colour whose first digit is a letter. The
            // number holds 32 bits; a name that begins with "-" ("#-ff")
            // gives the negated number, wrapped.
            if (token_.kind != Token::kIdentifier) fail(kSyntaxError, token_);
            const std::string& digits = token_.text;
            const bool negative = !digits.empty() && digits.front() == '-';
            const char* first = digits.data() + (negative ? 1 : 0);
            const char* last = digits.data() + digits.size();
            std::uint32_t number = 0;
            // Parsing into an unsigned value rejects a second '-' and values above 0xffffffff, and
            // "-" alone leaves nothing to parse. For "#-ff", number is 255, 0u - 255 gives
            // 0xffffff01, and n becomes -255.
            const auto [end, error] = std::from_chars(first, last, number, 16);
            if (error != std::errc() || end != last)
                fail("Cannot convert '" + digits + "' to hexadecimal number.", token_);
            if (negative) number = 0u - number;
            n = static_cast<std::int32_t>(number);
            advance();
            break;
        }
    }
    // Spaces and comments may sit between a number and its unit, so "12 %" is a percentage; any
    // other name after the number stays and fails at the caller's ';'.
    skip();
    if (at('%')) {
        advance();
        return StyleValue(LayoutProperty{LayoutProperty::kPercent, n});
    }
    if (token_.kind == Token::kIdentifier && token_.text == "px") {
        advance();
        return StyleValue(LayoutProperty{LayoutProperty::kPixels, n});
    }
    return StyleValue(LayoutProperty{LayoutProperty::kNumber, n});
}

}  // namespace

bool parse(io::InputStream& input, ParseError* error, StyleSheet& sheet, ParserObjectFactory& factory) {
    try {
        // A new parser per call, so scopes and nesting counts start empty each time.
        SheetParser(input, sheet, factory).run();
        return true;
    } catch (const ParseError& e) {
        // error is left untouched on success and when no error object is given.
        if (error != nullptr) *error = e;
        return false;
    }
}

}  // namespace lumo::zaf::zssl
