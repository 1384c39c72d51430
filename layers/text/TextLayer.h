#pragma once
// The text layer: one box of text the engine renders itself (a string laid
// out in a rectangle with a font, colours, a shadow or outline, alignments
// and margins, over an optional background image), shown with everything the
// image layer base offers. Registered as "TextLayer"; saved as the record
// "TxLy" (version 256).
//
// Property 0 is not the layer's image but the resource index of the text
// box's background (-1 for none); the layer's image is always the rendered
// box. Only properties 0 to 17 have descriptors.
//
// The font name the scenario gives is kept as given and mapped through the
// virtual font table for each use, so a face the player picks in the settings
// reaches the layer at once (the table's change events) while saves keep the
// given name.
//
// Changes to the text, its rectangle, alignments, margins and the
// rasterizer's style show at the next refreshTextImage or applyProperties.
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "image/Rect.h"
#include "layers/image/ImageLayerBase.h"
#include "platform/core/ActionListener.h"
#include "screen/compo/TextBoxImage.h"

namespace tov {

class VirtualFontNameTable;

// The alignments as the layout command reads them, and so as a saved record
// is read, since both end in the rasterizer's arithmetic: a vertical
// alignment is clamped to 0 (top) .. 2 (bottom); a horizontal one other than
// 1 (centre) or 2 (right) is 0 (left). The layout native clamps both.
std::int32_t clampAlignment(std::int32_t value);
std::int32_t horizontalAlignmentOf(std::int32_t value);

class TextLayer final : public ImageLayerBase, public lumo::core::ChangeListener {
public:
    static constexpr const char* kTypeName = "TextLayer";
    static constexpr std::uint32_t kRecordVersion = 256;
    // The longest text and font name a record may hold, in UTF-16 units.
    static constexpr std::uint32_t kMaxSavedStringLength = 1048576;

    // The font table may be null (names are used as they are given).
    TextLayer(const SecReader& resources, Camera3DManager* cameras, std::shared_ptr<VirtualFontNameTable> fonts);
    ~TextLayer() override;

    const char* typeName() const override { return kTypeName; }
    void save(lumo::io::OutputStream& out) override;
    // Reads the record after its tag and version and updates once. A short or
    // malformed record throws lumo::io::IOFormatException.
    void load(lumo::io::InputStream& in);
    const LayerPropertyInfo* propertyInfo(int index) const override;

    // 0: the pending background value while pending, else the background index.
    double getProperty(int index) override;
    // The background (when property 0 was written), the text box, then the
    // base's update.
    void applyProperties() override;

    // Keeps the given name and opens its mapped face with the other values;
    // when that face cannot be opened the previous font stays (false).
    bool setFont(const std::u16string& givenName, std::int32_t size, std::int32_t width, std::int32_t weight,
                 bool italic, bool fixedPitch, bool vertical);
    // -1, or an index that names no image, leaves the box without background.
    void setBackgroundImage(std::int32_t index);
    // Renders the box when something changed and shows the result at once.
    void refreshTextImage();

    void setText(std::u16string text) { box_.setText(std::move(text)); }
    void setTextRect(const lumo::Rect& rect) { box_.setTextRect(rect); }
    // 0 top/left, 1 middle/centre, 2 bottom/right.
    void setAlignment(std::int32_t vertical, std::int32_t horizontal) { box_.setAlignment(vertical, horizontal); }
    void setMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
        box_.setInsets(left, top, right, bottom);
    }
    // For changes made on the rasterizer directly.
    void markChanged() { box_.markChanged(); }
    lumo::image::TextRasterizer& rasterizer() { return *box_.getRasterizer(); }

    const lumo::imagecompo::TextBoxImage& textBox() const { return box_; }
    const std::u16string& givenFontName() const { return givenFontName_; }
    std::int32_t backgroundIndex() const { return backgroundIndex_; }

    // The font table changed: the layer maps its given name again.
    void stateChanged(const lumo::core::ChangeEvent& event) override;

private:
    // Renders when something changed and makes the result the source; true
    // when it rendered.
    bool renderText();

    lumo::imagecompo::TextBoxImage box_;
    std::shared_ptr<VirtualFontNameTable> fonts_;
    std::u16string givenFontName_ = u"sans-serif";
    std::int32_t backgroundIndex_ = -1;
};

class TextLayerType final : public ManagedLayerType {
public:
    // The reader and cameras must outlive every layer the type makes.
    TextLayerType(const SecReader& resources, Camera3DManager& cameras, std::shared_ptr<VirtualFontNameTable> fonts)
        : resources_(resources), cameras_(cameras), fonts_(std::move(fonts)) {}

    std::shared_ptr<ManagedLayer> create() override;
    // A layer from a "TxLy" record; a foreign tag or version, a string over
    // the limit or a short record throws lumo::io::IOFormatException.
    std::shared_ptr<ManagedLayer> createFromStream(lumo::io::InputStream& in) override;
    const char* typeName() const override { return TextLayer::kTypeName; }

private:
    const SecReader& resources_;
    Camera3DManager& cameras_;
    std::shared_ptr<VirtualFontNameTable> fonts_;
};

}  // namespace tov
