#pragma once
// What Stage::placeTextArea is asked: which message window (a text area) to
// put next to which speaking actors, what else to keep clear of and how.
//
// The window's box extends from its position as a lone speaker's box anchors
// say (0 start, 2 end, anything else centred). Its position is the target
// (an explicit point, else the speakers' mean anchor plus their mean offsets,
// else the default point), moved inside the stage when clamping, or chosen by
// the placement optimiser when avoiding overlaps: it weighs the pictures of
// the actors (speakers, others named here, the rest) and the other message
// windows of avoidLayers (grown by the margins). Tri-state modes: 1 yes, 0
// no, -1 as the speakers wish, and yes when none wishes anything.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tov5stage {

struct TextAreaPlacement {
    static constexpr std::int32_t kDefaultSpeakerWeight = 4000;
    static constexpr std::int32_t kDefaultOtherWeight = 4000;
    static constexpr std::int32_t kDefaultActorWeight = 100;
    static constexpr std::int32_t kDefaultLayerWeight = 4000;

    // The text area to place; nothing: the selector's current one.
    std::optional<std::int32_t> layerId;
    std::vector<std::u16string> speakers;
    std::vector<std::u16string> others;
    // Ids whose text areas the window should not cover.
    std::vector<std::int32_t> avoidLayers;
    // Used only when both are given.
    std::optional<std::int32_t> targetX;
    std::optional<std::int32_t> targetY;
    // The box width; nothing: the text's own.
    std::optional<std::int32_t> width;
    std::int32_t clampMode = -1;
    std::int32_t optimiseMode = -1;
    std::int32_t speakerWeight = kDefaultSpeakerWeight;
    std::int32_t otherWeight = kDefaultOtherWeight;
    std::int32_t actorWeight = kDefaultActorWeight;
    std::int32_t layerWeight = kDefaultLayerWeight;
    std::int32_t marginLeft = 0;
    std::int32_t marginTop = 0;
    std::int32_t marginRight = 0;
    std::int32_t marginBottom = 0;
};

}  // namespace tov5stage
