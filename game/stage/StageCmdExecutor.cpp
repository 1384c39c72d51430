/*
 * Decodes the operands of the stage commands and turns them into calls on the Stage and its
 * StaticStageInfo, writing the answers back into scenario variables. kCommands binds each command
 * code to a handler and a flag for the NoBlockCodeCmdExecutorImpl base. Each handler gathers
 * operands through readOperands with a key callback that returns false for keys it does not take.
 * It then checks what it has gathered and applies it. The handlers defined here all return false.
 */
#include "game/stage/StageCmdExecutor.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "game/stage/Stage.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/ValueRef.h"

namespace tov5stage {

namespace {

// A tri-state wish from a flag operand: 1 for true, 0 for false, -1 absent.
std::int32_t wishOf(const std::optional<bool>& flag) {
    // Example: an absent flag gives -1, false gives 0 and true gives 1.
    return flag ? (*flag ? 1 : 0) : -1;
}

}  // namespace

// The entries follow the codes 0x280 to 0x28D in order; the boolean field is true only for
// resetStaticInfo.
const StageCmdExecutor::Command StageCmdExecutor::kCommands[14] = {
    {kSetLayerIdForName, false, &StageCmdExecutor::setLayerIdForName},
    {kEnsureActor, false, &StageCmdExecutor::ensureActor},
    {kSetActorAttributes, false, &StageCmdExecutor::setActorAttributes},
    {kAssignLayer, false, &StageCmdExecutor::assignLayer},
    {kRemoveActors, false, &StageCmdExecutor::removeActors},
    {kQueryActor, false, &StageCmdExecutor::queryActor},
    {kAddNamePattern, false, &StageCmdExecutor::addNamePattern},
    {kActorNameForResource, false, &StageCmdExecutor::actorNameForResource},
    {kAddImageInfo, false, &StageCmdExecutor::addImageInfo},
    {kPlaceTextArea, false, &StageCmdExecutor::placeTextArea},
    {kSetDefaults, false, &StageCmdExecutor::setDefaults},
    {kGetActorAnchor, false, &StageCmdExecutor::getActorAnchor},
    {kGetActorRect, false, &StageCmdExecutor::getActorRect},
    {kResetStaticInfo, true, &StageCmdExecutor::resetStaticInfo},
};

StageCmdExecutor::StageCmdExecutor(std::shared_ptr<Stage> stage, tov::VariableManager& variables)
    : NoBlockCodeCmdExecutorImpl(kCommands), stage_(std::move(stage)), variables_(variables) {}

bool StageCmdExecutor::setLayerIdForName(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    std::optional<std::int32_t> id;
    // The callback returns false for a key it does not take; true means the operand was consumed.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0)
            name = reader.readWString();
        else if (key == 1)
            id = reader.readInt();
        else
            return false;
        return true;
    });
    // Both a non-empty name and an id are needed; an id of 0 counts as given.
    if (!name.empty() && id) stage_->staticInfo()->setLayerId(std::move(name), *id);
    return false;
}

bool StageCmdExecutor::ensureActor(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        name = reader.readWString();
        return true;
    });
    // An actor that already exists is left unchanged.
    if (!name.empty()) stage_->findOrCreateActor(name);
    return false;
}

bool StageCmdExecutor::setActorAttributes(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    std::optional<std::int32_t> x, y;
    std::optional<bool> clamp, avoid;
    // These are the values an attribute returns to when its key is absent: offsets 0 and box
    // anchors -1.
    std::int32_t offsetX = 0, offsetY = 0, boxAnchorX = -1, boxAnchorY = -1;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: name = reader.readWString(); return true;
            case 1: x = reader.readInt(); return true;
            case 2: y = reader.readInt(); return true;
            case 3: clamp = reader.readBool(); return true;
            case 4: avoid = reader.readBool(); return true;
            case 5: offsetX = reader.readInt(); return true;
            case 6: offsetY = reader.readInt(); return true;
            case 7: boxAnchorX = reader.readInt(); return true;
            case 8: boxAnchorY = reader.readInt(); return true;
            default: return false;
        }
    });
    if (name.empty()) return false;
    // The whole set: what is absent returns to its default.
    Actor& actor = *stage_->findOrCreateActor(name);
    // A position is set only when both x and y are given; one coordinate alone clears it.
    actor.position = x && y ? std::optional<lumo::imagecompo::Point>({*x, *y}) : std::nullopt;
    actor.clampPreference = wishOf(clamp);
    actor.avoidPreference = wishOf(avoid);
    actor.offsetX = offsetX;
    actor.offsetY = offsetY;
    actor.boxAnchorX = boxAnchorX;
    actor.boxAnchorY = boxAnchorY;
    return false;
}

bool StageCmdExecutor::assignLayer(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    std::optional<std::int32_t> id;
    bool automatic = false;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: name = reader.readWString(); return true;
            case 1: id = reader.readInt(); return true;
            case 2: automatic = reader.readBool(); return true;
            default: return false;
        }
    });
    // An empty name does nothing. No id and no automatic flag clears the actor's layer id.
    stage_->assignLayer(name, id, automatic);
    return false;
}

bool StageCmdExecutor::removeActors(tov::CodeReader& reader, tov::Decoder&) {
    // Each operand acts at its place, so a fault later keeps the removals
    // before it.
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0)
            stage_->actors().remove(reader.readWString());
        else if (key == 1) {
            // A false value leaves the actors alone.
            if (reader.readBool()) stage_->actors().clear();
        } else
            return false;
        return true;
    });
    return false;
}

bool StageCmdExecutor::queryActor(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    bool byName = true, byPicture = true;
    std::int32_t resource = -1;
    ystvm::ValueRef found, hasLayer, layerId;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: name = reader.readWString(); return true;
            case 1: byName = reader.readBool(); return true;
            case 2: resource = reader.readInt(); return true;
            case 3: byPicture = reader.readBool(); return true;
            case 4: found = reader.readVariableRef(); return true;
            case 5: hasLayer = reader.readVariableRef(); return true;
            case 6: layerId = reader.readVariableRef(); return true;
            default: return false;
        }
    });
    // Turning off a lookup passes an empty name or the resource -1 in its place.
    const std::shared_ptr<Actor> actor =
        stage_->findActorByNameOrResource(byName ? std::u16string_view(name) : std::u16string_view(),
                                          byPicture ? resource : -1);
    tov::setBoolValue(found, actor != nullptr);
    tov::setBoolValue(hasLayer, actor && actor->layerId);
    // -1 stands for no actor or no layer id.
    tov::setIntValue(layerId, actor && actor->layerId ? *actor->layerId : -1);
    return false;
}

bool StageCmdExecutor::addNamePattern(tov::CodeReader& reader, tov::Decoder&) {
    std::string pattern;
    std::u16string name;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0)
            pattern = reader.readString();
        else if (key == 1)
            name = reader.readWString();
        else
            return false;
        return true;
    });
    // An invalid pattern is logged and left out there.
    if (!pattern.empty() && !name.empty()) stage_->staticInfo()->addNamePattern(std::move(pattern), std::move(name));
    return false;
}

bool StageCmdExecutor::actorNameForResource(tov::CodeReader& reader, tov::Decoder&) {
    std::int32_t resource = -1;
    ystvm::ValueRef nameOut, foundOut;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: resource = reader.readInt(); return true;
            case 1: nameOut = reader.readVariableRef(); return true;
            case 2: foundOut = reader.readVariableRef(); return true;
            default: return false;
        }
    });
    const std::u16string name = stage_->actorNameForResource(resource);
    // The string result is written only when the operand is not null; the flag goes through
    // tov::setBoolValue.
    if (!nameOut.isNull()) variables_.setStringValue(nameOut, name);
    // addNamePattern never stores an empty actor name, so an empty result means no resource or no
    // matching pattern.
    tov::setBoolValue(foundOut, !name.empty());
    return false;
}

bool StageCmdExecutor::addImageInfo(tov::CodeReader& reader, tov::Decoder&) {
    std::string pattern;
    std::optional<std::int32_t> anchorX, anchorY;
    std::vector<double> scales;
    std::vector<std::int32_t> corners[4];
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: pattern = reader.readString(); return true;
            case 1: anchorX = reader.readInt(); return true;
            case 2: anchorY = reader.readInt(); return true;
            case 3:
                // Past the limit the value is evaluated and ignored.
                if (scales.size() == kMaxCollected) return false;
                scales.push_back(reader.readDouble());
                return true;
            case 4: case 5: case 6: case 7: {
                std::vector<std::int32_t>& values = corners[key - 4];
                if (values.size() == kMaxCollected) return false;
                values.push_back(reader.readInt());
                return true;
            }
            default: return false;
        }
    });
    if (pattern.empty()) return false;
    std::size_t count = scales.size();
    // The row count is the length of the shortest of the five lists. Example: 3 scales and corner
    // lists of 4, 3, 3 and 2 values give 2 rows, and the extra values are dropped.
    for (const auto& values : corners) count = std::min(count, values.size());
    std::vector<ActorImageRow> rows;
    for (std::size_t i = 0; i < count; ++i)
        rows.push_back({scales[i], corners[0][i], corners[1][i], corners[2][i], corners[3][i]});
    const auto anchor =
        anchorX && anchorY ? std::optional<lumo::imagecompo::Point>({*anchorX, *anchorY}) : std::nullopt;
    // The rows may be empty. The anchor then still serves actorPosition, but actorImageRect gives
    // an empty rectangle.
    stage_->staticInfo()->addImageInfo(std::move(pattern), anchor, rows);
    return false;
}

bool StageCmdExecutor::setDefaults(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    std::optional<std::int32_t> x, y;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: name = reader.readWString(); return true;
            case 1: x = reader.readInt(); return true;
            case 2: y = reader.readInt(); return true;
            default: return false;
        }
    });
    StaticStageInfo& info = *stage_->staticInfo();
    // Each default is set on its own; an absent key keeps the previous value.
    if (!name.empty()) info.setDefaultName(std::move(name));
    if (x) info.setDefaultX(*x);
    if (y) info.setDefaultY(*y);
    return false;
}

bool StageCmdExecutor::getActorAnchor(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    ystvm::ValueRef xOut, yOut;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: name = reader.readWString(); return true;
            case 1: xOut = reader.readVariableRef(); return true;
            case 2: yOut = reader.readVariableRef(); return true;
            default: return false;
        }
    });
    // actorAnchor always yields a point, so both outputs receive a value.
    const lumo::imagecompo::Point anchor = stage_->actorAnchor(name);
    tov::setIntValue(xOut, anchor.x);
    tov::setIntValue(yOut, anchor.y);
    return false;
}

bool StageCmdExecutor::getActorRect(tov::CodeReader& reader, tov::Decoder&) {
    std::u16string name;
    ystvm::ValueRef out[4];
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0)
            name = reader.readWString();
        else if (key >= 1 && key <= 4)
            out[key - 1] = reader.readVariableRef();
        else
            return false;
        return true;
    });
    // A name without an actor gives (0, 0, 0, 0), and those zeros are written out.
    const lumo::Rect rect = stage_->actorRect(name);
    tov::setIntValue(out[0], rect.x);
    tov::setIntValue(out[1], rect.y);
    tov::setIntValue(out[2], rect.width);
    tov::setIntValue(out[3], rect.height);
    return false;
}

bool StageCmdExecutor::resetStaticInfo(tov::CodeReader&, tov::Decoder&) {
    // Only the static stage information is reset; the actors stay.
    stage_->staticInfo()->reset();
    return false;
}

}  // namespace tov5stage
