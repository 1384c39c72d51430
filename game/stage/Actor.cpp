/*
 * Writes and reads one actor's record in the layout described with Actor. read must take the
 * fields in exactly the order that write puts them out.
 */
#include "game/stage/Actor.h"

#include "platform/io/StreamReadWrite.h"

namespace tov5stage {
namespace {

void writeFlag(lumo::io::OutputStream& out, bool set) { out.write(set ? 1 : 0); }

// The preferences are kept in one byte each; -1 comes back from 0xFF.
std::int32_t readSignedByte(lumo::io::InputStream& in) {
    // The cast to int8 sign-extends the byte: 0xFF becomes -1, and 0x01 stays 1.
    return static_cast<std::int8_t>(lumo::io::readByte(in));
}

}  // namespace

void Actor::write(lumo::io::OutputStream& out) const {
    lumo::io::writeWString(out, name);
    writeFlag(out, layerId.has_value());
    if (layerId) lumo::io::writeInt32(out, *layerId);
    writeFlag(out, position.has_value());
    if (position) {
        lumo::io::writeInt32(out, position->x);
        lumo::io::writeInt32(out, position->y);
    }
    // Only the low byte is stored, and the tri-state values -1, 0 and 1 all come back unchanged
    // through readSignedByte.
    out.write(clampPreference & 0xFF);
    out.write(avoidPreference & 0xFF);
    lumo::io::writeInt32(out, offsetX);
    lumo::io::writeInt32(out, offsetY);
    lumo::io::writeInt32(out, boxAnchorX);
    lumo::io::writeInt32(out, boxAnchorY);
}

std::shared_ptr<Actor> Actor::read(lumo::io::InputStream& in) {
    // The name comes first, capped at kMaxNameLength units. After that, each optional field is
    // read only when its flag byte is non-zero.
    auto actor = std::make_shared<Actor>(lumo::io::readWString(in, kMaxNameLength));
    if (lumo::io::readByte(in) != 0) actor->layerId = lumo::io::readInt32(in);
    if (lumo::io::readByte(in) != 0) {
        lumo::imagecompo::Point point;
        point.x = lumo::io::readInt32(in);
        point.y = lumo::io::readInt32(in);
        actor->position = point;
    }
    actor->clampPreference = readSignedByte(in);
    actor->avoidPreference = readSignedByte(in);
    actor->offsetX = lumo::io::readInt32(in);
    actor->offsetY = lumo::io::readInt32(in);
    actor->boxAnchorX = lumo::io::readInt32(in);
    actor->boxAnchorY = lumo::io::readInt32(in);
    return actor;
}

}  // namespace tov5stage
