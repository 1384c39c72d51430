/*
 * Implements the text layer: the rendered TextBoxImage is the layer's source image, and property 0
 * holds the box's background instead of an image. applyProperties sets a pending background,
 * renders the box when it changed, then runs the image base's update. Fonts are opened by the
 * given name mapped through the font table. The layer listens to that table from construction to
 * destruction and reopens its font when the mapping changes. save and load walk the same field
 * order, and load ends with one applyProperties.
 */
#include "layers/text/TextLayer.h"

#include <algorithm>
#include <array>

#include "engine/settings/VirtualFontNameTable.h"
#include "image/cache/ImageResourceCache.h"
#include "image/text/FontDesc.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerValueConversions.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "TxLy";
// The last index with a descriptor: the properties every layer shares.
constexpr int kLastDescribedProperty = 17;

}  // namespace

// Values outside 0..2 are clamped, so 5 gives 2 and -1 gives 0.
std::int32_t clampAlignment(std::int32_t value) { return std::clamp(value, 0, 2); }

// Any value but 1 or 2 is left alignment, so 3 gives 0.
std::int32_t horizontalAlignmentOf(std::int32_t value) { return value == 1 || value == 2 ? value : 0; }

TextLayer::TextLayer(const SecReader& resources, Camera3DManager* cameras,
                     std::shared_ptr<VirtualFontNameTable> fonts)
    : ImageLayerBase(resources, cameras), fonts_(std::move(fonts)) {
    // Unlike other image-based layers, a text box takes the mouse.
    setInputEnabled(true);
    setMouseTransparent(false);
    // The listener is removed in the destructor. Without that, the table would keep a pointer to a
    // destroyed layer.
    if (fonts_) fonts_->addChangeListener(this);
}

TextLayer::~TextLayer() {
    if (fonts_) fonts_->removeChangeListener(this);
}

const LayerPropertyInfo* TextLayer::propertyInfo(int index) const {
    return index <= kLastDescribedProperty ? commonLayerPropertyInfo(index) : nullptr;
}

double TextLayer::getProperty(int index) {
    if (index != imageprop::kImage) return ImageLayerBase::getProperty(index);
    // Property 0 reads the pending background value while one waits, else backgroundIndex_.
    return pendingValues().valueOr(imageprop::kImage, backgroundIndex_);
}

void TextLayer::applyProperties() {
    // The background is set before rendering so this update's render already uses it.
    if (const double* value = pendingValues().valuePointer(imageprop::kImage)) setBackgroundImage(floorToInt32(*value));
    renderText();
    ImageLayerBase::applyProperties();
}

bool TextLayer::setFont(const std::u16string& givenName, std::int32_t size, std::int32_t width, std::int32_t weight,
                        bool italic, bool fixedPitch, bool vertical) {
    // The given name is kept even when the open fails, so later remaps and saves use it.
    givenFontName_ = givenName;
    const std::u16string face = fonts_ ? fonts_->getFontName(givenName) : givenName;
    // Marks the box changed so the next render redraws with the new font.
    box_.markChanged();
    lumo::image::TextRasterizer& r = rasterizer();
    const lumo::image::FontDesc previous = r.getFontDesc();
    if (r.setFont(face, size, width, weight, italic, fixedPitch, vertical)) return true;
    // A failed open leaves the rasterizer without a font; the text keeps the
    // one it had.
    r.setFontDesc(previous);
    return false;
}

void TextLayer::setBackgroundImage(std::int32_t index) {
    backgroundIndex_ = index;
    box_.setBackgroundImage(getImageResource(index, &resources()));
}

bool TextLayer::renderText() {
    // update returns false when nothing changed, and the previous rendered image then stays the
    // source.
    if (!box_.update()) return false;
    // A rectangle too large for an image leaves no output: nothing shows.
    setSourceImage(box_.getOutput());
    return true;
}

void TextLayer::refreshTextImage() {
    if (renderText()) refreshImage();
}

void TextLayer::stateChanged(const lumo::core::ChangeEvent& event) {
    // Events from any other source are ignored.
    if (!fonts_ || event.source != fonts_.get()) return;
    const lumo::image::FontDesc current = rasterizer().getFontDesc();
    // If the given name still maps to the open face, nothing is reopened. Otherwise the new face
    // opens with the current size, width, weight and flags.
    if (fonts_->getFontName(givenFontName_) == current.face) return;
    const auto has = [&](std::int32_t flag) { return (current.flags & flag) != 0; };
    setFont(givenFontName_, current.size, current.width, current.weight, has(lumo::image::kFontFlagItalic),
            has(lumo::image::kFontFlagFixedPitch), has(lumo::image::kFontFlagVertical));
    refreshTextImage();
}

// ---- The record ----

void TextLayer::save(lumo::io::OutputStream& out) {
    using namespace lumo::io;
    lumo::image::TextRasterizer& r = rasterizer();
    const lumo::image::FontDesc& font = r.getFontDesc();
    // Each flag is stored as a u32, 1 or 0. A nonzero masked bit counts as set.
    const auto flag = [&](bool on) { writeUInt32(out, on ? 1 : 0); };
    const auto ints = [&](const auto& values) {
        for (const std::int32_t v : values) writeInt32(out, v);
    };
    writeRecordTag(out, kTag);
    writeUInt32(out, kRecordVersion);
    writeWString(out, box_.getText());
    const lumo::Rect& rect = box_.getTextRect();
    ints(std::array{rect.x, rect.y, rect.width, rect.height});
    writeWString(out, givenFontName_);
    ints(std::array{font.size, font.width, font.weight});
    flag(font.flags & lumo::image::kFontFlagItalic);
    flag(font.flags & lumo::image::kFontFlagFixedPitch);
    flag(font.flags & lumo::image::kFontFlagVertical);
    flag(r.isUnderline());
    flag(r.isStrikeout());
    writeUInt32(out, r.getColor());
    // load reads the effect and its offset back as one run of five integers: the first three for
    // the effect, the last two for the offset.
    ints(r.getMainEffect());
    ints(r.getMainOffset());
    writeUInt32(out, r.getSecondColor());
    ints(r.getSecondEffect());
    ints(r.getSecondOffset());
    // These four and the four insets below form the eight layout integers load reads in one run.
    ints(std::array{r.getLineSpacing(), r.getCharSpacing(), box_.getLineAlign(), box_.getTextAlign()});
    ints(box_.getInsets());
    writeProperties(out, imageprop::kCount);
    writeFilters(out);
}

void TextLayer::load(lumo::io::InputStream& in) {
    using namespace lumo::io;
    // Any nonzero u32 reads as true.
    const auto flag = [&] { return readUInt32(in) != 0; };
    const auto ints = [&]<std::size_t N>(std::array<std::int32_t, N> values) {
        for (std::int32_t& v : values) v = readInt32(in);
        return values;
    };
    // Strings longer than kMaxSavedStringLength are not accepted.
    setText(readWString(in, kMaxSavedStringLength));
    const auto rect = ints(std::array<std::int32_t, 4>{});
    setTextRect(lumo::Rect{rect[0], rect[1], rect[2], rect[3]});
    const std::u16string givenName = readWString(in, kMaxSavedStringLength);
    const auto font = ints(std::array<std::int32_t, 3>{});
    const bool italic = flag();
    const bool fixedPitch = flag();
    const bool vertical = flag();
    // The font is set before the style fields below. If its face cannot be opened, the layer keeps
    // the font it had and reading continues.
    setFont(givenName, font[0], font[1], font[2], italic, fixedPitch, vertical);
    lumo::image::TextRasterizer& r = rasterizer();
    r.setUnderline(flag());
    r.setStrikeout(flag());
    r.setColor(readUInt32(in));
    const auto mainEffect = ints(std::array<std::int32_t, 5>{});
    r.setMainEffect(mainEffect[0], mainEffect[1], mainEffect[2]);
    r.setMainOffset(mainEffect[3], mainEffect[4]);
    r.setSecondColor(readUInt32(in));
    const auto secondEffect = ints(std::array<std::int32_t, 5>{});
    r.setSecondEffect(secondEffect[0], secondEffect[1], secondEffect[2]);
    r.setSecondOffset(secondEffect[3], secondEffect[4]);
    const auto layout = ints(std::array<std::int32_t, 8>{});
    r.setLineSpacing(layout[0]);
    r.setCharSpacing(layout[1]);
    // Saved alignments pass the same checks as the layout command, so a stored vertical 7 becomes
    // 2.
    setAlignment(clampAlignment(layout[2]), horizontalAlignmentOf(layout[3]));
    setMargins(layout[4], layout[5], layout[6], layout[7]);
    readProperties(in, imageprop::kCount);
    readFilters(in);
    // This renders the box with everything just read and applies the saved properties.
    applyProperties();
}

std::shared_ptr<ManagedLayer> TextLayerType::create() {
    return createImageBasedLayer<TextLayer>(resources_, &cameras_, fonts_);
}

std::shared_ptr<ManagedLayer> TextLayerType::createFromStream(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kTag) || lumo::io::readUInt32(in) != TextLayer::kRecordVersion)
        lumo::io::throwIOFormatException();
    // The layer is made only after the tag and a version equal to kRecordVersion pass.
    std::shared_ptr<TextLayer> layer = createImageBasedLayer<TextLayer>(resources_, &cameras_, fonts_);
    layer->load(in);
    return layer;
}

}  // namespace tov
