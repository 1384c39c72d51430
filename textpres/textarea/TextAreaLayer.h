#pragma once
// The layer that shows scenario text: the message windows. An image-based
// layer (properties, transforms and filters of every image layer) that paints
// its own picture: backgrounds, characters with up to three coloured glyph
// layers, ruby above base characters and images inside the text.
//
// This class holds the text model: the items appended in order (characters
// and inline images, each with the attributes and glyphs it was made with),
// the attributes of characters appended next (with a stack of at most 8 saved
// ones), the ruby attributes, the vertical alignment mode of new items, the
// line settings of the text layout (line modes, tab stops, automatic indent)
// and the backgrounds. Appending writes the text, line breaks and ruby groups
// into the message history while recordHistory is set and the layer is not
// loading.
//
// Coordinates. area() is the requested text box in layer coordinates (width
// or height -1: the text's own extent; x or y kAreaStart, kAreaCentre,
// kAreaEnd: the box's edge at 0, centred on 0, or its far edge at 0).
// contentRect() is the box as resolved by updateLayout. Items are laid out
// relative to the content origin, the content's left edge (horizontal) or
// right edge (vertical); Inline::getBounds and pendingDirty() are relative to
// that corner. dirty() collects layer-coordinate areas to repaint at the next
// update.
//
// The layer is registered as a change listener of the font-name table; a
// change of a face rebuilds every item with the faces as now mapped.
//
// Reveal. Appended items stay hidden until shown; startReveal shows one item
// per tick of the layer's own timer, waiting each item's wait (getCharWait,
// scaled by the player's message speed while speedScaling is set), and when
// the last one is shown posts {this, kRevealFinished, item count} to every
// listener. The layer is a saved object of its own too (the built-in text
// area): its record 'TxAL' is the one the layer set carries.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/text/Font.h"
#include "layers/image/ImageLayerBase.h"
#include "platform/core/ActionListener.h"
#include "platform/core/TimerTask.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/textlayout/TextLayout.h"
#include "textpres/textarea/CharAtr.h"
#include "textpres/textarea/Character.h"
#include "textpres/textarea/InlineImage.h"
#include "textpres/textarea/InlineRange.h"
#include "textpres/textarea/TextAreaLayerBackground.h"
#include "textpres/textarea/TextAreaLayerListener.h"

namespace tov {
class MessageHistoryBuffer;
class MessageSpeed;
class TextWaitMarkSettings;
class VirtualFontNameTable;
}  // namespace tov

namespace tov::textarealayer {

// The ruby of one run of base items and the marker that groups the ruby of
// one compound word: the text layout's own types.
using RubyText = lumo::textlayout::RubyText;
using RubyGroup = lumo::textlayout::Ruby;

// Makes the fonts a layer draws with: a FreeType font by default; tests give
// fonts over a fake glyph source.
using FontFactory = std::function<std::unique_ptr<lumo::image::Font>()>;

class TextAreaLayer : public ImageLayerBase,
                      public ContextHolder,
                      public lumo::core::TimerTask,
                      public lumo::core::ChangeListener {
public:
    static constexpr const char* kTypeName = "TextAreaLayer";
    static constexpr std::size_t kMaxCharAtrStack = 8;
    // Area x and y codes.
    static constexpr std::int32_t kAreaStart = static_cast<std::int32_t>(0x80000001u);
    static constexpr std::int32_t kAreaCentre = static_cast<std::int32_t>(0x80000002u);
    static constexpr std::int32_t kAreaEnd = static_cast<std::int32_t>(0x80000003u);
    static constexpr std::int32_t kAreaAuto = -1;

    struct Area {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 400;
        std::int32_t height = 200;
        friend bool operator==(const Area&, const Area&) = default;
    };

    // When the layer gets its canvas: at once, or (for a layer made to be
    // loaded from a record) at the update that ends the load, so that a
    // record the load refuses never costs a picture.
    enum class CanvasTiming { kNow, kAfterLoad };

    // The reader resolves image resources; speed, history and fontNames are
    // shared with the engine. The new layer is reset (recording to the
    // history starts with the reset, which writes nothing).
    TextAreaLayer(const SecReader& resources, Camera3DManager* cameras, std::shared_ptr<MessageSpeed> speed,
                  std::shared_ptr<MessageHistoryBuffer> history, std::shared_ptr<VirtualFontNameTable> fontNames,
                  FontFactory fonts = {}, CanvasTiming canvasTiming = CanvasTiming::kNow);
    ~TextAreaLayer() override;

    const char* typeName() const override { return kTypeName; }

    // ---- Appending (each marks the layout dirty) ----
    // Code points up to the first NUL; a surrogate pair is one code point, a
    // high surrogate followed by anything else ends the text there.
    void appendText(std::u16string_view text);
    void appendLineBreak();
    void appendTab();
    // Pairs (bases[i], rubies[i]) for i below the shorter count; one pair has
    // no ruby group, more share one new group.
    void appendRubyText(std::span<const std::u16string> bases, std::span<const std::u16string> rubies);
    // A line feed (code 10) begins a new logical line; every other item joins
    // the current one. Counts and records in the history (see the header).
    void appendItem(const std::shared_ptr<Inline>& item);
    std::shared_ptr<Character> makeCharacter(std::int32_t code);
    std::shared_ptr<Character> makeRubyBaseCharacter(std::int32_t code, std::shared_ptr<RubyText> ruby);
    // With the ruby attributes and font, aligned to the bottom (mode 3).
    std::shared_ptr<Character> makeRubyCharacter(std::int32_t code);
    std::shared_ptr<InlineImage> makeInlineImage(std::int32_t imageId, std::int32_t descent);
    std::shared_ptr<InlineImage> makeRubyBaseImage(std::int32_t imageId, std::int32_t descent,
                                                   std::shared_ptr<RubyText> ruby);

    // ---- Attributes ----
    void setCharAtr(const CharAtr& atr);
    void setRubyCharAtr(const CharAtr& atr);
    // Saves the current attributes, then setCharAtr; the oldest saved entry
    // goes when more than kMaxCharAtrStack are saved.
    void pushCharAtr(const CharAtr& atr);
    // Back to the newest saved attributes; nothing when none is saved.
    void popCharAtr();
    const std::shared_ptr<const CharAtr>& charAtr() const { return charAtr_; }
    const std::shared_ptr<const CharAtr>& rubyCharAtr() const { return rubyCharAtr_; }
    const std::vector<std::shared_ptr<const CharAtr>>& charAtrStack() const { return charAtrStack_; }
    // 1, 2 or 3; any other value gives 0 (top of the line).
    void setCharMode(std::int32_t mode) { charMode_ = mode >= 1 && mode <= 3 ? mode : 0; }
    std::int32_t charMode() const { return charMode_; }
    // Opens the font with the attributes' face (through the font-name table),
    // scaled size and width, weight and style and the layer's direction,
    // unless it already has exactly that description.
    void applyCharAtrToFont(lumo::image::Font& font, const CharAtr& atr) const;
    lumo::image::Font& font() { return *font_; }
    lumo::image::Font& rubyFont() { return *rubyFont_; }

    // ---- Lines ----
    // The line mode of logical lines begun afterwards (setLineMode) or of the
    // current one (setCurrentLineMode); align in the scenario's coding: -1
    // justify all but the last row, 0 start, 1 centre, 2 end, 3 justify all.
    void setLineMode(std::int32_t firstIndent, std::int32_t restIndent, std::int32_t endIndent, std::int32_t align,
                     std::int32_t spaceAbove, std::int32_t spaceBelow, std::int32_t rowSpacing,
                     std::int32_t lineSpacing);
    void setCurrentLineMode(std::int32_t firstIndent, std::int32_t restIndent, std::int32_t endIndent,
                            std::int32_t align, std::int32_t spaceAbove, std::int32_t spaceBelow,
                            std::int32_t rowSpacing, std::int32_t lineSpacing);
    // The current logical line's alignment in the scenario's coding.
    std::int32_t getLineAlign() const;
    // The default tab stops and the current line's.
    void setTabStops(std::span<const std::int32_t> stops);
    // Only the default: lines begun already keep theirs.
    void clearTabStops();
    // The text layout; callers may set the default automatic indent directly.
    lumo::textlayout::TextLayout& layout() { return layout_; }
    const lumo::textlayout::TextLayout& layout() const { return layout_; }
    static std::int32_t alignToLayout(std::int32_t scenarioAlign);
    static std::int32_t alignFromLayout(std::int32_t layoutAlign);

    // ---- Reading ----
    // The code points of every item, leaving out codes 0 to 31 and objects.
    std::u16string getText() const;
    const std::vector<std::shared_ptr<Inline>>& items() const { return items_; }
    // Characters appended outside loading, line feeds excluded; never reset.
    std::int32_t appendedCount() const { return appendedCount_; }

    // ---- Inline ranges (TextAreaLayerRanges.cpp) ----
    // A range the layer has forgotten (layer null or another layer) is
    // ignored by every operation here: no rectangles, no hits.
    // Both ends clamped to the item count and put in order.
    std::shared_ptr<InlineRange> addInlineRange(std::uint32_t a, std::uint32_t b);
    // Drawn in translucent red over the text from the next update on.
    void highlightInlineRange(const std::shared_ptr<InlineRange>& range);
    // Forgets every range (their layer becomes null) and every highlight.
    void clearInlineRanges();
    // One rectangle per visual row the range covers, in layer coordinates:
    // the union of the cells (advance by line height) of its items.
    std::vector<lumo::Rect> getInlineRangeRects(const InlineRange& range) const;
    void invalidateInlineRange(const InlineRange& range);
    void invalidateHighlights();
    // (x, y) in the coordinates the component's image transform maps from;
    // false where the transform cannot map the point.
    bool hitTestInlineRange(const InlineRange& range, std::int32_t x, std::int32_t y) const;
    // Stops highlighting the range.
    void removeInlineRange(const std::shared_ptr<InlineRange>& range);
    const std::vector<std::shared_ptr<InlineRange>>& inlineRanges() const { return inlineRanges_; }
    const std::vector<std::shared_ptr<InlineRange>>& highlightedRanges() const { return highlightedRanges_; }

    // ---- Backgrounds ----
    // Each unites the old and new background bounds into dirty() and loads
    // the images of the changed properties.
    void setSingleBackground(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex,
                             std::int32_t imageId);
    void setTileBackground(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex,
                           const std::int32_t (&images)[9], std::int32_t paddingLeft, std::int32_t paddingTop,
                           std::int32_t paddingRight, std::int32_t paddingBottom, std::int32_t repeatH,
                           std::int32_t repeatV);
    void removeBackground(std::int32_t slot, bool all);
    TextAreaLayerBackground& backgrounds() { return backgrounds_; }
    const TextAreaLayerBackground& backgrounds() const { return backgrounds_; }

    // ---- Clearing and resetting ----
    // Removes every item and begins one empty logical line; a new page in the
    // history while recording. Attributes, area and backgrounds stay.
    void clearCharacters();
    // clearCharacters and clearInlineRanges.
    void clearText();
    // The state of a new layer: input flags, no backgrounds, the default area,
    // attributes, line settings and horizontal text, no items. The text is
    // cleared twice, so a layer that was recording writes two pages into the
    // history; recording is on afterwards.
    bool reset() override;

    // ---- State the drawing, reveal and commands share ----
    const Area& area() const { return area_; }
    void setArea(const Area& area);
    // Candidate widths 1 to 3 and the short-last-line threshold of the
    // automatic width.
    void setAutoWidthParameters(std::int32_t first, std::int32_t second, std::int32_t third,
                                std::int32_t shortLine);
    const lumo::Rect& contentRect() const { return contentRect_; }
    void setContentRect(const lumo::Rect& rect) { contentRect_ = rect; }
    lumo::Rect& pendingDirty() { return pendingDirty_; }
    lumo::Rect& dirty() { return dirty_; }
    bool isLayoutDirty() const { return layoutDirty_; }
    void setLayoutDirty(bool dirty) { layoutDirty_ = dirty; }
    bool isVertical() const { return vertical_; }
    // Clears the text, also when the direction stays; a new direction
    // reopens both fonts for it.
    void setVertical(bool vertical);
    std::uint32_t shownCount() const { return shownCount_; }
    void setShownCount(std::uint32_t count) { shownCount_ = count; }
    bool recordHistory() const { return recordHistory_; }
    void setRecordHistory(bool record) { recordHistory_ = record; }
    bool isLoading() const { return loading_; }
    void setLoading(bool loading) { loading_ = loading; }
    std::int32_t autoApply() const { return autoApply_; }
    void setAutoApply(std::int32_t value) { autoApply_ = value; }
    const std::shared_ptr<MessageSpeed>& messageSpeed() const { return speedFactor_; }
    const std::shared_ptr<MessageHistoryBuffer>& history() const { return history_; }

    // ---- Layout and drawing (TextAreaLayerLayout.cpp, TextAreaLayerRender.cpp) ----
    // Lays the text out when it changed, follows the full bounds with the
    // canvas, repaints the dirty area, then applies the image properties.
    bool update() override;
    // The commit of the text commands and the choices: the text is laid out
    // and repainted first, so what they changed shows without waiting for
    // another reveal (the same as update).
    bool applyPendingChanges() override;
    // Resolves the content rectangle from the area and the laid-out text;
    // logs a fixed-size area the text does not fit.
    void updateLayout();
    // A 32-bit canvas over getFullBounds() with its drawing origin at the
    // layer origin: the layer's source image. None when the bounds are empty
    // or larger than the image engine allows (the area then draws nothing).
    void updateCanvas();
    // Repaints dirty() (and the shown items' pendingDirty()) into the canvas
    // and invalidates the component: only that area while the image is drawn
    // untransformed and unfiltered, else all of it.
    void render();
    // The content rectangle united with the backgrounds' bounds.
    lumo::Rect getFullBounds() const;
    // The content origin in layer coordinates: the content's top-left corner,
    // or its top-right corner in vertical text.
    std::int32_t contentOriginX() const { return contentCornerX(); }
    std::int32_t contentOriginY() const { return contentRect_.y; }
    const std::shared_ptr<lumo::image::ImageBARGB>& canvas() const { return canvas_; }

    // ---- Wait mark (TextAreaLayerWaitMark.cpp) ----
    // Where a wait mark of the given size goes by the settings' placement
    // rules, in layer coordinates, against the text as last laid out.
    std::pair<std::int32_t, std::int32_t> getWaitMarkPosition(const TextWaitMarkSettings& settings,
                                                             std::int32_t markWidth, std::int32_t markHeight) const;
    // The layout alignment of the logical line holding visual row `row`, or
    // of the default line mode for a row past the last line.
    std::int32_t getRowAlign(std::uint32_t row) const;

    // The background properties answer the layer property indexes their
    // backgrounds expose, before the image layer's own.
    double getProperty(int index) override;
    void setProperty(int index, double value) override;
    const LayerPropertyInfo* propertyInfo(int index) const override;

    // The font-name table changed: rebuild.
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    // ---- Reveal and events (TextAreaLayerReveal.cpp) ----
    // From this item index on, each item waits `wait` milliseconds.
    struct WaitChange {
        std::uint32_t index = 0;
        std::int32_t wait = 0;
        friend bool operator==(const WaitChange&, const WaitChange&) = default;
    };
    static constexpr std::int32_t kDefaultCharWait = 15;

    // Shows the items below n (clamped to the item count) with their ruby;
    // the picture changes at the next update.
    void showCharactersUpTo(std::uint32_t n);
    // Starts revealing from shownCount(); nothing while revealing or when
    // every item is shown.
    void startReveal();
    // Stops a running reveal without an event.
    void stopTimer();
    // One tick: shows the next item and every following one that waits
    // nothing; posts the event after the last one, else runs the timer at
    // the next item's wait.
    void revealStep();
    void run() override { revealStep(); }
    // Items appended from now on wait ms each (items appended already keep
    // their waits).
    void setCharWait(std::int32_t ms);
    // The unscaled wait of item i: 0 for controls (codes 0 to 31) and the
    // ideographic space, else the wait in force when it was appended.
    std::int32_t getCharWait(std::uint32_t i) const;
    std::int32_t charWait() const { return charWait_; }
    void setCharWaitValue(std::int32_t ms) { charWait_ = ms; }
    const std::vector<WaitChange>& waitTable() const { return waitTable_; }
    std::vector<std::int32_t>& waitStack() { return waitStack_; }
    bool speedScaling() const { return speedScaling_; }
    void setSpeedScaling(bool on) { speedScaling_ = on; }
    std::int32_t revealing() const { return revealing_; }
    void setRevealing(std::int32_t value) { revealing_ = value; }
    std::int32_t revealPeriod() const { return revealPeriod_; }
    void setRevealPeriod(std::int32_t ms) { revealPeriod_ = ms; }
    // Each listener once; null is ignored.
    void addListener(TextAreaLayerListener* listener);
    void removeListener(TextAreaLayerListener* listener);
    // Queues a copy of the event for every listener, in order.
    void postEvent(const TextAreaLayerEvent& event);

    // ---- Saved record 'TxAL' (TextAreaLayerRecord.cpp) ----
    static constexpr std::uint32_t kRecordVersion = 0;
    // Longest face name a record may hold, in UTF-16 units.
    static constexpr std::uint32_t kMaxSavedFaceLength = 1048576;
    // Throws lumo::io::IOException when the layout lacks a line that the
    // line feeds need (an inconsistent layer).
    void save(lumo::io::OutputStream& out) override;
    // Reads a record over this layer's state. A short or foreign record
    // throws lumo::io::IOFormatException; false for an unknown item or ruby
    // kind or an auto-apply value other than 0 and 1. Either way the layer
    // keeps what was read so far. Rebuilding keeps the inline ranges. A
    // record saved while revealing resumes the reveal.
    bool load(lumo::io::InputStream& in, bool rebuilding);
    bool load(lumo::io::InputStream& in) override { return load(in, false); }
    // Saves the layer and loads it back, remaking every item with the fonts
    // as the font-name table now maps them; shown items stay shown, nothing
    // reaches the history. A failure leaves what was rebuilt.
    void rebuild();

private:
    // The player's message speed applied to a wait; never negative.
    std::int32_t scaledWait(std::uint32_t i) const;
    void resetReveal();
    // The parts of load; false for a value the record may not hold.
    bool readItems(lumo::io::InputStream& in);
    void readLineHeader(lumo::io::InputStream& in);
    // savedRevealing: the reveal state the record was saved in.
    bool readTail(lumo::io::InputStream& in, std::int32_t& savedRevealing);
    // setCharAtr / setRubyCharAtr, keeping the shared attributes when equal.
    void adoptCharAtr(const CharAtr& atr);
    void adoptRubyCharAtr(const CharAtr& atr);

    // Code points of UTF-16 text up to the first NUL or a broken pair.
    static std::vector<std::int32_t> codePoints(std::u16string_view text);
    // Writes the ruby group of the last appendRubyText into the history.
    void recordRuby(std::span<const std::u16string> bases, std::span<const std::u16string> rubies,
                    std::size_t count);
    // The three glyph passes with ruby, then the highlights.
    void drawItems(lumo::image::ImageBitmap& canvas) const;
    void drawHighlights(lumo::image::ImageBitmap& canvas) const;
    bool ownsRange(const InlineRange& range) const { return range.layer == this; }
    // Logs the text when the content rectangle does not hold it.
    void checkOverflow(std::int32_t along, std::int32_t across) const;
    void changeBackgrounds(const std::function<void()>& change);
    // The content corner item bounds count from, in layer coordinates.
    std::int32_t contentCornerX() const;
    void resetLayoutDefaults();
    void beginFirstLine();

    std::shared_ptr<MessageSpeed> speedFactor_;
    std::shared_ptr<MessageHistoryBuffer> history_;
    std::shared_ptr<VirtualFontNameTable> fontNames_;
    TextAreaLayerBackground backgrounds_;
    Area area_;
    std::int32_t candidateWidths_[3] = {400, 350, 450};
    std::int32_t shortLineLimit_ = 120;
    lumo::Rect contentRect_;
    lumo::Rect pendingDirty_;
    bool vertical_ = false;
    lumo::textlayout::TextLayout layout_;
    std::vector<std::shared_ptr<Inline>> items_;
    std::shared_ptr<const CharAtr> charAtr_;
    std::shared_ptr<const CharAtr> rubyCharAtr_;
    std::unique_ptr<lumo::image::Font> font_;
    std::unique_ptr<lumo::image::Font> rubyFont_;
    std::vector<std::shared_ptr<const CharAtr>> charAtrStack_;
    std::int32_t charMode_ = 1;
    std::uint32_t shownCount_ = 0;
    bool layoutDirty_ = true;
    lumo::Rect dirty_;
    std::int32_t autoApply_ = 1;
    std::vector<std::shared_ptr<InlineRange>> inlineRanges_;
    std::vector<std::shared_ptr<InlineRange>> highlightedRanges_;
    bool recordHistory_ = false;
    bool loading_ = false;
    std::int32_t appendedCount_ = 0;
    // Reveal.
    std::vector<std::int32_t> waitStack_;
    std::int32_t charWait_ = kDefaultCharWait;
    std::vector<WaitChange> waitTable_;
    bool speedScaling_ = true;
    std::int32_t revealing_ = 0;
    std::int32_t revealPeriod_ = 0;
    std::vector<TextAreaLayerListener*> listeners_;

    // Layout and drawing. While the canvas waits for a load, updates lay the
    // text out and keep the dirty area, but make no canvas.
    std::shared_ptr<lumo::image::ImageBARGB> canvas_;
    bool canvasAfterLoad_ = false;
};

// Registered as "TextAreaLayer"; every layer it makes shares the engine's
// message speed, history and font-name table.
class TextAreaLayerType final : public ManagedLayerType {
public:
    // Everything given must outlive the layers the type makes.
    TextAreaLayerType(const SecReader& resources, Camera3DManager* cameras, std::shared_ptr<MessageSpeed> speed,
                      std::shared_ptr<MessageHistoryBuffer> history, std::shared_ptr<VirtualFontNameTable> fontNames,
                      FontFactory fonts = {});

    std::shared_ptr<ManagedLayer> create() override;
    // A new layer loaded from the record; null when the load refused it.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return TextAreaLayer::kTypeName; }

private:
    const SecReader& resources_;
    Camera3DManager* cameras_;
    std::shared_ptr<MessageSpeed> speed_;
    std::shared_ptr<MessageHistoryBuffer> history_;
    std::shared_ptr<VirtualFontNameTable> fontNames_;
    FontFactory fonts_;
};

}  // namespace tov::textarealayer
