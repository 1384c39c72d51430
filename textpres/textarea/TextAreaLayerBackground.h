#pragma once
// The window frames a text area paints behind its text, in numbered slots
// drawn in ascending slot order: a single image placed by its own origin in
// layer coordinates, or a nine-patch of nine images around the text box
// (corners at natural size, bands and centre tiled or stretched).
//
// Each background has numbered properties (opacity, images, paddings, repeat
// modes); one that exposes them answers layer property indexes baseIndex to
// baseIndex + count - 1, so animations and commands can fade a frame or swap
// its images. Setting a property records it with a changed bit;
// applyChanged loads the images of changed image properties.
//
// Saved record 'TALB' (little-endian, no version): tag, u32 count n, then n
// entries in ascending slot: i32 slot, u32 kind (0 single, 1 tile), byte
// exposes, i32 baseIndex, u32 value count m, m values each a byte 0 and an
// IEEE double, or a byte 1 and the image resource's name (u32 length, bytes).
// Reading is all or nothing: any fault throws lumo::io::IOFormatException and
// keeps the backgrounds as they were.
//
// Geometry is computed in 64 bits and saturates, so paddings and tile sizes
// of any value are safe; drawing visits only the tiles that meet the clip.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "image/Image.h"
#include "image/ImageBitmap.h"
#include "image/Rect.h"
#include "layers/manager/LayerPropertyInfo.h"
#include "layers/manager/LayerPropertyValues.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {
class SecReader;
}

namespace tov::textarealayer {

class TextAreaLayerBackground {
public:
    static constexpr std::uint32_t kSingleCount = 2;
    static constexpr std::uint32_t kTileCount = 16;
    // Relative property indexes.
    enum Property : std::int32_t {
        kOpacity = 0,
        kSingleImage = 1,
        kTileImageFirst = 1,  // LT, CT, RT, LM, CM, RM, LB, CB, RB
        kTilePaddingLeft = 10,
        kTilePaddingTop = 11,
        kTilePaddingRight = 12,
        kTilePaddingBottom = 13,
        kTileRepeatH = 14,
        kTileRepeatV = 15,
    };
    // Repeat modes of a nine-patch's bands; any other value draws no band.
    enum Repeat : std::int32_t { kRepeatNatural = 0, kRepeatFit = 1, kRepeatStretch = 2 };

    // The cells of one axis of a nine-patch: the leading corner
    // [start, c0), the band [c0, c1), the trailing corner [c1, end) and the
    // band's count tiles.
    struct Axis {
        std::int64_t start = 0;
        std::int64_t end = 0;
        std::int64_t c0 = 0;
        std::int64_t c1 = 0;
        std::int64_t count = 0;
        std::int64_t first = 0;
        std::int64_t tile = 0;
        std::int32_t mode = 0;

        // Tile k (0 <= k < count) as [first, second).
        std::pair<std::int64_t, std::int64_t> tileAt(std::int64_t k) const;
        // The tiles that meet [lo, hi) as [first, last).
        std::pair<std::int64_t, std::int64_t> tilesMeeting(std::int64_t lo, std::int64_t hi) const;
    };

    // Corners that do not fit share the space; see Axis.
    static Axis computeAxis(std::int64_t start, std::int64_t end, std::int64_t lead, std::int64_t tile,
                            std::int64_t trail, std::int32_t mode);

    class Background {
    public:
        // values: count zeros, opacity 1; then the initial values (those
        // below count); every value so set has its changed bit set.
        Background(bool exposesProperties, std::int32_t baseIndex, std::uint32_t count,
                   const std::vector<double>& initial);
        virtual ~Background() = default;

        // 0 single, 1 tile.
        virtual std::uint32_t kind() const = 0;
        virtual lumo::Rect getBounds(const lumo::Rect& content) const = 0;
        virtual void draw(lumo::image::ImageBitmap& canvas, const lumo::Rect& content) const = 0;
        // Null for an index the background does not have.
        virtual const LayerPropertyInfo* propertyInfo(std::int32_t relative) const;
        // onPropertySet for every changed index, ascending; bits stay set.
        void applyChanged(const SecReader& resources);

        bool exposesProperties() const { return exposes_; }
        std::int32_t baseIndex() const { return baseIndex_; }
        std::uint32_t count() const { return count_; }
        double value(std::int32_t relative) const { return values_.lastValue(relative); }
        // Records a different value with its changed bit; an equal one
        // changes nothing.
        void setValue(std::int32_t relative, double value);
        bool isChanged(std::int32_t relative) const { return values_.has(relative); }
        void clearChanged() { values_.clear(); }
        // Whether the layer property index is one of this background's.
        bool holdsIndex(std::int32_t index) const;

    protected:
        virtual void onPropertySet(std::int32_t relative, double value, const SecReader& resources) = 0;
        // The opacity as the drawing takes it (toOpacityByte).
        std::int32_t opacity255() const;

    private:
        bool exposes_;
        std::int32_t baseIndex_;
        std::uint32_t count_;
        // The live values by relative index; given marks the changed ones.
        LayerPropertyValues<kTileCount> values_;
    };

    class BackgroundSingle final : public Background {
    public:
        BackgroundSingle(bool exposesProperties, std::int32_t baseIndex, const std::vector<double>& initial)
            : Background(exposesProperties, baseIndex, kSingleCount, initial) {}
        std::uint32_t kind() const override { return 0; }
        // The image's rectangle in layer coordinates, whatever the content.
        lumo::Rect getBounds(const lumo::Rect& content) const override;
        void draw(lumo::image::ImageBitmap& canvas, const lumo::Rect& content) const override;
        const LayerPropertyInfo* propertyInfo(std::int32_t relative) const override;
        const std::shared_ptr<lumo::image::Image>& image() const { return image_; }

    protected:
        void onPropertySet(std::int32_t relative, double value, const SecReader& resources) override;

    private:
        std::shared_ptr<lumo::image::Image> image_;
    };

    class BackgroundTile final : public Background {
    public:
        enum Cell { kLT, kCT, kRT, kLM, kCM, kRM, kLB, kCB, kRB };

        BackgroundTile(bool exposesProperties, std::int32_t baseIndex, const std::vector<double>& initial)
            : Background(exposesProperties, baseIndex, kTileCount, initial) {}
        std::uint32_t kind() const override { return 1; }
        // The content widened by the paddings (saturated).
        lumo::Rect getBounds(const lumo::Rect& content) const override;
        void draw(lumo::image::ImageBitmap& canvas, const lumo::Rect& content) const override;
        const LayerPropertyInfo* propertyInfo(std::int32_t relative) const override;
        const std::shared_ptr<lumo::image::Image>& image(Cell cell) const { return images_[cell]; }
        // Both axes of the frame around the content.
        Axis horizontalAxis(const lumo::Rect& content) const;
        Axis verticalAxis(const lumo::Rect& content) const;

    protected:
        void onPropertySet(std::int32_t relative, double value, const SecReader& resources) override;

    private:
        std::int64_t padding(std::int32_t relative) const;
        std::int64_t widthOf(Cell cell) const;
        std::int64_t heightOf(Cell cell) const;

        std::shared_ptr<lumo::image::Image> images_[9];
    };

    // The whole image mapped onto the cell [x0, x1) x [y0, y1); nothing for a
    // null image or an empty cell.
    static void drawStretched(lumo::image::ImageBitmap& canvas, const lumo::image::Image* image, std::int64_t x0,
                              std::int64_t y0, std::int64_t x1, std::int64_t y1, std::int32_t opacity);

    // ---- Slots ----
    void setSingle(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex, std::int32_t imageId);
    // images: LT, CT, RT, LM, CM, RM, LB, CB, RB.
    void setTile(std::int32_t slot, bool exposesProperties, std::int32_t baseIndex, const std::int32_t (&images)[9],
                 std::int32_t paddingLeft, std::int32_t paddingTop, std::int32_t paddingRight,
                 std::int32_t paddingBottom, std::int32_t repeatH, std::int32_t repeatV);
    void remove(std::int32_t slot) { slots_.erase(slot); }
    void clear() { slots_.clear(); }
    bool empty() const { return slots_.empty(); }
    const std::map<std::int32_t, std::shared_ptr<Background>>& slots() const { return slots_; }

    // ---- Drawing ----
    lumo::Rect getBounds(const lumo::Rect& content) const;
    void draw(lumo::image::ImageBitmap& canvas, const lumo::Rect& content) const;
    // Every background's applyChanged, then its bits cleared.
    void applyChanged(const SecReader& resources);

    // ---- Layer properties ----
    // The first background in slot order that exposes its properties and
    // holds the index; null when none.
    Background* findByProperty(std::int32_t index) const;
    // Records the value on the background holding the index (nothing when
    // none, or when the value is the same).
    void setProperty(std::int32_t index, double value);
    // 0 when no background holds the index.
    double getProperty(std::int32_t index) const;
    const LayerPropertyInfo* propertyInfo(std::int32_t index) const;

    // ---- Saved form ----
    void write(lumo::io::OutputStream& out, const SecReader& resources) const;
    void read(lumo::io::InputStream& in, const SecReader& resources);

private:
    std::map<std::int32_t, std::shared_ptr<Background>> slots_;
};

}  // namespace tov::textarealayer
