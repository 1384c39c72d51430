#pragma once
// The executor through which scenario text reaches the screen: plain text
// runs and the text-area commands. Text is appended to the target area and
// revealed item by item; the command stays running until every area whose
// reveal it started has posted its reveal-finished event, so the scenario's
// next line waits for the text.
//
// Target: key 0, when a command takes it, names a text area (an id of no
// layer, or of a layer of another type, gives none); without it the
// selector's current area. A command without a target changes nothing.
// After a change the area's pending changes are committed while its
// auto-apply flag is 1.
//
// The formatting commands (character and ruby attributes with their stack,
// line modes, tab stops, automatic indent, backgrounds, the reveal-speed
// stack and the area's flags) change what later text looks like and finish
// at once. Attributes are never changed in place: a copy is changed and
// installed. Lengths the scenario gives the layout are clamped to the range
// a saved record may hold.
//
// Fast forward (ExecSpeed) shows appended text at once. Pause stops the
// awaited reveals, resume restarts them; skip shows everything and ends the
// wait, abort ends it leaving the rest hidden.
//
// Saved state of a running command: the count n (int32) and the ids of the
// awaited areas (int32 each).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "scenario/exec/CodeCmdExecutorImpl.h"
#include "textpres/textarea/TextAreaLayerListener.h"

namespace tov {

class ContextManager;
class ExecSpeed;
class LayerManager;
class TextAreaLayerSelector;

namespace textarealayer {
struct CharAtr;
class TextAreaLayer;
}

class TextAreaLayerCmdExecutor final : public CodeCmdExecutorImpl<TextAreaLayerCmdExecutor>,
                                       public textarealayer::TextAreaLayerListener {
public:
    static constexpr std::int32_t kCreate = 0x1F0;
    static constexpr std::int32_t kReconfigure = 0x1F1;
    static constexpr std::int32_t kRemoveBackground = 0x1F3;
    static constexpr std::int32_t kSingleBackground = 0x1F4;
    static constexpr std::int32_t kTileBackground = 0x1F5;
    static constexpr std::int32_t kAppendValues = 0x1F6;
    static constexpr std::int32_t kClear = 0x1F7;
    static constexpr std::int32_t kLineBreak = 0x1F8;
    static constexpr std::int32_t kRuby = 0x1F9;
    static constexpr std::int32_t kRubyAttributes = 0x1FA;
    static constexpr std::int32_t kTabStops = 0x1FB;
    static constexpr std::int32_t kClearTabStops = 0x1FC;
    static constexpr std::int32_t kTab = 0x1FD;
    static constexpr std::int32_t kCharMode = 0x1FE;
    static constexpr std::int32_t kLineModes = 0x1FF;
    static constexpr std::int32_t kPushAttributes = 0x200;
    static constexpr std::int32_t kPopAttributes = 0x201;
    static constexpr std::int32_t kLarger = 0x202;
    static constexpr std::int32_t kSmaller = 0x203;
    static constexpr std::int32_t kItalic = 0x204;
    static constexpr std::int32_t kUpright = 0x205;
    static constexpr std::int32_t kBold = 0x206;
    static constexpr std::int32_t kNormalWeight = 0x207;
    static constexpr std::int32_t kFlag3On = 0x208;
    static constexpr std::int32_t kFlag3Off = 0x209;
    static constexpr std::int32_t kFlag4On = 0x20A;
    static constexpr std::int32_t kFlag4Off = 0x20B;
    static constexpr std::int32_t kShadow = 0x20C;
    static constexpr std::int32_t kDecorationOff = 0x20D;
    static constexpr std::int32_t kOutline = 0x20E;
    static constexpr std::int32_t kDecorationOffToo = 0x20F;
    static constexpr std::int32_t kInlineImage = 0x210;
    static constexpr std::int32_t kAutoIndent = 0x211;
    static constexpr std::int32_t kSelect = 0x212;
    static constexpr std::int32_t kReveal = 0x213;
    static constexpr std::int32_t kWaitReveal = 0x214;
    static constexpr std::int32_t kAutoApply = 0x215;
    static constexpr std::int32_t kPushSpeed = 0x216;
    static constexpr std::int32_t kPopSpeed = 0x217;
    static constexpr std::int32_t kPushSpeedZero = 0x218;
    static constexpr std::int32_t kHistoryFlag = 0x219;
    static constexpr std::int32_t kClearAll = 0x21A;
    // Ids kept per list operand; ruby bases and texts kept per command.
    static constexpr std::size_t kMaxIds = 256;
    static constexpr std::size_t kMaxRubyPairs = 20;
    // Longest formatted integer.
    static constexpr std::size_t kMaxIntChars = 65;
    static constexpr std::int32_t kMaxWidth = 100;
    // Layer properties keys 16 and up may set; the first property index of
    // the background a create command sets.
    static constexpr std::size_t kPropertyValues = 72;
    static constexpr std::int32_t kBackgroundPropertyBase = 80;
    // Tab stops kept per command; entries of the reveal-speed stack.
    static constexpr std::size_t kMaxTabStops = 50;
    static constexpr std::size_t kMaxSpeedStack = 4;

    // Everything given must outlive the executor; a null speed never fast
    // forwards; without a context manager clearing records no rewind point.
    TextAreaLayerCmdExecutor(LayerManager& layers, TextAreaLayerSelector& selector, const ExecSpeed* speed,
                             ContextManager* contexts = nullptr);
    ~TextAreaLayerCmdExecutor() override;

    void pause() override;
    void resume() override;
    void skip() override;
    void abort() override;
    // lumo::io::IOException when no command waits.
    void saveState(lumo::io::OutputStream& out) override;
    // A short record throws lumo::io::IOFormatException, a zero count or an
    // id that names no text area lumo::io::IOException; a failed load leaves
    // the executor as it was.
    void loadState(lumo::io::InputStream& in, std::int32_t code, CodeReader* reader, Decoder* decoder,
                   bool paused) override;

    void onTextAreaLayerEvent(const textarealayer::TextAreaLayerEvent& event) override;

    const std::vector<std::shared_ptr<textarealayer::TextAreaLayer>>& waitLayers() const { return waitLayers_; }
    bool rewindOnClear() const { return rewindOnClear_; }

    // The command's decimal text of a value: at least width characters,
    // zeros after the sign; at most kMaxIntChars.
    static std::u16string formatInt(std::int32_t value, std::int32_t width);

private:
    struct AreaOperands;

    bool appendTextRun(CodeReader& reader, Decoder& decoder);
    // TextAreaLayerCmdExecutorCreate.cpp.
    bool createArea(CodeReader& reader, Decoder& decoder);
    bool reconfigureArea(CodeReader& reader, Decoder& decoder);
    bool appendValues(CodeReader& reader, Decoder& decoder);
    bool clear(CodeReader& reader, Decoder& decoder);
    bool lineBreak(CodeReader& reader, Decoder& decoder);
    bool ruby(CodeReader& reader, Decoder& decoder);
    bool tab(CodeReader& reader, Decoder& decoder);
    bool inlineImage(CodeReader& reader, Decoder& decoder);
    bool select(CodeReader& reader, Decoder& decoder);
    bool reveal(CodeReader& reader, Decoder& decoder);
    bool waitReveal(CodeReader& reader, Decoder& decoder);
    bool clearAll(CodeReader& reader, Decoder& decoder);
    // TextAreaLayerCmdExecutorAttributes.cpp.
    struct AttributeOperands;
    bool rubyAttributes(CodeReader& reader, Decoder& decoder);
    bool pushAttributes(CodeReader& reader, Decoder& decoder);
    bool popAttributes(CodeReader& reader, Decoder& decoder);
    // New ruby attributes (the decoration preset taken), or new main ones
    // pushed over the current ones.
    bool setAttributes(CodeReader& reader, bool ruby);
    bool larger(CodeReader& reader, Decoder& decoder);
    bool smaller(CodeReader& reader, Decoder& decoder);
    bool italic(CodeReader& reader, Decoder& decoder);
    bool upright(CodeReader& reader, Decoder& decoder);
    bool bold(CodeReader& reader, Decoder& decoder);
    bool normalWeight(CodeReader& reader, Decoder& decoder);
    bool flag3On(CodeReader& reader, Decoder& decoder);
    bool flag3Off(CodeReader& reader, Decoder& decoder);
    bool flag4On(CodeReader& reader, Decoder& decoder);
    bool flag4Off(CodeReader& reader, Decoder& decoder);
    bool shadow(CodeReader& reader, Decoder& decoder);
    bool decorationOff(CodeReader& reader, Decoder& decoder);
    bool outline(CodeReader& reader, Decoder& decoder);
    // Installs a changed copy of the target's main attributes.
    bool changeAttributes(CodeReader& reader, void (*change)(textarealayer::CharAtr& atr));
    // TextAreaLayerCmdExecutorSettings.cpp.
    bool removeBackground(CodeReader& reader, Decoder& decoder);
    bool singleBackground(CodeReader& reader, Decoder& decoder);
    bool tileBackground(CodeReader& reader, Decoder& decoder);
    bool tabStops(CodeReader& reader, Decoder& decoder);
    bool clearTabStops(CodeReader& reader, Decoder& decoder);
    bool charMode(CodeReader& reader, Decoder& decoder);
    bool lineModes(CodeReader& reader, Decoder& decoder);
    bool autoIndent(CodeReader& reader, Decoder& decoder);
    bool autoApply(CodeReader& reader, Decoder& decoder);
    bool pushSpeed(CodeReader& reader, Decoder& decoder);
    bool popSpeed(CodeReader& reader, Decoder& decoder);
    bool pushSpeedZero(CodeReader& reader, Decoder& decoder);
    bool historyFlag(CodeReader& reader, Decoder& decoder);
    // Saves the current per-character wait on the speed stack (the oldest
    // goes beyond kMaxSpeedStack), then waits `wait` from now on.
    static void pushCharWait(textarealayer::TextAreaLayer& layer, std::int32_t wait);

    // The text area of the id, if it is one.
    std::shared_ptr<textarealayer::TextAreaLayer> findArea(std::int32_t id) const;
    // Key 0 when given, else the selector's current area.
    std::shared_ptr<textarealayer::TextAreaLayer> resolveTarget(bool given, std::int32_t id) const;
    // Reads an operand list of only the target, changes it and applies.
    bool changeTarget(CodeReader& reader, void (textarealayer::TextAreaLayer::*change)());
    // Reads an operand list that takes only key 0, the target.
    std::shared_ptr<textarealayer::TextAreaLayer> readTargetOnly(CodeReader& reader) const;
    // Reveals appended text; true when the command may finish now.
    bool beginReveal(const std::shared_ptr<textarealayer::TextAreaLayer>& layer);
    void addWaitLayer(const std::shared_ptr<textarealayer::TextAreaLayer>& layer);
    // Ends a handler: true keeps the command running while areas are
    // awaited; false (finish) forgets the reader and decoder.
    bool keepWhileWaiting();
    // Stops listening to every awaited area and forgets them.
    void dropWaitLayers();
    // Completes the held command.
    void finish();

    static const Command kCommands[43];

    LayerManager& layers_;
    TextAreaLayerSelector& selector_;
    const ExecSpeed* speed_;
    ContextManager* contexts_;
    bool rewindOnClear_ = true;
    std::vector<std::shared_ptr<textarealayer::TextAreaLayer>> waitLayers_;
};

}  // namespace tov
