#pragma once
// The operand list of the commands that create or change one layer: key 0
// the layer id, key 1 the parent layer id (for the commands that take one),
// key 16 + i the value of property i below N. Other keys are not taken.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "layers/manager/LayerManager.h"
#include "layers/manager/LayerPropertyValues.h"
#include "scenario/decoder/CodeReader.h"

namespace tov {

// An int32 operand a command may leave out, read like std::optional. Its
// value is always defined, so that no compiler sees one read uninitialised
// (GCC did, through std::optional<int>, wherever these were read in place).
class Int32Operand {
public:
    Int32Operand& operator=(std::int32_t value) {
        value_ = value;
        given_ = true;
        return *this;
    }
    explicit operator bool() const { return given_; }
    std::int32_t operator*() const { return value_; }
    std::int32_t value_or(std::int32_t fallback) const { return given_ ? value_ : fallback; }
    void reset() { given_ = false; }

private:
    std::int32_t value_ = 0;
    bool given_ = false;
};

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
    Int32Operand id;
    Int32Operand parent;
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
