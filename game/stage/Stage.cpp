/*
 * Answers where an actor's anchor lies on the stage and which stage rectangle its picture covers.
 * Actor state comes from the ActorMap, and picture facts come from the StaticStageInfo, reached by
 * turning a resource index into its name through the SecReader. Layer geometry maps a layer pixel
 * through the layer's transform and then into the stage component's space. Layer ids come from the
 * id map first and otherwise from the free range. The actor list is the only state saved or loaded
 * here.
 */
#include "game/stage/Stage.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "layers/image/ImageLayer.h"
#include "layers/image/ImageLayerProperties.h"
#include "layers/manager/LayerManager.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/Component.h"

namespace tov5stage {
namespace {

using lumo::imagecompo::Point;

// Truncates toward zero, saturating at the ends of the int32 range; a value
// that is not a number gives 0.
std::int32_t truncateToInt32(double v) {
    // The NaN test must come first: every comparison with NaN is false, so NaN would reach the
    // cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    // The range is checked in double before any cast, so 3e9 or an infinity saturates (3e9 gives
    // INT32_MAX) instead of reaching an undefined conversion.
    if (v <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
    if (v >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
    // In range, the cast truncates toward zero: -2.7 gives -2 and 2.7 gives 2.
    return static_cast<std::int32_t>(v);
}

// The rectangle spanned by two truncated coordinates on one axis: its start
// and its length.
std::pair<std::int32_t, std::int32_t> axisExtent(double a, double b) {
    const std::int32_t ta = truncateToInt32(a);
    const std::int32_t tb = truncateToInt32(b);
    const std::int32_t low = std::min(ta, tb);
    // The difference is taken in int64 because INT32_MAX minus INT32_MIN overflows int32. Example:
    // a = 10.9 and b = 3.2 truncate to 10 and 3, giving start 3 and length 7.
    return {low, lumo::saturateToInt32(std::int64_t{std::max(ta, tb)} - low)};
}

// The values of one axis at one scale: x1 and x2 (or y1 and y2) of the rows.
template <class First, class Second>
std::pair<double, double> axisAt(const std::vector<ActorImageRow>& rows, double scale, First first, Second second) {
    // A negative (mirrored) scale is looked up by its magnitude.
    const double s = std::fabs(scale);
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const ActorImageRow& r) { return r.scale >= s; });
    // rows must not be empty here, since back() is read; interpolateRect checks this before
    // calling.
    if (at == rows.end()) return {first(rows.back()), second(rows.back())};
    if (at == rows.begin()) return {first(*at), second(*at)};
    const ActorImageRow& previous = *(at - 1);
    // Example: rows at scale 0.5 with x1 = 10 and at 1.0 with x1 = 20, and s = 0.75, give f = 0.5
    // and x1 = 15.
    const double f = (s - previous.scale) / (at->scale - previous.scale);
    // Rows of a damaged record may repeat a scale; the later row then holds.
    if (!std::isfinite(f)) return {first(*at), second(*at)};
    const auto lerp = [f](double a, double b) { return a + (b - a) * f; };
    return {lerp(first(previous), first(*at)), lerp(second(previous), second(*at))};
}

// The integer length of the vector between two points, taken in double so
// that no square can overflow; exact wherever the squares fit in 53 bits.
double integerDistance(Point a, Point b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    // Example: dx = 3 and dy = 4 give 5; dx = dy = 1 gives 1.414, which truncates to 1.
    return std::trunc(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

Stage::Stage(const tov::SecReader* scenario, tov::LayerManager* layers, tov::TextAreaLayerSelector* selector,
             lumo::imagecompo::Component* stageComponent)
    : scenario_(scenario), layers_(layers), selector_(selector), stageComponent_(stageComponent),
      actors_(std::make_shared<ActorMap>()) {
    Point centre;
    if (stageComponent_) {
        const lumo::Rect& bounds = stageComponent_->getBounds();
        // The sum is taken in int64 and the half width uses integer division: x = 0 and width =
        // 1281 give 640.
        centre.x = lumo::saturateToInt32(std::int64_t{bounds.x} + bounds.width / 2);
        centre.y = lumo::saturateToInt32(std::int64_t{bounds.y} + bounds.height / 2);
    }
    info_ = std::make_shared<StaticStageInfo>(centre);
}

Stage::~Stage() = default;

std::u16string Stage::actorNameForResource(std::int32_t resourceIndex) const {
    // The resource is checked before its name is asked for. The empty result is also what callers
    // read as "no actor name".
    if (!scenario_ || !scenario_->getResource(resourceIndex)) return {};
    const ActorNamePattern* pattern = info_->findNamePattern(scenario_->getResourceName(resourceIndex));
    return pattern ? pattern->actorName : std::u16string();
}

std::shared_ptr<Actor> Stage::findActorByResource(std::int32_t resourceIndex) const {
    return findActor(actorNameForResource(resourceIndex));
}

std::shared_ptr<Actor> Stage::findActorByNameOrResource(std::u16string_view name, std::int32_t resourceIndex) const {
    // A name match wins over a resource match, even when both would find an actor.
    if (auto actor = findActor(name)) return actor;
    return findActorByResource(resourceIndex);
}

const ActorImageInfo* Stage::imageInfoForResource(std::int32_t resourceIndex) const {
    if (!scenario_ || !scenario_->getResource(resourceIndex)) return nullptr;
    return info_->findImageInfo(scenario_->getResourceName(resourceIndex));
}

std::optional<std::int32_t> Stage::layerIdForActor(std::u16string_view name) const {
    if (auto id = info_->layerIdFor(name)) return id;
    // Nothing is reserved here, so two calls without an assignment in between return the same free
    // id.
    for (std::int32_t id = kFirstFreeLayerId; id <= kLastFreeLayerId; ++id) {
        if (actors_->findByLayerId(id)) continue;
        if (layers_ && layers_->findLayer(id)) continue;
        return id;
    }
    return std::nullopt;
}

std::optional<std::int32_t> Stage::assignLayer(std::u16string_view name, std::optional<std::int32_t> id,
                                               bool autoAssign) {
    // Returning before findOrCreateActor keeps nameless actors out of the map.
    if (name.empty()) return std::nullopt;
    const std::shared_ptr<Actor> actor = findOrCreateActor(name);
    if (id) {
        actor->layerId = id;
    } else if (autoAssign) {
        // An id the actor already holds is kept, so repeated automatic assignment leaves it
        // unchanged.
        if (!actor->layerId) actor->layerId = layerIdForActor(name);
    } else {
        actor->layerId.reset();
    }
    return actor->layerId;
}

std::shared_ptr<tov::ImageLayer> Stage::actorLayer(const Actor& actor) const {
    if (!actor.layerId || !layers_) return nullptr;
    // A layer that exists but is not an ImageLayer gives null through the cast.
    return std::dynamic_pointer_cast<tov::ImageLayer>(layers_->findLayer(*actor.layerId));
}

std::optional<Point> Stage::layerPointToStage(tov::ImageLayerBase& layer, std::int32_t x, std::int32_t y) const {
    const auto q = layer.getTransform().transformPoint(std::array{static_cast<double>(x), static_cast<double>(y)});
    const double w = q[3];
    // Written as !(w > 0) so that a NaN w is rejected along with zero and negative values.
    if (!(w > 0)) return std::nullopt;
    const double sx = q[0] / w;
    const double sy = q[1] / w;
    if (std::isnan(sx) || std::isnan(sy)) return std::nullopt;
    constexpr double kLow = -1073741824.0;
    constexpr double kHigh = 1073741823.0;
    // Clamping to [-2^30, 2^30 - 1] before the cast keeps the conversion defined for huge or
    // infinite quotients.
    Point point{static_cast<std::int32_t>(std::clamp(sx, kLow, kHigh)),
                static_cast<std::int32_t>(std::clamp(sy, kLow, kHigh))};
    if (stageComponent_) {
        if (!stageComponent_->convertPointFrom(&layer, point)) return std::nullopt;
        return point;
    }
    // Without a stage component, the point is only offset by the layer's own position.
    return point.translated(layer.getX(), layer.getY());
}

std::optional<lumo::Rect> Stage::layerRectToStage(tov::ImageLayerBase& layer, const lumo::Rect& rect) const {
    // The far edges may exceed int32, so they are saturated before being used as pixel
    // coordinates.
    const std::int32_t right = lumo::saturateToInt32(rect.right());
    const std::int32_t bottom = lumo::saturateToInt32(rect.bottom());
    const std::optional<Point> corners[] = {layerPointToStage(layer, rect.x, rect.y),
                                            layerPointToStage(layer, right, rect.y),
                                            layerPointToStage(layer, right, bottom),
                                            layerPointToStage(layer, rect.x, bottom)};
    std::int64_t minX = std::numeric_limits<std::int64_t>::max();
    std::int64_t minY = minX;
    std::int64_t maxX = std::numeric_limits<std::int64_t>::min();
    std::int64_t maxY = maxX;
    for (const std::optional<Point>& corner : corners) {
        // A single corner without a point voids the whole box.
        if (!corner) return std::nullopt;
        minX = std::min<std::int64_t>(minX, corner->x);
        maxX = std::max<std::int64_t>(maxX, corner->x);
        minY = std::min<std::int64_t>(minY, corner->y);
        maxY = std::max<std::int64_t>(maxY, corner->y);
    }
    // Example: corner x values from -10 to 30 give x = -10 and width 40. The width is saturated
    // because the int64 span can exceed int32.
    return lumo::Rect{static_cast<std::int32_t>(minX), static_cast<std::int32_t>(minY),
                      lumo::saturateToInt32(maxX - minX), lumo::saturateToInt32(maxY - minY)};
}

lumo::Rect Stage::interpolateRect(const std::vector<ActorImageRow>& rows, double scaleX, double scaleY) {
    if (rows.empty()) return {};
    const auto [x1, x2] = axisAt(rows, scaleX, [](const ActorImageRow& r) { return double(r.x1); },
                                 [](const ActorImageRow& r) { return double(r.x2); });
    const auto [y1, y2] = axisAt(rows, scaleY, [](const ActorImageRow& r) { return double(r.y1); },
                                 [](const ActorImageRow& r) { return double(r.y2); });
    // Each axis uses its own scale, so a layer stretched unevenly can pick different rows for x
    // and for y.
    const auto [x, width] = axisExtent(x1, x2);
    const auto [y, height] = axisExtent(y1, y2);
    return lumo::Rect{x, y, width, height};
}

std::optional<Point> Stage::actorPosition(const Actor& actor) const {
    // A position set by the scenario overrides anything the layer would give.
    if (actor.position) return actor.position;
    const std::shared_ptr<tov::ImageLayer> layer = actorLayer(actor);
    if (!layer) return std::nullopt;
    // The image property is a double; it is truncated to the resource index of the layer's
    // picture.
    const ActorImageInfo* info = imageInfoForResource(truncateToInt32(layer->getProperty(tov::imageprop::kImage)));
    if (!info || !info->anchor()) return std::nullopt;
    return layerPointToStage(*layer, info->anchor()->x, info->anchor()->y);
}

lumo::Rect Stage::actorImageRect(const Actor& actor) const {
    const std::shared_ptr<tov::ImageLayer> layer = actorLayer(actor);
    if (!layer) return {};
    const ActorImageInfo* info = imageInfoForResource(truncateToInt32(layer->getProperty(tov::imageprop::kImage)));
    if (!info || info->rows().empty()) return {};
    // Only a visible property that truncates to 0 hides the actor; any other value counts as
    // visible.
    if (truncateToInt32(layer->getProperty(tov::imageprop::kVisible)) == 0) return {};
    const std::optional<Point> origin = layerPointToStage(*layer, 0, 0);
    const std::optional<Point> alongX = layerPointToStage(*layer, 1024, 0);
    const std::optional<Point> alongY = layerPointToStage(*layer, 0, 1024);
    if (!origin || !alongX || !alongY) return {};
    // The scale is the mapped length of a 1024-pixel probe. Origin (100,100) and alongX (612,100)
    // give 512/1024 = 0.5. Distances are never negative, so mirroring does not change the scale.
    const double scaleX = integerDistance(*origin, *alongX) / 1024;
    const double scaleY = integerDistance(*origin, *alongY) / 1024;
    // The interpolated rectangle is in the picture's pixels; layerRectToStage maps it to its stage
    // bounding box.
    const std::optional<lumo::Rect> rect = layerRectToStage(*layer, interpolateRect(info->rows(), scaleX, scaleY));
    return rect ? *rect : lumo::Rect{};
}

Point Stage::actorAnchor(std::u16string_view name) const {
    if (const std::shared_ptr<Actor> actor = findActor(name)) {
        const Point base = actorPosition(*actor).value_or(info_->defaultPoint());
        // The offsets are added even when the default point stands in for a missing position.
        return base.translated(actor->offsetX, actor->offsetY);
    }
    if (const std::shared_ptr<Actor> fallback = findActor(info_->defaultName())) {
        // The fallback adds no offsets and is used only when the default actor has a position.
        if (const std::optional<Point> position = actorPosition(*fallback)) return *position;
    }
    return info_->defaultPoint();
}

lumo::Rect Stage::actorRect(std::u16string_view name) const {
    const std::shared_ptr<Actor> actor = findActor(name);
    return actor ? actorImageRect(*actor) : lumo::Rect{};
}

bool Stage::reset() {
    // Only actors are removed; the static stage information is left as it is.
    actors_->clear();
    return true;
}

void Stage::save(lumo::io::OutputStream& out) { actors_->write(out); }

bool Stage::load(lumo::io::InputStream& in) {
    // Clearing first keeps actors from before the load out of the list that is read.
    actors_->clear();
    actors_->read(in);
    return true;
}

}  // namespace tov5stage
