/*
 * Keeps one name pattern's compiled regular expression, its optional anchor and its per-scale
 * rectangles, and writes or reads them as an "AcII" record. setPattern is the only path that
 * changes the pattern, on read as well, so the stored text and its compiled form always match.
 * setRow keeps the rows sorted and unique by scale, while read keeps the stored order.
 */
#include "game/stage/ActorImageInfo.h"

#include <algorithm>
#include <bit>

#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"

namespace tov5stage {

bool ActorImageInfo::setPattern(std::string pattern) {
    auto regex = NameRegex::compile(pattern);
    if (!regex) return false;
    pattern_ = std::move(pattern);
    regex_ = std::move(*regex);
    return true;
}

void ActorImageInfo::setRow(const ActorImageRow& row) {
    // This finds the first row whose scale is not below the new one, which is a lower bound. With
    // scales 1, 2 and 4, a row of scale 2 lands on the existing 2 and replaces it, and a row of
    // scale 3 goes before 4.
    const auto at = std::find_if(rows_.begin(), rows_.end(), [&](const ActorImageRow& r) { return !(r.scale < row.scale); });
    if (at != rows_.end() && at->scale == row.scale) {
        *at = row;
    } else {
        rows_.insert(at, row);
    }
}

void ActorImageInfo::write(lumo::io::OutputStream& out) const {
    tov::writeRecordTag(out, "AcII");
    lumo::io::writeString(out, pattern_);
    out.write(anchor_ ? 1 : 0);
    if (anchor_) {
        lumo::io::writeInt32(out, anchor_->x);
        lumo::io::writeInt32(out, anchor_->y);
    }
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(rows_.size()));
    for (const ActorImageRow& row : rows_) {
        // The double's bits go out unchanged as a u64, and read rebuilds them with bit_cast, so
        // the scale survives the round trip exactly.
        lumo::io::writeUInt64(out, std::bit_cast<std::uint64_t>(row.scale));
        lumo::io::writeInt32(out, row.x1);
        lumo::io::writeInt32(out, row.y1);
        lumo::io::writeInt32(out, row.x2);
        lumo::io::writeInt32(out, row.y2);
    }
}

void ActorImageInfo::read(lumo::io::InputStream& in) {
    if (!tov::readRecordTag(in, "AcII")) lumo::io::throwIOFormatException();
    if (!setPattern(lumo::io::readString(in, kMaxPatternBytes))) lumo::io::throwIOFormatException();
    if (lumo::io::readByte(in) != 0) {
        lumo::imagecompo::Point point;
        point.x = lumo::io::readInt32(in);
        point.y = lumo::io::readInt32(in);
        anchor_ = point;
    } else {
        anchor_.reset();
    }
    rows_.clear();
    // Rows are taken one by one as their bytes arrive, so a damaged count
    // costs no memory ahead of the data.
    for (std::uint32_t n = lumo::io::readUInt32(in); n > 0; --n) {
        ActorImageRow row;
        row.scale = std::bit_cast<double>(lumo::io::readInt64(in));
        row.x1 = lumo::io::readInt32(in);
        row.y1 = lumo::io::readInt32(in);
        row.x2 = lumo::io::readInt32(in);
        row.y2 = lumo::io::readInt32(in);
        rows_.push_back(row);
    }
}

}  // namespace tov5stage
