// Command 0x289: the operands of a message window's placement, the speakers
// and others taken from a string array, and the avoided layer ranges.

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "game/stage/Stage.h"
#include "game/stage/StageCmdExecutor.h"
#include "game/stage/TextAreaPlacement.h"
#include "layers/manager/LayerManager.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/VMException.h"
#include "scenario/vm/ValueRef.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov5stage {

namespace {

// Element `index` of the array the reference designates, as a string (empty
// when it is none). Indexes outside the array raise "Array index out of
// range.", a reference to no array "Not composition type.".
std::u16string arrayString(const tov::VariableManager& variables, const ystvm::ValueRef& array, std::int64_t index) {
    // Negative indexes and ones past the uint32 range are rejected before the narrowing cast, so
    // an index such as 2^32 cannot wrap to 0.
    if (index < 0 || index > std::numeric_limits<std::uint32_t>::max()) ystvm::raise("Array index out of range.");
    // The element is selected on a copy so that the caller's reference keeps designating the whole
    // array for the next index.
    ystvm::ValueRef element = array;
    element.selectArrayElement(static_cast<std::uint32_t>(index));
    return variables.getStringValue(element);
}

}  // namespace

// Each range k covers the ids starts[k] to starts[k] + counts[k] - 1 that appear in registered;
// registered must be ascending, since lower_bound searches it. Pairs beyond the shorter of starts
// and counts are ignored, and overlapping ranges add an id once per range: with registered {10,
// 12, 14} and ranges (10, 5) and (12, 5) the result is 10, 12, 14, 12, 14.
std::vector<std::int32_t> StageCmdExecutor::idsInRanges(std::span<const std::int32_t> registered,
                                                        std::span<const std::int32_t> starts,
                                                        std::span<const std::int32_t> counts) {
    std::vector<std::int32_t> ids;
    const std::size_t ranges = std::min(starts.size(), counts.size());
    for (std::size_t k = 0; k < ranges; ++k) {
        if (counts[k] <= 0) continue;
        // The last id is formed in 64 bits, so a start of 2147483647 with a count of 1 gives
        // 2147483647 instead of overflowing.
        const std::int64_t last = std::int64_t{starts[k]} + counts[k] - 1;
        for (auto at = std::lower_bound(registered.begin(), registered.end(), starts[k]);
             at != registered.end() && *at <= last; ++at)
            ids.push_back(*at);
    }
    return ids;
}

// Appends to speakers and others without clearing them; a null array leaves both untouched, and a
// count of zero or less adds no names.
void StageCmdExecutor::readPlacementNames(const tov::VariableManager& variables, const ystvm::ValueRef& names,
                                          std::int32_t speakerStart, std::int32_t speakerCount,
                                          std::int32_t othersStart, std::int32_t othersCount,
                                          std::vector<std::u16string>& speakers, std::vector<std::u16string>& others) {
    if (names.isNull()) return;
    const std::int64_t speakersEnd = std::int64_t{speakerStart} + speakerCount;
    for (std::int64_t i = speakerStart; i < speakersEnd; ++i) speakers.push_back(arrayString(variables, names, i));
    const std::int64_t othersEnd = std::int64_t{othersStart} + othersCount;
    // The others' indexes skip the speakers' range in one jump, and the skipped indexes still
    // count toward othersEnd: with speakers at 2 and 3 (start 2, count 2) and others from 0 with
    // count 6, others receives the names at 0, 1, 4 and 5.
    for (std::int64_t i = othersStart; i < othersEnd; ++i) {
        if (i >= speakerStart && i < speakersEnd) {
            i = speakersEnd - 1;
            continue;
        }
        others.push_back(arrayString(variables, names, i));
    }
}

bool StageCmdExecutor::placeTextArea(tov::CodeReader& reader, tov::Decoder&) {
    TextAreaPlacement request;
    ystvm::ValueRef names;
    std::int32_t speakerStart = 0, speakerCount = 0, othersStart = 0, othersCount = 0;
    std::vector<std::int32_t> rangeStarts, rangeCounts;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: request.layerId = reader.readInt(); return true;
            case 1: names = reader.readVariableRef(); return true;
            case 2: speakerStart = reader.readInt(); return true;
            case 3: speakerCount = reader.readInt(); return true;
            case 4: othersStart = reader.readInt(); return true;
            case 5: othersCount = reader.readInt(); return true;
            case 6:
            case 7: {
                // Past the limit the value is evaluated and ignored.
                std::vector<std::int32_t>& values = key == 6 ? rangeStarts : rangeCounts;
                // Each list has its own cap, so starts and counts can reach the limit at different
                // points, and idsInRanges then pairs them only up to the shorter one.
                if (values.size() == kMaxCollected) return false;
                values.push_back(reader.readInt());
                return true;
            }
            case 8: request.targetX = reader.readInt(); return true;
            case 9: request.targetY = reader.readInt(); return true;
            case 10: request.width = reader.readInt(); return true;
            // Only 1 or 0 is stored, so -1 remains free to mean that the speakers' wishes decide.
            case 11: request.optimiseMode = reader.readBool() ? 1 : 0; return true;
            case 12: request.clampMode = reader.readBool() ? 1 : 0; return true;
            case 13: request.speakerWeight = reader.readInt(); return true;
            case 14: request.otherWeight = reader.readInt(); return true;
            case 15: request.actorWeight = reader.readInt(); return true;
            case 16: request.layerWeight = reader.readInt(); return true;
            case 17: request.marginLeft = reader.readInt(); return true;
            case 18: request.marginTop = reader.readInt(); return true;
            case 19: request.marginRight = reader.readInt(); return true;
            case 20: request.marginBottom = reader.readInt(); return true;
            // False forgets what the key before it set so far.
            case 40: if (!reader.readBool()) request.targetX.reset(); return true;
            case 41: if (!reader.readBool()) request.targetY.reset(); return true;
            case 42: if (!reader.readBool()) request.width.reset(); return true;
            // Setting -1 returns the mode to following the speakers' wishes, as if the flag had
            // never been given.
            case 43: if (!reader.readBool()) request.optimiseMode = -1; return true;
            case 44: if (!reader.readBool()) request.clampMode = -1; return true;
            default: return false;
        }
    });

    // The names are read only after all operands, so keys 1 to 5 may appear in any order in the
    // stream.
    readPlacementNames(variables_, names, speakerStart, speakerCount, othersStart, othersCount, request.speakers,
                       request.others);

    // Only text areas can be avoided, so the ranges (up to 2^31 ids each)
    // are walked over the registered ones.
    if (const tov::LayerManager* layers = stage_->layers()) {
        // idsInRanges searches this list with lower_bound, so it is used as an ascending list;
        // without a layer manager avoidLayers stays empty and no other window is avoided.
        const std::vector<std::int32_t> textAreas =
            layers->findLayerIdsByTypeName(tov::textarealayer::TextAreaLayer::kTypeName);
        request.avoidLayers = idsInRanges(textAreas, rangeStarts, rangeCounts);
    }
    stage_->placeTextArea(request);
    return false;
}

}  // namespace tov5stage
