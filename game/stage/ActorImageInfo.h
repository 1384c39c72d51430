#pragma once
// What the scenario declares about the pictures of one name pattern: the
// anchor point (in the picture's own pixels) and, for each display scale,
// the rectangle of the picture that matters, given by two corners.
//
// Saved as the record "AcII": the tag, the pattern (u32 byte length and the
// bytes), a flag byte with the anchor (two int32) when it is 1, a u32 row
// count and per row a float64 scale and the int32 corners x1, y1, x2, y2.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/NameRegex.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "screen/compo/Point.h"

namespace tov5stage {

struct ActorImageRow {
    double scale = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;

    friend bool operator==(const ActorImageRow&, const ActorImageRow&) = default;
};

class ActorImageInfo {
public:
    static constexpr std::uint32_t kTag = 0x49496341;  // "AcII"
    // Longest pattern a record may hold, in bytes.
    static constexpr std::uint32_t kMaxPatternBytes = 1048576;

    ActorImageInfo() = default;

    // Compiles the pattern; false, nothing changed, when it is no valid
    // regular expression.
    bool setPattern(std::string pattern);
    const std::string& pattern() const { return pattern_; }
    // True when the pattern was compiled and matches the whole name.
    bool matches(std::string_view resourceName) const { return regex_.matchesWhole(resourceName); }

    const std::optional<lumo::imagecompo::Point>& anchor() const { return anchor_; }
    void setAnchor(std::optional<lumo::imagecompo::Point> anchor) { anchor_ = anchor; }

    // Ascending by scale, each scale once (as long as rows come in through
    // setRow).
    const std::vector<ActorImageRow>& rows() const { return rows_; }
    // Replaces the row of an equal scale, else inserts the row before the
    // first of a greater scale.
    void setRow(const ActorImageRow& row);

    void write(lumo::io::OutputStream& out) const;
    // Replaces the pattern, anchor and rows with an "AcII" record. A foreign
    // tag, a pattern too long or no valid regular expression, and a short
    // record throw lumo::io::IOFormatException; the info may then be left
    // partly read. Rows are kept in their stored order.
    void read(lumo::io::InputStream& in);

private:
    std::string pattern_;
    NameRegex regex_;
    std::optional<lumo::imagecompo::Point> anchor_;
    std::vector<ActorImageRow> rows_;
};

}  // namespace tov5stage
