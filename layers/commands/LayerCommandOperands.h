#pragma once
// The operand list of the commands that create or change one layer: key 0
// the layer id, key 1 the parent layer id (for the commands that take one),
// key 16 + i the value of property i below N. Other keys are not taken.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyValues.h"
#include "scenario/decoder/CodeReader.h"

namespace tov {

template <std::size_t N>
struct LayerCommandOperands {
    static constexpr int kFirstPropertyKey = 16;

    explicit LayerCommandOperands(bool takesParent) : takesParent(takesParent) {}

    // Reads the operand of a key it takes; false leaves it to the caller.
    bool take(std::uint8_t key, CodeReader& reader) {
        if (key == 0) {
            id = reader.readInt();
        } else if (key == 1 && takesParent) {
            parent = reader.readInt();
        } else if (key >= kFirstPropertyKey && static_cast<std::size_t>(key - kFirstPropertyKey) < N) {
            values.set(key - kFirstPropertyKey, reader.readDouble());
        } else {
            return false;
        }
        return true;
    }

    bool takesParent;
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> parent;
    LayerPropertyValues<N> values;
};

// The layer of the operands' id when it is an L, its given values applied and
// updated; null (and nothing changed) for a missing id, another class or no id.
template <class L, std::size_t N>
L* applyToExistingLayer(LayerManager& layers, const LayerCommandOperands<N>& operands) {
    if (!operands.id) return nullptr;
    auto* layer = dynamic_cast<L*>(layers.findLayer(*operands.id).get());
    if (!layer) return nullptr;
    operands.values.applyTo(layer->animationTarget());
    layer->update();
    return layer;
}

}  // namespace tov
