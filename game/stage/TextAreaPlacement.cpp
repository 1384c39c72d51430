// Stage::placeTextArea: the placement of message windows beside the actors
// who speak.

#include "game/stage/TextAreaPlacement.h"

#include <algorithm>
#include <memory>

#include "game/stage/PlacementOptimizer.h"
#include "game/stage/Stage.h"
#include "layers/manager/LayerManager.h"
#include "screen/compo/Component.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerSelector.h"

namespace tov5stage {

namespace {

using tov::textarealayer::TextAreaLayer;
using Point = lumo::imagecompo::Point;

bool contains(const std::vector<std::u16string>& names, const std::u16string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The first wish above 0 decides; else 0 when anyone said 0; else -1.
std::int32_t combinePreferences(const std::vector<std::shared_ptr<Actor>>& actors,
                                std::int32_t Actor::*preference) {
    // Worked through for wishes -1, 0, 3, 0: combined goes -1, 0, 3 and then stays 3; an empty
    // actor list gives -1.
    std::int32_t combined = -1;
    for (const auto& actor : actors) {
        const std::int32_t wish = (*actor).*preference;
        if (wish >= 0 && combined <= 0) combined = wish;
    }
    return combined;
}

// A mode of 0 or 1 as given; -1 follows the combined wish, which is yes
// unless some actor said no.
bool resolveMode(std::int32_t mode, std::int32_t combinedWish) {
    // So a mode of -1 with no actors, or with none wishing anything, gives true.
    return mode >= 0 ? mode != 0 : combinedWish != 0;
}

std::int32_t boxCode(std::int32_t anchor) {
    if (anchor == 0) return TextAreaLayer::kAreaStart;
    if (anchor == 2) return TextAreaLayer::kAreaEnd;
    return TextAreaLayer::kAreaCentre;
}

// Null without a layer manager, and null when the id names a layer that is not a text area.
std::shared_ptr<TextAreaLayer> findTextArea(const tov::LayerManager* layers, std::int32_t id) {
    return layers ? std::dynamic_pointer_cast<TextAreaLayer>(layers->findLayer(id)) : nullptr;
}

}  // namespace

// With a layerId that is no text area the call does nothing; it does not fall back to the
// selector's current window.
void Stage::placeTextArea(const TextAreaPlacement& request) {
    const std::shared_ptr<TextAreaLayer> window =
        request.layerId ? findTextArea(layers_, *request.layerId)
                        : (selector_ ? selector_->currentLayer() : nullptr);
    if (!window) return;

    std::vector<std::shared_ptr<Actor>> speaking;
    for (const std::u16string& name : request.speakers)
        if (auto actor = findActor(name)) speaking.push_back(std::move(actor));
    // The default actor stands in only when no speaker names were given at all; names that match
    // no actor leave the list empty.
    if (request.speakers.empty())
        if (auto actor = findActor(info_->defaultName())) speaking.push_back(std::move(actor));

    // The target and the box anchors. Sums run in 64 bits; each mean is a
    // mean of int32 values, so only the final sum may need saturating.
    Point target;
    std::int32_t anchorX = -1;
    std::int32_t anchorY = -1;
    if (request.targetX && request.targetY) {
        target = {*request.targetX, *request.targetY};
        // Clearing the speakers makes both preferences combine to -1 and keeps the anchors
        // centred; the names still select the speaker weight below.
        speaking.clear();
    } else {
        std::int64_t sumX = 0;
        std::int64_t sumY = 0;
        std::int64_t placed = 0;
        for (const auto& actor : speaking) {
            if (const auto position = actorPosition(*actor)) {
                sumX += position->x;
                sumY += position->y;
                ++placed;
            }
        }
        // Positions are averaged over the speakers that have one, offsets over all speakers, each
        // by truncating division: speakers at (100, 50) and without a position, with x offsets 10
        // and 20, give x = 100 + 30 / 2 = 115.
        std::int64_t x = placed > 0 ? sumX / placed : info_->defaultPoint().x;
        std::int64_t y = placed > 0 ? sumY / placed : info_->defaultPoint().y;
        const auto count = static_cast<std::int64_t>(speaking.size());
        if (count > 0) {
            std::int64_t offsetX = 0;
            std::int64_t offsetY = 0;
            for (const auto& actor : speaking) {
                offsetX += actor->offsetX;
                offsetY += actor->offsetY;
            }
            x += offsetX / count;
            y += offsetY / count;
        }
        target = {lumo::saturateToInt32(x), lumo::saturateToInt32(y)};
        // Several speakers leave both anchors at -1, which boxCode turns into centred.
        if (count == 1) {
            anchorX = speaking.front()->boxAnchorX;
            anchorY = speaking.front()->boxAnchorY;
        }
    }
    const bool clamp = resolveMode(request.clampMode, combinePreferences(speaking, &Actor::clampPreference));
    const bool optimise = resolveMode(request.optimiseMode, combinePreferences(speaking, &Actor::avoidPreference));

    // The box's extent from the position; the update lays the text out so
    // that the window's bounds describe the new box.
    window->setArea({boxCode(anchorX), boxCode(anchorY), request.width.value_or(TextAreaLayer::kAreaAuto),
                     TextAreaLayer::kAreaAuto});
    window->update();

    // Without a stage component the area is an empty rectangle.
    const lumo::Rect area = stageComponent_ ? stageComponent_->getBounds() : lumo::Rect{};
    const lumo::Rect box = window->getBounds();
    // Where the bounds start relative to the window's position; the optimiser and clampIntoArea
    // receive it together with the box size.
    const Point boxOffset{box.x, box.y};

    Point position = target;
    if (optimise) {
        PlacementOptimizer optimizer(area, boxOffset, box.width, box.height, target, clamp);
        // Every actor on the stage with a non-empty picture is an obstacle; a name in both lists
        // takes the speaker weight, since speakers are tested first.
        for (const auto& [name, actor] : *actors_) {
            const lumo::Rect picture = actorImageRect(*actor);
            if (picture.isEmpty()) continue;
            const std::int32_t weight = contains(request.speakers, name) ? request.speakerWeight
                                        : contains(request.others, name) ? request.otherWeight
                                                                         : request.actorWeight;
            optimizer.addObstacle(picture, weight);
        }
        for (const std::int32_t id : request.avoidLayers) {
            const std::shared_ptr<TextAreaLayer> other = findTextArea(layers_, id);
            if (!other) continue;
            const lumo::Rect bounds = other->getBounds();
            // Margins enlarge the other window's bounds in 64 bits; negative margins can shrink
            // them, and a box shrunk to no width or height is skipped.
            const std::int64_t width = std::int64_t{bounds.width} + request.marginLeft + request.marginRight;
            const std::int64_t height = std::int64_t{bounds.height} + request.marginTop + request.marginBottom;
            if (width <= 0 || height <= 0) continue;
            // The obstacle starts at the layer's position plus its bounds' offset, moved out by
            // the left and top margins.
            optimizer.addObstacle({lumo::saturateToInt32(std::int64_t{other->getX()} + bounds.x - request.marginLeft),
                                   lumo::saturateToInt32(std::int64_t{other->getY()} + bounds.y - request.marginTop),
                                   lumo::saturateToInt32(width), lumo::saturateToInt32(height)},
                                  request.layerWeight);
        }
        position = optimizer.run();
    } else if (clamp) {
        // Without optimising, clamping only moves the target inside the area; with neither mode
        // the target is used as it is.
        position = PlacementOptimizer::clampIntoArea(area, boxOffset, box.width, box.height, target.x, target.y);
    }
    window->setPosition(position.x, position.y);
}

}  // namespace tov5stage
