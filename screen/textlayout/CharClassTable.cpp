/*
 * Maps code points to line-break classes, possibly with kHalfWidth added. instance builds one
 * shared table on first use; building adds ranges with a start class and then overrides single
 * code points, so the order of calls decides the final class. getClass finds the first range
 * holding a code point, and gives kDefaultClass outside every range; the cursor overload also
 * steps over one UTF-16 code point.
 */
#include "screen/textlayout/CharClassTable.h"

#include "platform/text/TextEncoding.h"
#include "screen/textlayout/LineBreakTables.h"

namespace lumo::textlayout {
namespace {

CharClassTable makeJapaneseTable() {
    CharClassTable t;
    // addRange's end is exclusive: 0xFF00 to 0x10000 covers up to 0xFFFF. Every override below
    // only works inside these ranges.
    t.addRange(0x0000, 0x0100, kClassLetter + kHalfWidth);
    t.addRange(0x0300, 0x0500, kClassLetter);
    t.addRange(0x2000, 0x2200, kClassDefault);
    t.addRange(0x3000, 0x3100, kClassDefault);
    t.addRange(0xFF00, 0x10000, kClassDefault);

    for (char32_t c : {0x2018, 0x201C, 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x301D, 0xFF08, 0xFF3B, 0xFF5B})
        t.setClass(c, kClassOpeningBracket);
    for (char32_t c : {0x2019, 0x201D, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011, 0x3015, 0x301F, 0xFF09, 0xFF3D, 0xFF5D})
        t.setClass(c, kClassClosingBracket);
    // Hiragana first, so that the small kana among them become class 3.
    t.setClassRange(0x3041, 0x3096, kClassHiragana);
    // These come after the range above, so a code point in both ends up with the later class.
    for (char32_t c : {0x3005, 0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E,
                       0x309D, 0x309E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3, 0x30E3, 0x30E5, 0x30E7,
                       0x30EE, 0x30F5, 0x30F6, 0x30FC, 0x30FD, 0x30FE})
        t.setClass(c, kClassNoLineStart);
    for (char32_t c : {0x2010, 0xFF5E}) t.setClass(c, kClassHyphen);
    for (char32_t c : {0xFF01, 0xFF1F}) t.setClass(c, kClassDividing);
    for (char32_t c : {0x30FB, 0xFF1A, 0xFF1B}) t.setClass(c, kClassMiddleDot);
    t.setClass(0xFF0C, kClassComma);
    t.setClass(0x3001, kClassIdeographicComma);
    t.setClass(0xFF0E, kClassFullStop);
    t.setClass(0x3002, kClassIdeographicFullStop);
    for (char32_t c : {0x2015, 0x2025, 0x2026}) t.setClass(c, kClassInseparable);
    for (char32_t c : {0x2116, 0xFF03, 0xFF04, 0xFFE1, 0xFFE5}) t.setClass(c, kClassPrefix);
    for (char32_t c : {0x00B0, 0x2030, 0x2032, 0x2033, 0x2103, 0xFF05, 0xFFE0}) t.setClass(c, kClassPostfix);
    t.setClass(0x3000, kClassIdeographicSpace);
    t.setClassRange(0xFF10, 0xFF19, kClassDigit);
    t.setClassRange(0xFF21, 0xFF3A, kClassLetter);
    t.setClassRange(0xFF41, 0xFF5A, kClassLetter);

    // These overwrite classes in the first range, whose start class already carries kHalfWidth.
    t.setClasses("([{", kClassOpeningBracket + kHalfWidth);
    t.setClasses(")]}", kClassClosingBracket + kHalfWidth);
    t.setClasses("-~", kClassHyphen + kHalfWidth);
    t.setClasses("!?", kClassDividing + kHalfWidth);
    t.setClasses(":;", kClassMiddleDot + kHalfWidth);
    t.setClasses(",", kClassComma + kHalfWidth);
    t.setClasses(".", kClassFullStop + kHalfWidth);
    t.setClasses("#$", kClassPrefix + kHalfWidth);
    t.setClasses("%", kClassPostfix + kHalfWidth);
    t.setClasses(" ", kClassSpace + kHalfWidth);
    t.setClassRange(U'0', U'9', kClassDigit + kHalfWidth);
    return t;
}

}  // namespace

CharClassTable::CharRangeSeparate::CharRangeSeparate(char32_t first, char32_t last, int initialClass)
    : first_(first), last_(last > first ? last : first),
      classes_(last_ - first_, static_cast<std::uint8_t>(initialClass)) {}

const CharClassTable& CharClassTable::instance() {
    // Built once, on the first call; later calls return the same table.
    static const CharClassTable table = makeJapaneseTable();
    return table;
}

CharClassTable::CharRange* CharClassTable::find(char32_t c) const {
    for (const auto& range : ranges_) {
        // The first range added that holds c wins.
        if (range->contains(c)) return range.get();
    }
    return nullptr;
}

int CharClassTable::getClass(char32_t c) const {
    const CharRange* range = find(c);
    return range ? range->get(c) : kDefaultClass;
}

int CharClassTable::getClass(const char16_t*& cursor, const char16_t* end) const {
    // At or past end the cursor stays put.
    if (cursor >= end) return kDefaultClass;
    std::size_t units = 0;
    const char32_t c = lumo::text::nextCodePoint({cursor, static_cast<std::size_t>(end - cursor)}, units);
    // The cursor moves by the units of one code point, two for a surrogate pair.
    cursor += units;
    return getClass(c);
}

void CharClassTable::addRange(char32_t first, char32_t last, int initialClass) {
    ranges_.push_back(std::make_unique<CharRangeSeparate>(first, last, initialClass));
}

void CharClassTable::setClass(char32_t c, int cls) {
    // A code point outside every range is ignored.
    if (CharRange* range = find(c)) range->set(c, cls);
}

void CharClassTable::setClasses(std::string_view ascii, int cls) {
    // Cast through unsigned char so bytes from 0x80 up become code points 0x80 to 0xFF, not
    // negative values.
    for (char c : ascii) setClass(static_cast<unsigned char>(c), cls);
}

void CharClassTable::setClassRange(char32_t first, char32_t lastInclusive, int cls) {
    // Inclusive, unlike addRange's end.
    for (char32_t c = first; c <= lastInclusive; ++c) setClass(c, cls);
}

}  // namespace lumo::textlayout
