/*
 * Builds the text area layer and handles its attributes, line settings, backgrounds, property
 * routing, geometry, clearing and reset, plus the factory of its layer type. Most setters only
 * store state and set layoutDirty_, which leaves layout and painting to the next update.
 * Background changes and clearing also add the affected area to dirty_. The constructor registers
 * with the font-name table before it resets. The destructor cancels the reveal timer, forgets the
 * inline ranges and unregisters.
 */
#include "textpres/textarea/TextAreaLayer.h"

#include "engine/settings/VirtualFontNameTable.h"
#include "layers/manager/CommonLayerProperties.h"
#include "textpres/history/MessageHistoryBuffer.h"

namespace tov::textarealayer {
namespace {

std::unique_ptr<lumo::image::Font> makeFont(const FontFactory& fonts) {
    // An empty factory falls back to a default-constructed font.
    return fonts ? fonts() : std::make_unique<lumo::image::Font>();
}

}  // namespace

TextAreaLayer::TextAreaLayer(const SecReader& resources, Camera3DManager* cameras,
                             std::shared_ptr<MessageSpeed> speed, std::shared_ptr<MessageHistoryBuffer> history,
                             std::shared_ptr<VirtualFontNameTable> fontNames, FontFactory fonts,
                             CanvasTiming canvasTiming)
    : ImageLayerBase(resources, cameras),
      speedFactor_(std::move(speed)),
      history_(std::move(history)),
      fontNames_(std::move(fontNames)),
      font_(makeFont(fonts)),
      rubyFont_(makeFont(fonts)),
      canvasAfterLoad_(canvasTiming == CanvasTiming::kAfterLoad) {
    if (fontNames_) fontNames_->addChangeListener(this);
    // reset opens both fonts through setCharAtr, so it has to run after font_ and rubyFont_ are
    // built.
    reset();
}

TextAreaLayer::~TextAreaLayer() {
    // Cancelling first means no reveal tick can reach a layer that is being destroyed.
    // clearInlineRanges sets the layer of every outstanding InlineRange to null.
    lumo::core::TimerTask::cancel(this);
    clearInlineRanges();
    if (fontNames_) fontNames_->removeChangeListener(this);
}

// ---- Attributes ----

void TextAreaLayer::applyCharAtrToFont(lumo::image::Font& font, const CharAtr& atr) const {
    lumo::image::FontDesc wanted;
    wanted.face = fontNames_ ? fontNames_->getFontName(atr.face) : atr.face;
    // Width and size are scaled by scale/256. For example, size 24 at scale 384 gives 36.
    const std::int64_t width = std::int64_t{atr.width} * atr.scale / 256;
    // A nonzero width that would scale down to 0 keeps its sign as 1 or -1. For example, width 1
    // at scale 128 gives 0, which becomes 1.
    wanted.width = lumo::saturateToInt32(width == 0 && atr.width != 0 ? (atr.width > 0 ? 1 : -1) : width);
    wanted.size = lumo::saturateToInt32(std::int64_t{atr.size} * atr.scale / 256);
    wanted.weight = atr.weight;
    wanted.flags = (atr.italic ? lumo::image::kFontFlagItalic : 0) |
                   (atr.fixedPitch ? lumo::image::kFontFlagFixedPitch : 0) |
                   (vertical_ ? lumo::image::kFontFlagVertical : 0);
    wanted.blurX = 0;
    wanted.blurY = 0;
    wanted.blurDivisor = 1;
    const lumo::image::FontDesc& current = font.getDesc();
    // Only the bits in kStyleFlags of the current flags are compared, so any other bits in the
    // open font's description do not force it to reopen.
    constexpr std::int32_t kStyleFlags = 7;
    // A font that failed to open is tried again.
    if (font.isOpen() && current.face == wanted.face && current.width == wanted.width &&
        current.size == wanted.size && current.weight == wanted.weight &&
        (current.flags & kStyleFlags) == wanted.flags)
        return;
    font.setDesc(wanted);
}

void TextAreaLayer::setCharAtr(const CharAtr& atr) {
    // Each call makes a new shared object, so anyone still holding the previous attributes keeps
    // that object alive and unchanged.
    charAtr_ = std::make_shared<const CharAtr>(atr);
    applyCharAtrToFont(*font_, *charAtr_);
}

void TextAreaLayer::setRubyCharAtr(const CharAtr& atr) {
    rubyCharAtr_ = std::make_shared<const CharAtr>(atr);
    applyCharAtrToFont(*rubyFont_, *rubyCharAtr_);
}

void TextAreaLayer::pushCharAtr(const CharAtr& atr) {
    charAtrStack_.push_back(charAtr_);
    setCharAtr(atr);
    // The stack is trimmed after the push, and erasing the front drops the oldest entry. For
    // example, the 9th push with 8 entries saved removes the first one saved.
    if (charAtrStack_.size() > kMaxCharAtrStack) charAtrStack_.erase(charAtrStack_.begin());
}

void TextAreaLayer::popCharAtr() {
    if (charAtrStack_.empty()) return;
    charAtr_ = charAtrStack_.back();
    charAtrStack_.pop_back();
    // The font follows only the current attributes, so it is applied again from the popped entry.
    applyCharAtrToFont(*font_, *charAtr_);
}

// A face mapping changed, so every item is remade with the new faces.
void TextAreaLayer::stateChanged(const lumo::core::ChangeEvent&) { rebuild(); }

// ---- Lines ----

std::int32_t TextAreaLayer::alignToLayout(std::int32_t scenarioAlign) {
    // Maps scenario codes to layout codes: 0 to 1, 1 to 3, 2 to 2, 3 to 4. Anything else, -1
    // included, maps to 0.
    switch (scenarioAlign) {
        case 0:
            return 1;
        case 1:
            return 3;
        case 2:
            return 2;
        case 3:
            return 4;
        default:
            return 0;
    }
}

std::int32_t TextAreaLayer::alignFromLayout(std::int32_t layoutAlign) {
    // The inverse of alignToLayout, so layout 0 comes back as -1 and any unknown layout code also
    // gives -1.
    switch (layoutAlign) {
        case 1:
            return 0;
        case 2:
            return 2;
        case 3:
            return 1;
        case 4:
            return 3;
        default:
            return -1;
    }
}

void TextAreaLayer::setLineMode(std::int32_t firstIndent, std::int32_t restIndent, std::int32_t endIndent,
                                std::int32_t align, std::int32_t spaceAbove, std::int32_t spaceBelow,
                                std::int32_t rowSpacing, std::int32_t lineSpacing) {
    layout_.setLineMode(lumo::textlayout::LineMode{firstIndent, restIndent, endIndent, alignToLayout(align),
                                                   spaceAbove, spaceBelow, rowSpacing, lineSpacing});
    layoutDirty_ = true;
}

void TextAreaLayer::setCurrentLineMode(std::int32_t firstIndent, std::int32_t restIndent, std::int32_t endIndent,
                                       std::int32_t align, std::int32_t spaceAbove, std::int32_t spaceBelow,
                                       std::int32_t rowSpacing, std::int32_t lineSpacing) {
    layout_.setLastLineMode(lumo::textlayout::LineMode{firstIndent, restIndent, endIndent, alignToLayout(align),
                                                       spaceAbove, spaceBelow, rowSpacing, lineSpacing});
    layoutDirty_ = true;
}

std::int32_t TextAreaLayer::getLineAlign() const {
    // -1 when there is no logical line, or when the last one has no line mode.
    if (layout_.logicalLines.empty() || !layout_.logicalLines.back()->lineMode) return -1;
    return alignFromLayout(layout_.logicalLines.back()->lineMode->align);
}

void TextAreaLayer::setTabStops(std::span<const std::int32_t> stops) {
    layout_.setTabSet(std::vector<std::int32_t>(stops.begin(), stops.end()));
    // The same stops go to both the default and the current line, each as its own copy.
    layout_.setLastTabSet(std::vector<std::int32_t>(stops.begin(), stops.end()));
    layoutDirty_ = true;
}

void TextAreaLayer::clearTabStops() {
    layout_.setTabSet({});
    layoutDirty_ = true;
}

// ---- Backgrounds ----

void TextAreaLayer::changeBackgrounds(const std::function<void()>& change) {
    // The bounds before and after the change are both united, so both the area the backgrounds
    // leave and the area they newly cover get repainted.
    lumo::uniteRects(dirty_, dirty_, backgrounds_.getBounds(contentRect_));
    change();
    // Loads the images of whatever the change altered.
    backgrounds_.applyChanged(resources());
    lumo::uniteRects(dirty_, dirty_, backgrounds_.getBounds(contentRect_));
}

void TextAreaLayer::setSingleBackground(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex,
                                        std::int32_t imageId) {
    changeBackgrounds([&] { backgrounds_.setSingle(slot, exposesProperties, baseIndex, imageId); });
}

void TextAreaLayer::setTileBackground(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex,
                                      const std::int32_t (&images)[9], std::int32_t paddingLeft,
                                      std::int32_t paddingTop, std::int32_t paddingRight,
                                      std::int32_t paddingBottom, std::int32_t repeatH, std::int32_t repeatV) {
    changeBackgrounds([&] {
        backgrounds_.setTile(slot, exposesProperties, baseIndex, images, paddingLeft, paddingTop, paddingRight,
                             paddingBottom, repeatH, repeatV);
    });
}

void TextAreaLayer::removeBackground(std::int32_t slot, bool all) {
    changeBackgrounds([&] {
        if (all) backgrounds_.clear();
        else backgrounds_.remove(slot);
    });
}

// ---- Properties ----

double TextAreaLayer::getProperty(int index) {
    // A property index that a background exposes is answered by the backgrounds and never reaches
    // the image layer.
    if (backgrounds_.findByProperty(index) != nullptr) return backgrounds_.getProperty(index);
    return ImageLayerBase::getProperty(index);
}

void TextAreaLayer::setProperty(int index, double value) {
    if (backgrounds_.findByProperty(index) != nullptr) {
        changeBackgrounds([&] { backgrounds_.setProperty(index, value); });
        return;
    }
    ImageLayerBase::setProperty(index, value);
}

const LayerPropertyInfo* TextAreaLayer::propertyInfo(int index) const {
    if (backgrounds_.findByProperty(index) != nullptr) return backgrounds_.propertyInfo(index);
    return ImageLayerBase::propertyInfo(index);
}

// ---- Geometry ----

void TextAreaLayer::setArea(const Area& area) {
    // An unchanged area does not mark the layout dirty.
    if (area == area_) return;
    area_ = area;
    layoutDirty_ = true;
}

void TextAreaLayer::setAutoWidthParameters(std::int32_t first, std::int32_t second, std::int32_t third,
                                           std::int32_t shortLine) {
    if (candidateWidths_[0] == first && candidateWidths_[1] == second && candidateWidths_[2] == third &&
        shortLineLimit_ == shortLine)
        return;
    candidateWidths_[0] = first;
    candidateWidths_[1] = second;
    candidateWidths_[2] = third;
    shortLineLimit_ = shortLine;
    // The layout keeps its own copy, and that copy is what lays the text out.
    layout_.candidateWidths = {first, second, third};
    layout_.shortLineLimit = shortLine;
    layoutDirty_ = true;
}

std::int32_t TextAreaLayer::contentCornerX() const {
    return lumo::saturateToInt32(vertical_ ? contentRect_.right() : contentRect_.x);
}

void TextAreaLayer::setVertical(bool vertical) {
    if (vertical != vertical_) {
        vertical_ = vertical;
        // The fonts are applied again only when the direction changes. The text is cleared either
        // way.
        applyCharAtrToFont(*font_, *charAtr_);
        applyCharAtrToFont(*rubyFont_, *rubyCharAtr_);
    }
    clearText();
}

// ---- Clearing and resetting ----

void TextAreaLayer::beginFirstLine() {
    layout_.logicalLines.clear();
    layout_.layoutedLines.clear();
    layout_.appendLogicalLine();
}

void TextAreaLayer::clearCharacters() {
    // The old full bounds are marked before anything is cleared, so the text being removed gets
    // painted over.
    lumo::uniteRects(dirty_, dirty_, getFullBounds());
    // The reveal is stopped before the items go, so no tick runs against an emptied item list.
    stopTimer();
    waitTable_.clear();
    beginFirstLine();
    items_.clear();
    shownCount_ = 0;
    // The new first line takes its height and ascent from the current text font.
    layout_.logicalLines.back()->lineHeight = font_->getHeight();
    layout_.logicalLines.back()->lineAscent = font_->getAscent();
    // A new history page starts only while recording, outside loading, and with a history present.
    if (recordHistory_ && !loading_ && history_) history_->beginRecord(MessageHistoryBuffer::kPage);
    layoutDirty_ = true;
}

void TextAreaLayer::clearText() {
    clearCharacters();
    clearInlineRanges();
}

void TextAreaLayer::resetLayoutDefaults() {
    layout_.setLineMode(lumo::textlayout::LineMode{});
    layout_.setTabSet({});
    layout_.setAutoIndent(lumo::textlayout::AutoIndent{});
    // -1 for both defaults.
    layout_.defaultLineHeight = -1;
    layout_.defaultAscent = -1;
    beginFirstLine();
}

bool TextAreaLayer::reset() {
    LayerPropertyValues<imageprop::kCount> values;
    values.set(kPropMouseEnabled, 1);
    values.set(kPropMouseTransparent, 0);
    values.set(kPropMouseTransparentSpecs, 0);
    values.set(kPropKeyEnabled, 0);
    values.fillDefaults(0.0);
    // Sets the input flags and fills every other image property with 0, then applies them to the
    // layer.
    values.applyTo(static_cast<lumo::animation::AnimationTargetElement*>(this));
    update();

    // The true flag removes every background, whatever the slot.
    removeBackground(0, true);

    setArea(Area{});
    setAutoWidthParameters(400, 350, 450, 120);

    // vertical_ is assigned directly so that the setCharAtr calls below open horizontal fonts,
    // without the clear that setVertical would do.
    vertical_ = false;
    setCharAtr(CharAtr::textDefault());
    setRubyCharAtr(CharAtr::rubyDefault());
    charAtrStack_.clear();
    charMode_ = 1;

    clearText();
    clearText();

    autoApply_ = 1;
    resetReveal();
    // Recording is enabled only after the clears, so the clears in the constructor's reset write
    // nothing, since recordHistory_ starts out false.
    recordHistory_ = true;

    // Restores the default line mode, tab stops and automatic indent, and begins a fresh first
    // line under them.
    resetLayoutDefaults();
    layoutDirty_ = true;
    update();
    return true;
}

// ---- Type ----

TextAreaLayerType::TextAreaLayerType(const SecReader& resources, Camera3DManager* cameras,
                                     std::shared_ptr<MessageSpeed> speed,
                                     std::shared_ptr<MessageHistoryBuffer> history,
                                     std::shared_ptr<VirtualFontNameTable> fontNames, FontFactory fonts)
    : resources_(resources),
      cameras_(cameras),
      speed_(std::move(speed)),
      history_(std::move(history)),
      fontNames_(std::move(fontNames)),
      fonts_(std::move(fonts)) {}

std::shared_ptr<ManagedLayer> TextAreaLayerType::create() {
    // Each new layer gets the type's shared speed, history, font-name table and font factory.
    return createImageBasedLayer<TextAreaLayer>(resources_, cameras_, speed_, history_, fontNames_, fonts_);
}

}  // namespace tov::textarealayer
