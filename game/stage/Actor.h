#pragma once
// A named actor of the current game: the layer that shows it and what the
// scenario set on it for anchors and message-window placement.
//
// Its record in the stage's saved list: the name (u32 count of UTF-16 units
// and the units), a flag byte and the int32 layer id when it is set, a flag
// byte and the int32 x and y of the position when it is set, one byte each
// for the two preferences (their low byte, read back sign-extended), then the
// int32 offsets x, y and box anchors x, y. Little-endian.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "screen/compo/Point.h"

namespace tov5stage {

struct Actor {
    // Longest name a record may hold, in UTF-16 units.
    static constexpr std::uint32_t kMaxNameLength = 1048576;

    explicit Actor(std::u16string actorName) : name(std::move(actorName)) {}

    std::u16string name;
    std::optional<std::int32_t> layerId;
    // An explicit anchor point in stage coordinates; it overrides the one
    // computed from the layer.
    std::optional<lumo::imagecompo::Point> position;
    // Tri-states: -1 no wish, 0 no, 1 yes.
    std::int32_t clampPreference = -1;
    std::int32_t avoidPreference = -1;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    // Where the message window sits when this actor speaks alone: 0 start,
    // 2 end, any other value centre.
    std::int32_t boxAnchorX = -1;
    std::int32_t boxAnchorY = -1;

    void write(lumo::io::OutputStream& out) const;
    // A short record or a name over the limit throws
    // lumo::io::IOFormatException.
    static std::shared_ptr<Actor> read(lumo::io::InputStream& in);
};

}  // namespace tov5stage
