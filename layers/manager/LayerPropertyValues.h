#pragma once
// Property values by index, each with whether it is given: the values one
// layer command supplies, and the values a layer keeps pending from
// setProperty until its update takes them (every layer kind keeps them in
// this one store). The store covers indexes First to N - 1: N is the size of a
// layer family's index space (72 for layers that show one image, 73 mesh, 43
// camera, 29 colour and audio, 39 adjustment, 78 user-command and 83 movie
// layers); a layer that adds its own indexes above a base's keeps them in a
// store that starts where its own begin.

#include <bitset>
#include <cstddef>
#include <optional>

#include "layers/manager/ManagedLayer.h"
#include "screen/animation/AnimationTargetElement.h"

namespace tov {

// The value a new layer's property takes when its command does not give it:
// no image, at the origin, depth `zDefault` (the negated id, so that higher
// ids lie in front), shown, normal blending, opaque, unscaled, unrotated, hit
// by any opacity, no hit image. Mouse and key flags (5 to 8) and 18 to 23
// have none: the layer keeps its own.
std::optional<double> defaultLayerProperty(int index, double zDefault);

template <std::size_t N, std::size_t First = 0>
class LayerPropertyValues {
    static_assert(First < N);

public:
    static constexpr std::size_t kSize = N;

    // Indexes outside First to N - 1 are skipped.
    void set(int index, double value) {
        if (!holds(index)) return;
        values_[slot(index)] = value;
        given_.set(slot(index));
    }
    bool has(int index) const { return holds(index) && given_.test(slot(index)); }
    double valueOr(int index, double fallback) const { return has(index) ? values_[slot(index)] : fallback; }
    // The stored value of a given index; null for one that is not given.
    const double* valuePointer(int index) const { return has(index) ? &values_[slot(index)] : nullptr; }
    // The last value set at the index whether or not it is still given (0
    // before any): forgetting keeps it, for a holder whose values stay live
    // and whose given marks say only which changed.
    double lastValue(int index) const { return holds(index) ? values_[slot(index)] : 0.0; }
    // Forgets a given value.
    void unset(int index) {
        if (holds(index)) given_.reset(slot(index));
    }
    bool empty() const { return given_.none(); }
    void clear() { given_.reset(); }

    // Gives every property 0 to 23 that has a default and is not given.
    void fillDefaults(double zDefault) {
        for (int i = static_cast<int>(First); i < 24 && static_cast<std::size_t>(i) < N; ++i)
            if (!has(i))
                if (const std::optional<double> value = defaultLayerProperty(i, zDefault)) set(i, *value);
    }

    // Sets every given property on the target in ascending order; the caller
    // updates it once afterwards.
    void applyTo(lumo::animation::AnimationTargetElement* target) const {
        if (!target) return;
        for (std::size_t i = 0; i < N - First; ++i)
            if (given_.test(i)) target->setProperty(static_cast<int>(First + i), values_[i]);
    }
    void applyTo(ManagedLayer* layer) const {
        if (layer) applyTo(layer->animationTarget());
    }

private:
    static bool holds(int index) {
        return index >= static_cast<int>(First) && static_cast<std::size_t>(index) < N;
    }
    static std::size_t slot(int index) { return static_cast<std::size_t>(index) - First; }

    double values_[N - First] = {};
    std::bitset<N - First> given_;
};

extern template class LayerPropertyValues<16>;
extern template class LayerPropertyValues<24>;
extern template class LayerPropertyValues<29>;
extern template class LayerPropertyValues<39>;
extern template class LayerPropertyValues<43>;
extern template class LayerPropertyValues<72>;
extern template class LayerPropertyValues<73>;
extern template class LayerPropertyValues<78>;
extern template class LayerPropertyValues<83>;
extern template class LayerPropertyValues<78, 72>;
extern template class LayerPropertyValues<83, 72>;

}  // namespace tov
