#pragma once
// The property values one layer command supplies: a value for each property
// index below N and whether it was given. N is the size of a layer family's
// index space: 72 for layers that show one image, 73 mesh, 43 camera, 29
// colour and audio, 39 adjustment, 78 user-command and 83 movie layers.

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

template <std::size_t N>
class LayerPropertyValues {
public:
    static constexpr std::size_t kSize = N;

    // Callers skip indexes of N and above.
    void set(int index, double value) {
        if (index < 0 || static_cast<std::size_t>(index) >= N) return;
        values_[index] = value;
        given_.set(static_cast<std::size_t>(index));
    }
    bool has(int index) const { return index >= 0 && static_cast<std::size_t>(index) < N && given_.test(index); }
    double valueOr(int index, double fallback) const { return has(index) ? values_[index] : fallback; }
    // The stored value of a given index; null for one that is not given.
    const double* valuePointer(int index) const { return has(index) ? &values_[index] : nullptr; }
    // Forgets a given value.
    void unset(int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < N) given_.reset(static_cast<std::size_t>(index));
    }
    bool empty() const { return given_.none(); }
    void clear() { given_.reset(); }

    // Gives every property 0 to 23 that has a default and is not given.
    void fillDefaults(double zDefault) {
        for (int i = 0; i < 24 && static_cast<std::size_t>(i) < N; ++i)
            if (!has(i))
                if (const std::optional<double> value = defaultLayerProperty(i, zDefault)) set(i, *value);
    }

    // Sets every given property on the target in ascending order; the caller
    // updates it once afterwards.
    void applyTo(lumo::animation::AnimationTargetElement* target) const {
        if (!target) return;
        for (std::size_t i = 0; i < N; ++i)
            if (given_.test(i)) target->setProperty(static_cast<int>(i), values_[i]);
    }
    void applyTo(ManagedLayer* layer) const {
        if (layer) applyTo(layer->animationTarget());
    }

private:
    double values_[N] = {};
    std::bitset<N> given_;
};

extern template class LayerPropertyValues<24>;
extern template class LayerPropertyValues<29>;
extern template class LayerPropertyValues<39>;
extern template class LayerPropertyValues<43>;
extern template class LayerPropertyValues<72>;
extern template class LayerPropertyValues<73>;
extern template class LayerPropertyValues<78>;
extern template class LayerPropertyValues<83>;

}  // namespace tov
