// Appending items to a text area and reading its text back.

#include "image/cache/ImageResourceCache.h"
#include "platform/io/LittleEndian.h"
#include "platform/text/TextEncoding.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov::textarealayer {
namespace {

// The text up to its first NUL.
std::u16string_view untilNul(std::u16string_view text) {
    // find stops at the first NUL, so a NUL at index 0 yields an empty view, and text with no NUL
    // comes back whole.
    const std::size_t nul = text.find(u'\0');
    return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

std::vector<std::int32_t> TextAreaLayer::codePoints(std::u16string_view text) {
    std::vector<std::int32_t> codes;
    text = untilNul(text);
    // An unpaired high surrogate ends the text; an unpaired low one is kept.
    for (std::size_t i = 0; i < text.size();) {
        // nextCodePoint advances i past the units it consumed, which is what moves the loop
        // forward; a valid surrogate pair comes back as one code point.
        const char32_t c = lumo::text::nextCodePoint(text, i);
        if (lumo::text::isHighSurrogate(c)) break;
        codes.push_back(static_cast<std::int32_t>(c));
    }
    return codes;
}

// Every character the layer makes uses the main font_, charAtr_ and charMode_ as they stand at the
// call, and gets the address of the same pendingDirty_.
std::shared_ptr<Character> TextAreaLayer::makeCharacter(std::int32_t code) {
    return std::make_shared<Character>(code, *font_, charAtr_, charMode_, &pendingDirty_);
}

std::shared_ptr<Character> TextAreaLayer::makeRubyBaseCharacter(std::int32_t code, std::shared_ptr<RubyText> ruby) {
    std::shared_ptr<Character> character = makeCharacter(code);
    character->ruby = std::move(ruby);
    return character;
}

// Ruby characters use rubyFont_ and rubyCharAtr_ and a fixed mode of 3 instead of charMode_.
std::shared_ptr<Character> TextAreaLayer::makeRubyCharacter(std::int32_t code) {
    return std::make_shared<Character>(code, *rubyFont_, rubyCharAtr_, 3, &pendingDirty_);
}

std::shared_ptr<InlineImage> TextAreaLayer::makeInlineImage(std::int32_t imageId, std::int32_t descent) {
    // The image is looked up by id in resources(); the width argument is twice the main font's
    // average character width.
    return std::make_shared<InlineImage>(imageId, getImageResource(imageId, &resources()), descent,
                                         2 * font_->getAverageCharWidth(), charMode_, vertical_, &pendingDirty_);
}

std::shared_ptr<InlineImage> TextAreaLayer::makeRubyBaseImage(std::int32_t imageId, std::int32_t descent,
                                                              std::shared_ptr<RubyText> ruby) {
    std::shared_ptr<InlineImage> image = makeInlineImage(imageId, descent);
    image->ruby = std::move(ruby);
    return image;
}

// A line feed opens a new logical line and goes into items_ but into no line's items; every other
// item joins the last logical line.
void TextAreaLayer::appendItem(const std::shared_ptr<Inline>& item) {
    const bool lineFeed = item->code == lumo::textlayout::kCodeLineFeed;
    if (lineFeed) {
        layout_.appendLogicalLine();
    } else {
        // Relies on layout_ already holding at least one logical line.
        lumo::textlayout::LogicalLine& line = *layout_.logicalLines.back();
        line.items.push_back(item);
        // Only a strictly taller item replaces the fallback, so with heights 12, 16, 16 the ascent
        // comes from the first 16-high item.
        if (item->height > line.fallbackHeight) {
            line.fallbackHeight = item->height;
            line.fallbackAscent = item->ascent;
        }
    }
    items_.push_back(item);
    if (lineFeed) {
        // The line opened by a line feed takes its height and ascent from the current main font.
        layout_.logicalLines.back()->lineHeight = font_->getHeight();
        layout_.logicalLines.back()->lineAscent = font_->getAscent();
    } else if (!loading_) {
        // appendedCount_ counts non-line-feed items added outside loading.
        ++appendedCount_;
    }
    if (recordHistory_ && !loading_ && history_) {
        // Ruby base characters are left out here because appendRubyText records the whole ruby
        // group through recordRuby. Codes 31 and below, other than the line feed, never reach
        // history.
        if (item->code > 31 && !item->ruby) {
            std::u16string units;
            lumo::text::appendCodePoint(units, static_cast<char32_t>(item->code));
            history_->appendText(units);
        } else if (lineFeed) {
            history_->beginRecord(MessageHistoryBuffer::kLineBreak);
        }
    }
    layoutDirty_ = true;
}

void TextAreaLayer::appendText(std::u16string_view text) {
    for (std::int32_t code : codePoints(text)) appendItem(makeCharacter(code));
}

void TextAreaLayer::appendLineBreak() { appendItem(makeCharacter(lumo::textlayout::kCodeLineFeed)); }

void TextAreaLayer::appendTab() { appendItem(makeCharacter(lumo::textlayout::kCodeTab)); }

// Pairs are taken up to the shorter span, so 3 bases and 2 rubies append 2 pairs.
void TextAreaLayer::appendRubyText(std::span<const std::u16string> bases, std::span<const std::u16string> rubies) {
    const std::size_t count = std::min(bases.size(), rubies.size());
    if (count == 0) return;
    // A RubyGroup is made only for two or more pairs, and every RubyText of the call shares it.
    const std::shared_ptr<RubyGroup> group = count > 1 ? std::make_shared<RubyGroup>() : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        auto ruby = std::make_shared<RubyText>();
        ruby->group = group;
        // The ruby's characters are built but not appended; totalAdvance is the sum of their
        // advances.
        for (std::int32_t code : codePoints(rubies[i])) {
            std::shared_ptr<Character> character = makeRubyCharacter(code);
            ruby->totalAdvance += character->advance;
            ruby->chars.push_back(std::move(character));
        }
        // Every character of one base shares the same RubyText.
        for (std::int32_t code : codePoints(bases[i])) appendItem(makeRubyBaseCharacter(code, ruby));
    }
    // Set here as well because bases that are all empty append no item.
    layoutDirty_ = true;
    if (recordHistory_ && !loading_ && history_) recordRuby(bases, rubies, count);
}

// Writes a group-open marker, then a ruby record and a base record for each pair in order, then a
// group-close marker. Failures of the two markers are ignored.
void TextAreaLayer::recordRuby(std::span<const std::u16string> bases, std::span<const std::u16string> rubies,
                               std::size_t count) {
    MessageHistoryBuffer& history = *history_;
    const auto record = [&history](std::uint16_t kind, std::u16string_view text) {
        // A record that could not be begun is skipped. Empty text leaves its begun record with no
        // data.
        if (!history.beginRecord(kind)) return;
        text = untilNul(text);
        if (text.empty()) return;
        // Each UTF-16 unit becomes 2 little-endian bytes, so "ab" needs 4. Text that cannot fit in
        // the whole capacity, or data that appendData rejects, removes the just-begun record.
        if (text.size() * 2 > history.capacity()) {
            history.removeLastRecord();
            return;
        }
        std::vector<std::uint8_t> bytes;
        bytes.reserve(text.size() * 2);
        for (char16_t unit : text) lumo::io::appendU16Le(bytes, unit);
        if (!history.appendData(bytes.data(), static_cast<std::uint32_t>(bytes.size()))) history.removeLastRecord();
    };
    history.beginRecord(MessageHistoryBuffer::kRubyGroupOpen);
    for (std::size_t i = 0; i < count; ++i) {
        record(MessageHistoryBuffer::kRubyText, rubies[i]);
        record(MessageHistoryBuffer::kRubyBase, bases[i]);
    }
    history.beginRecord(MessageHistoryBuffer::kRubyGroupClose);
}

// Only codes above 31 are kept, so line feeds and other control codes drop out. Ruby text is
// absent, since only base characters are in items_.
std::u16string TextAreaLayer::getText() const {
    std::u16string text;
    for (const std::shared_ptr<Inline>& item : items_)
        if (item->code > 31) lumo::text::appendCodePoint(text, static_cast<char32_t>(item->code));
    return text;
}

}  // namespace tov::textarealayer
