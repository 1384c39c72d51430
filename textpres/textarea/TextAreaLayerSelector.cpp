/*
 * Keeps the current text area as a weak pointer and saves or loads it by its layer-manager id.
 * select casts whatever layer the manager finds to a text area, so a missing id or a layer of
 * another kind leaves nothing selected. save writes an id only while selectedLayerId can still
 * name the area, and load goes back through select.
 */
#include "textpres/textarea/TextAreaLayerSelector.h"

#include "layers/manager/LayerManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov {

void TextAreaLayerSelector::select(std::int32_t id) {
    // The cast yields null for a layer of another type, and it replaces any earlier selection
    // either way.
    current_ = std::dynamic_pointer_cast<textarealayer::TextAreaLayer>(layers_.findLayer(id));
}

std::optional<std::int32_t> TextAreaLayerSelector::selectedLayerId() const {
    const std::shared_ptr<textarealayer::TextAreaLayer> layer = current_.lock();
    if (!layer) return std::nullopt;
    return layers_.findIdByLayer(layer.get());
}

std::int32_t TextAreaLayerSelector::selectedLayerIdOrDefault() const {
    return selectedLayerId().value_or(LayerManager::kTextAreaId);
}

bool TextAreaLayerSelector::reset() {
    select(LayerManager::kTextAreaId);
    return true;
}

void TextAreaLayerSelector::save(lumo::io::OutputStream& out) {
    const std::optional<std::int32_t> id = selectedLayerId();
    // A dead weak pointer, or an id the manager no longer knows, also writes the 0 byte, so no
    // stale id is ever saved.
    out.write(id ? 1 : 0);
    if (id) lumo::io::writeInt32(out, *id);
}

bool TextAreaLayerSelector::load(lumo::io::InputStream& in) {
    const int selected = in.read();
    // A negative read is refused as a format error; any byte other than 0, not only 1, counts as
    // selected.
    if (selected < 0) lumo::io::throwIOFormatException();
    if (selected == 0) {
        clear();
        return true;
    }
    select(lumo::io::readInt32(in));
    return true;
}

}  // namespace tov
