// A text area's saved record 'TxAL', the rebuild through it, and the layer
// type's loading.
//
// After the image-layer properties, the filters, the backgrounds ('TALB'),
// the area with the automatic-width parameters and the direction come the
// items, then the attributes with their stack, the line defaults and the
// reveal state. Every item entry holds: a line header (height, ascent, line
// mode, tab stops, automatic indent of its logical line) for the first item
// and the first after each line feed; a byte telling whether its ruby group
// changed (then whether there is none); a byte telling whether its ruby
// changed (then whether there is none, else the ruby characters); its kind
// with the character and its attributes, or the inline image by name.

#include <algorithm>

#include "layers/image/ImageLayerProperties.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"
#include "scenario/file/ResourceRef.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaRecordForms.h"

namespace tov::textarealayer {
namespace {

using lumo::io::readInt32;
using lumo::io::readUInt32;
using lumo::io::writeInt32;
using lumo::io::writeUInt32;

// Checked by load together with kRecordVersion; either mismatch throws a format exception.
constexpr std::string_view kTag = "TxAL";
// Written for an item that is neither a character nor an image; readItems and the ruby reader both
// reject it, so such a record fails to load.
constexpr std::uint32_t kItemOther = 0;
constexpr std::uint32_t kItemCharacter = 1;
constexpr std::uint32_t kItemImage = 2;

// Sets a flag for as long as it lives.
class FlagScope {
public:
    // load holds loading_ true through early returns and exceptions alike, because the destructor
    // resets it on every exit.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// An absent line mode, tab set or auto-indent is written as its default value, so a reload makes
// it explicit. The field order here must match readLineHeader.
void writeLineHeader(lumo::io::OutputStream& out, const lumo::textlayout::LogicalLine& line) {
    const auto [height, ascent] = line.defaultMetrics();
    writeInt32(out, height);
    writeInt32(out, ascent);
    writeLineMode(out, line.lineMode ? *line.lineMode : lumo::textlayout::LineMode{});
    writeTabStops(out, line.tabSet ? line.tabSet->stops : std::vector<std::int32_t>{});
    writeAutoIndent(out, line.autoIndent ? *line.autoIndent : lumo::textlayout::AutoIndent{});
}

// Each character is written with its attribute flag always true, so the reader adopts every ruby
// character's attribute.
void writeRuby(lumo::io::OutputStream& out, const RubyText& ruby) {
    writeUInt32(out, static_cast<std::uint32_t>(ruby.chars.size()));
    for (const std::shared_ptr<lumo::textlayout::Inline>& entry : ruby.chars) {
        const auto* character = dynamic_cast<const Character*>(entry.get());
        if (character == nullptr) {
            writeUInt32(out, kItemOther);
            continue;
        }
        writeUInt32(out, kItemCharacter);
        writeInt32(out, character->code);
        writeInt32(out, character->verticalAlign);
        writeFlag(out, true);
        writeCharAtr(out, *character->charAtr());
    }
}

// For an image the descent is stored, derived as height minus ascent: height 40 with ascent 32
// stores 8, and readItems passes it back to makeRubyBaseImage as the descent.
void writeItem(lumo::io::OutputStream& out, const Inline& item, const SecReader& resources) {
    if (const auto* character = dynamic_cast<const Character*>(&item)) {
        writeUInt32(out, kItemCharacter);
        writeInt32(out, character->code);
        writeInt32(out, character->verticalAlign);
        writeFlag(out, true);
        writeCharAtr(out, *character->charAtr());
    } else if (const auto* image = dynamic_cast<const InlineImage*>(&item)) {
        writeUInt32(out, kItemImage);
        writeInt32(out, lumo::saturateToInt32(std::int64_t{image->height} - image->ascent));
        writeInt32(out, image->verticalAlign);
        writeResourceRef(out, image->imageId(), resources);
    } else {
        writeUInt32(out, kItemOther);
    }
}

// The items with their line headers and ruby; throws lumo::io::IOException
// when the layout has fewer logical lines than the line feeds need.
void writeItems(lumo::io::OutputStream& out, const std::vector<std::shared_ptr<Inline>>& items,
                const lumo::textlayout::TextLayout& layout, const SecReader& resources) {
    writeUInt32(out, static_cast<std::uint32_t>(items.size()));
    std::size_t line = 0;
    bool header = true;
    const RubyGroup* lastGroup = nullptr;
    const RubyText* lastRuby = nullptr;
    for (const std::shared_ptr<Inline>& item : items) {
        if (header) {
            // More line feeds than logical lines abort the whole save.
            if (line >= layout.logicalLines.size()) throw lumo::io::IOException();
            writeLineHeader(out, *layout.logicalLines[line]);
            header = false;
        }
        const RubyText* ruby = item->ruby.get();
        const RubyGroup* group = ruby != nullptr ? ruby->group.get() : nullptr;
        writeFlag(out, group != lastGroup);
        if (group != lastGroup) writeFlag(out, group == nullptr);
        lastGroup = group;
        writeFlag(out, ruby != lastRuby);
        if (ruby != lastRuby) {
            writeFlag(out, ruby == nullptr);
            if (ruby != nullptr) writeRuby(out, *ruby);
        }
        lastRuby = ruby;
        writeItem(out, *item, resources);
        if (item->code == lumo::textlayout::kCodeLineFeed) {
            ++line;
            header = true;
        }
    }
}

}  // namespace

// The field order here is the contract with load, readItems and readTail; every write has a
// matching read in the same position.
void TextAreaLayer::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kTag);
    writeUInt32(out, kRecordVersion);
    writeProperties(out, imageprop::kCount);
    writeFilters(out);
    backgrounds_.write(out, resources());
    for (std::int32_t v : {area_.x, area_.y, area_.width, area_.height}) writeInt32(out, v);
    // load reads four values here, the candidate widths followed by the short-line limit, so this
    // loop has to write exactly three.
    for (std::int32_t v : candidateWidths_) writeInt32(out, v);
    writeInt32(out, shortLineLimit_);
    writeFlag(out, vertical_);
    writeItems(out, items_, layout_, resources());

    writeCharAtr(out, *charAtr_);
    writeCharAtr(out, *rubyCharAtr_);
    writeUInt32(out, static_cast<std::uint32_t>(charAtrStack_.size()));
    for (const std::shared_ptr<const CharAtr>& atr : charAtrStack_) writeCharAtr(out, *atr);
    writeInt32(out, charMode_);
    writeLineMode(out, *layout_.defaultLineMode);
    writeTabStops(out, layout_.defaultTabSet->stops);
    writeAutoIndent(out, *layout_.defaultAutoIndent);

    // The reveal state goes last: readTail shows the saved count only after all items have been
    // appended.
    writeUInt32(out, shownCount_);
    writeInt32(out, autoApply_);
    writeUInt32(out, static_cast<std::uint32_t>(waitStack_.size()));
    for (std::int32_t wait : waitStack_) writeInt32(out, wait);
    writeInt32(out, charWait_);
    writeUInt32(out, static_cast<std::uint32_t>(waitTable_.size()));
    for (const WaitChange& change : waitTable_) {
        writeUInt32(out, change.index);
        writeInt32(out, change.wait);
    }
    writeFlag(out, speedScaling_);
    // The period is written but discarded on load; load derives a fresh reveal from this flag
    // instead.
    writeInt32(out, revealing_);
    writeInt32(out, revealPeriod_);
    writeFlag(out, recordHistory_);
}

// The setter runs only on a real change, which keeps repeated identical attributes in a record
// from calling it again.
void TextAreaLayer::adoptCharAtr(const CharAtr& atr) {
    if (atr != *charAtr_) setCharAtr(atr);
}

void TextAreaLayer::adoptRubyCharAtr(const CharAtr& atr) {
    if (atr != *rubyCharAtr_) setRubyCharAtr(atr);
}

// Returns false on an unknown item kind, a non-character ruby entry or a bad auto-apply value,
// leaving whatever was already appended. A bad tag or version throws instead. rebuilding picks
// clearCharacters over clearText.
bool TextAreaLayer::load(lumo::io::InputStream& in, bool rebuilding) {
    const FlagScope loading(loading_);
    if (!readRecordTag(in, kTag) || readUInt32(in) != kRecordVersion) lumo::io::throwIOFormatException();
    readProperties(in, imageprop::kCount);
    readFilters(in);
    // The background read runs inside changeBackgrounds rather than writing backgrounds_ directly.
    changeBackgrounds([&] { backgrounds_.read(in, resources()); });

    Area area;
    for (std::int32_t* v : {&area.x, &area.y, &area.width, &area.height}) *v = readInt32(in);
    setArea(area);
    std::int32_t widths[4];
    for (std::int32_t& v : widths) v = readInt32(in);
    setAutoWidthParameters(widths[0], widths[1], widths[2], widths[3]);

    if (rebuilding) clearCharacters();
    else clearText();
    // Assigned directly instead of through setVertical, which clears the text.
    vertical_ = readFlag(in);
    // The fonts are synchronized with the current attributes before any item is made from them.
    applyCharAtrToFont(*font_, *charAtr_);
    applyCharAtrToFont(*rubyFont_, *rubyCharAtr_);
    if (!readItems(in)) return false;
    std::int32_t savedRevealing = 0;
    if (!readTail(in, savedRevealing)) return false;

    // The layer type creates areas with the canvas deferred until after load; clearing the flag
    // lets this update() build the canvas.
    canvasAfterLoad_ = false;
    update();
    // A reveal that was running when saved is restarted from the current shown count, with its
    // period reset: ten items with four shown and a saved state of 1 resume revealing from the
    // fifth item. Nothing restarts if all items are already shown.
    if (savedRevealing == 1 && revealing_ == 0 && shownCount_ < items_.size()) {
        revealing_ = 1;
        revealPeriod_ = 0;
        revealStep();
    }
    return true;
}

// The header applies to the last logical line, the one that the next appended item begins.
void TextAreaLayer::readLineHeader(lumo::io::InputStream& in) {
    const std::int32_t height = readLength(in);
    const std::int32_t ascent = readLength(in);
    const lumo::textlayout::LineMode mode = readLineMode(in);
    std::vector<std::int32_t> stops = readTabStops(in);
    const lumo::textlayout::AutoIndent indent = readAutoIndent(in);
    lumo::textlayout::LogicalLine& line = *layout_.logicalLines.back();
    line.lineHeight = height;
    line.lineAscent = ascent;
    layout_.setLastLineMode(mode);
    layout_.setLastTabSet(std::move(stops));
    layout_.setLastAutoIndent(indent);
}

// Group and ruby carry over between items, mirroring writeItems. Each changed, non-null group flag
// makes a new RubyGroup, and each new ruby joins the group that is current at that point.
bool TextAreaLayer::readItems(lumo::io::InputStream& in) {
    const std::uint32_t count = readUInt32(in);
    std::shared_ptr<RubyGroup> group;
    std::shared_ptr<RubyText> ruby;
    bool header = true;
    // Each item is made only once its entry has been read whole.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (header) readLineHeader(in);
        header = false;
        if (readFlag(in)) group = readFlag(in) ? nullptr : std::make_shared<RubyGroup>();
        if (readFlag(in)) {
            ruby = nullptr;
            if (!readFlag(in)) {
                ruby = std::make_shared<RubyText>();
                ruby->group = group;
                const std::uint32_t rubyCount = readUInt32(in);
                for (std::uint32_t k = 0; k < rubyCount; ++k) {
                    if (readUInt32(in) != kItemCharacter) return false;
                    const std::int32_t code = readInt32(in);
                    // Each ruby character's vertical alignment is read and discarded.
                    readInt32(in);  // ruby characters always sit at the bottom
                    // The attribute is adopted before the character is made, so the character is
                    // built with it.
                    if (readFlag(in)) adoptRubyCharAtr(readCharAtr(in, kMaxSavedFaceLength));
                    std::shared_ptr<Character> character = makeRubyCharacter(code);
                    ruby->totalAdvance = lumo::saturateToInt32(std::int64_t{ruby->totalAdvance} + character->advance);
                    ruby->chars.push_back(std::move(character));
                }
            }
        }
        std::shared_ptr<Inline> item;
        switch (readUInt32(in)) {
            case kItemCharacter: {
                const std::int32_t code = readInt32(in);
                const std::int32_t mode = readInt32(in);
                if (readFlag(in)) adoptCharAtr(readCharAtr(in, kMaxSavedFaceLength));
                // The mode is set before the item is made so the item takes it; the image case
                // below follows the same order.
                setCharMode(mode);
                item = makeRubyBaseCharacter(code, ruby);
                break;
            }
            case kItemImage: {
                const std::int32_t descent = readInt32(in);
                const std::int32_t mode = readInt32(in);
                const std::int32_t imageId = readResourceRef(in, resources());
                setCharMode(mode);
                item = makeRubyBaseImage(imageId, descent, ruby);
                break;
            }
            default:
                return false;
        }
        appendItem(item);
        // A line feed makes the next item read a line header first.
        header = item->code == lumo::textlayout::kCodeLineFeed;
    }
    return true;
}

// Returns false only for an auto-apply value other than 0 or 1; short input surfaces from the
// stream readers.
bool TextAreaLayer::readTail(lumo::io::InputStream& in, std::int32_t& savedRevealing) {
    adoptCharAtr(readCharAtr(in, kMaxSavedFaceLength));
    adoptRubyCharAtr(readCharAtr(in, kMaxSavedFaceLength));
    charAtrStack_.clear();
    const std::uint32_t stacked = readUInt32(in);
    for (std::uint32_t i = 0; i < stacked; ++i) {
        charAtrStack_.push_back(std::make_shared<const CharAtr>(readCharAtr(in, kMaxSavedFaceLength)));
        // Past kMaxCharAtrStack the oldest entry is dropped, so an overlong saved stack keeps its
        // newest entries.
        if (charAtrStack_.size() > kMaxCharAtrStack) charAtrStack_.erase(charAtrStack_.begin());
    }
    setCharMode(readInt32(in));
    layout_.setLineMode(readLineMode(in));
    layout_.setTabSet(readTabStops(in));
    layout_.setAutoIndent(readAutoIndent(in));

    showCharactersUpTo(readUInt32(in));
    const std::int32_t autoApply = readInt32(in);
    if (autoApply != 0 && autoApply != 1) return false;
    autoApply_ = autoApply;
    waitStack_.clear();
    const std::uint32_t stackedWaits = readUInt32(in);
    for (std::uint32_t i = 0; i < stackedWaits; ++i) waitStack_.push_back(readInt32(in));
    charWait_ = readInt32(in);
    waitTable_.clear();
    const std::uint32_t changes = readUInt32(in);
    for (std::uint32_t i = 0; i < changes; ++i) {
        // The index precedes the wait in the stream, as save writes them.
        const std::uint32_t index = readUInt32(in);
        waitTable_.push_back(WaitChange{index, readInt32(in)});
    }
    speedScaling_ = readFlag(in);
    savedRevealing = readInt32(in);
    readInt32(in);  // the period follows from the waits again
    recordHistory_ = readFlag(in);
    return true;
}

// The layer is saved to memory and reloaded in place with rebuilding set. load's false result is
// ignored, and an IOException is swallowed: a failed save leaves the layer untouched, while a
// failed load leaves what was restored up to the fault.
void TextAreaLayer::rebuild() {
    lumo::io::ByteArrayOutputStream out;
    try {
        save(out);
        lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
        load(in, true);
    } catch (const lumo::io::IOException&) {
        // The layer keeps what it had, or what was rebuilt before the fault.
    }
}

// A load that returns false yields null; an IOException is not caught here and reaches the caller.
std::shared_ptr<ManagedLayer> TextAreaLayerType::createFromStream(lumo::io::InputStream& in) {
    std::shared_ptr<TextAreaLayer> layer = createImageBasedLayer<TextAreaLayer>(
        resources_, cameras_, speed_, history_, fontNames_, fonts_, TextAreaLayer::CanvasTiming::kAfterLoad);
    if (!layer->load(in, false)) return nullptr;
    return layer;
}

}  // namespace tov::textarealayer
