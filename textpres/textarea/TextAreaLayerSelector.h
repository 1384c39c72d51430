#pragma once
// The current text area: the one plain scenario text, choice texts and the
// text-area commands without a layer id act on. The area is held weakly, so
// erasing the layer leaves nothing selected rather than keeping it alive.
//
// A saved object of the game: a byte, 1 when a live area with an id is
// selected, followed by that id (int32). Loading selects the id through the
// layer manager, so the manager's own record must be loaded first. A new
// game selects the built-in text area (LayerManager::kTextAreaId).
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "scenario/exec/ContextHolder.h"

namespace tov {

class LayerManager;

namespace textarealayer {
class TextAreaLayer;
}

class TextAreaLayerSelector : public ContextHolder {
public:
    // The manager must outlive the selector.
    explicit TextAreaLayerSelector(LayerManager& layers) : layers_(layers) {}

    // The layer of that id when it is a text area, else nothing.
    void select(std::int32_t id);
    void clear() { current_.reset(); }
    // Empty when nothing is selected or the layer is gone.
    std::shared_ptr<textarealayer::TextAreaLayer> currentLayer() const { return current_.lock(); }
    // The selected area's id; nothing when none is selected, it is gone or
    // the manager no longer knows it.
    std::optional<std::int32_t> selectedLayerId() const;
    // selectedLayerId, or the built-in area's id when there is none.
    std::int32_t selectedLayerIdOrDefault() const;

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    // A missing byte or a short id throws lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in) override;

private:
    LayerManager& layers_;
    std::weak_ptr<textarealayer::TextAreaLayer> current_;
};

}  // namespace tov
