#pragma once
// A picture in a save file's summary (the thumbnail), stored as a complete
// 24-bit BMP file: a 54-byte header, then the rows bottom first, each padded
// to a multiple of four bytes. Without a picture the header alone is stored,
// with width, height and image size 0.
//
// The reader accepts exactly that form and no picture wider or taller than
// 1024 pixels: no colour table, no compression, no top-down rows.

#include <cstdint>
#include <memory>

#include "engine/context/ContextSummaryItem.h"
#include "image/ImageBRGB.h"
#include "scenario/file/SecFormat.h"

namespace tov {

inline constexpr std::uint32_t kSummaryTagImage = makeTag("Imag");

class ContextSummaryImage : public ContextSummaryItem {
public:
    static constexpr std::int32_t kMaxSide = 1024;

    // A null image stores the header alone.
    explicit ContextSummaryImage(std::shared_ptr<lumo::image::ImageBRGB> image) : image_(std::move(image)) {}
    std::uint32_t getTypeTag() const override { return kSummaryTagImage; }
    void write(lumo::io::OutputStream& out) const override;
    std::int32_t getSize() const override;
    const std::shared_ptr<lumo::image::ImageBRGB>& getImage() const { return image_; }

    class Type : public ContextSummaryItem::Type {
    public:
        static const Type& instance();
        std::uint32_t getTypeTag() const override { return kSummaryTagImage; }
        std::shared_ptr<ContextSummaryItem> read(lumo::io::InputStream& in, std::uint64_t bytesLeft) const override;
    };

private:
    std::shared_ptr<lumo::image::ImageBRGB> image_;
};

}  // namespace tov
