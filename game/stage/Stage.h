#pragma once
// The actors of the current game and the geometric questions about them:
// where an actor's anchor point lies on the stage and which rectangle of the
// stage its picture covers. The answers combine what the scenario set on the
// actor, the actor's image layer with its current transform, and the static
// stage information, which describes pictures by name patterns.
//
// Stage coordinates are those of the stage component (the screen's input
// component in the game); without one, a layer's points are taken relative
// to its parent.
//
// A holder of the game: its record is the actor list (ActorMap::write), with
// neither tag nor version. The static stage information is created here and
// registered by the owner as a holder of the persistent system data.
//
// Layers are never created or removed here: an actor's layer id only refers
// to a layer the scenario manages. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/stage/ActorImageInfo.h"
#include "game/stage/ActorMap.h"
#include "game/stage/StaticStageInfo.h"
#include "image/Rect.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/Point.h"

namespace lumo::imagecompo {
class Component;
}
namespace tov {
class ImageLayer;
class ImageLayerBase;
class LayerManager;
class SecReader;
class TextAreaLayerSelector;
}  // namespace tov

namespace tov5stage {

// The arguments of placeTextArea; declared with the placement of message
// windows, which also defines placeTextArea.
struct TextAreaPlacement;

class Stage : public tov::ContextHolder {
public:
    // Layer ids handed out to actors that the id map does not name.
    static constexpr std::int32_t kFirstFreeLayerId = 30;
    static constexpr std::int32_t kLastFreeLayerId = 49;

    // Every pointer may be null, otherwise it must outlive the stage. The
    // static stage information's initial point is the centre of the stage
    // component's bounds (the origin without a component).
    Stage(const tov::SecReader* scenario, tov::LayerManager* layers, tov::TextAreaLayerSelector* selector,
          lumo::imagecompo::Component* stageComponent);
    ~Stage() override;

    const tov::SecReader* scenario() const { return scenario_; }
    tov::LayerManager* layers() const { return layers_; }
    tov::TextAreaLayerSelector* selector() const { return selector_; }
    lumo::imagecompo::Component* stageComponent() const { return stageComponent_; }
    ActorMap& actors() { return *actors_; }
    const ActorMap& actors() const { return *actors_; }
    const std::shared_ptr<StaticStageInfo>& staticInfo() const { return info_; }

    // ---- Actors ----
    std::shared_ptr<Actor> findActor(std::u16string_view name) const { return actors_->find(name); }
    std::shared_ptr<Actor> findOrCreateActor(std::u16string_view name) { return actors_->findOrCreate(name); }
    // The actor name of the first name pattern matching the resource's whole
    // name; empty when the index has no resource or nothing matches.
    std::u16string actorNameForResource(std::int32_t resourceIndex) const;
    std::shared_ptr<Actor> findActorByResource(std::int32_t resourceIndex) const;
    // findActor(name), else findActorByResource(resourceIndex).
    std::shared_ptr<Actor> findActorByNameOrResource(std::u16string_view name, std::int32_t resourceIndex) const;
    // The first image info matching the resource's whole name; null when
    // the index has no resource or nothing matches.
    const ActorImageInfo* imageInfoForResource(std::int32_t resourceIndex) const;
    // The id map's id for the name; otherwise the first free id from 30 to
    // 49 that neither an actor holds nor the layer manager knows; nothing
    // when all are taken.
    std::optional<std::int32_t> layerIdForActor(std::u16string_view name) const;
    // An empty name does nothing (nothing). With an id the actor (made when
    // missing) takes it; without, auto keeps the actor's id or gives it
    // layerIdForActor's answer, and no auto clears it. Returns the actor's
    // resulting id.
    std::optional<std::int32_t> assignLayer(std::u16string_view name, std::optional<std::int32_t> id, bool autoAssign);

    // ---- Geometry ----
    // The layer of the actor's id when it is an image layer; else null.
    std::shared_ptr<tov::ImageLayer> actorLayer(const Actor& actor) const;
    // The explicit position, else the layer's image point at the anchor of
    // the image info of the layer's picture; nothing when neither exists or
    // the point lies behind the projection.
    std::optional<lumo::imagecompo::Point> actorPosition(const Actor& actor) const;
    // The stage rectangle of the picture part that matters at the layer's
    // current scale; (0, 0, 0, 0) when it cannot be computed (no layer, an
    // invisible layer, no image info or rows, a point behind the projection).
    lumo::Rect actorImageRect(const Actor& actor) const;
    // The named actor's position plus its offsets (the default point plus
    // the offsets when it has none); for a name without an actor, the default
    // actor's position, else the default point.
    lumo::imagecompo::Point actorAnchor(std::u16string_view name) const;
    // actorImageRect of the named actor; (0, 0, 0, 0) without one.
    lumo::Rect actorRect(std::u16string_view name) const;

    // A pixel of the layer's source image in stage coordinates; nothing when
    // the layer's projection puts it behind the viewer (w <= 0).
    std::optional<lumo::imagecompo::Point> layerPointToStage(tov::ImageLayerBase& layer, std::int32_t x,
                                                             std::int32_t y) const;
    // The bounding box of the four mapped corners; nothing when one has no
    // point.
    std::optional<lumo::Rect> layerRectToStage(tov::ImageLayerBase& layer, const lumo::Rect& rect) const;
    // The rectangle of the info's rows for the two scales: per axis, the
    // first row whose scale is at least |scale| (the first row's values below
    // it, the last row's above the last), interpolated linearly from the row
    // before it. (0, 0, 0, 0) without rows.
    static lumo::Rect interpolateRect(const std::vector<ActorImageRow>& rows, double scaleX, double scaleY);

    // ---- Message windows ----
    // Places a text area next to the speakers (defined with the placement).
    void placeTextArea(const TextAreaPlacement& request);

    // ---- Saved record: the actor list ----
    // Removes every actor. Always true.
    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // Removes every actor and reads the list; a damaged list throws
    // lumo::io::IOFormatException, keeping the actors read so far.
    bool load(lumo::io::InputStream& in) override;

private:
    const tov::SecReader* scenario_;
    tov::LayerManager* layers_;
    tov::TextAreaLayerSelector* selector_;
    lumo::imagecompo::Component* stageComponent_;
    std::shared_ptr<ActorMap> actors_;
    std::shared_ptr<StaticStageInfo> info_;
};

}  // namespace tov5stage
