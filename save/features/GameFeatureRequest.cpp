#include "save/features/GameFeatureRequest.h"

#include "save/features/FeatureMap.h"

namespace tov {

bool GameFeatureRequest::reset() {
    requested_.clear();
    return true;
}

void GameFeatureRequest::save(lumo::io::OutputStream& out) { writeFeatureIdSet(out, requested_); }

bool GameFeatureRequest::load(lumo::io::InputStream& in) {
    // The game's block gives no length here; ids enter the set only as their
    // units are read, so a count that lies costs nothing but the loop.
    FeatureIdSet ids = readFeatureIdSet(in, kUnknownBytesLeft);
    if (features_ && reader_ && !features_->areAllAvailable(ids, reader_)) return false;
    requested_ = std::move(ids);
    return true;
}

}  // namespace tov
