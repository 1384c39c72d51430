// Creating a text area (0x1F0) and reconfiguring one (0x1F1): the text box
// with its anchors and automatic extents, the candidate widths of the
// automatic width, the slot-0 background, the writing direction and the
// layer properties.

#include "layers/commands/LayerCommandOperands.h"
#include "layers/manager/LayerManager.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"
#include "textpres/textarea/TextAreaLayerSelector.h"
#include "textpres/textarea/TextAreaShowing.h"

namespace tov {

using textarealayer::TextAreaLayer;

struct TextAreaLayerCmdExecutor::AreaOperands {
    static constexpr std::int32_t kNoAnchor = -1;

    LayerCommandOperands<kPropertyValues> layer{true};
    Int32Operand box[4];  // x, y, width, height
    Int32Operand anchor[2];
    bool automatic[2] = {false, false};
    bool boxGiven = false;
    Int32Operand background;
    bool verticalGiven = false;
    bool vertical = false;
    Int32Operand widths[4];  // three candidates and the short-line threshold

    bool take(std::uint8_t key, CodeReader& reader) {
        if (key >= 2 && key <= 9) boxGiven = true;
        if (key >= 2 && key <= 5) box[key - 2] = reader.readInt();
        else if (key == 6 || key == 7) anchor[key - 6] = reader.readInt();
        else if (key == 8 || key == 9) automatic[key - 8] = reader.readBool();
        else if (key == 10) background = reader.readInt();
        else if (key == 11) {
            vertical = reader.readBool();
            verticalGiven = true;
        } else if (key >= 12 && key <= 15) {
            widths[key - 12] = reader.readInt();
        } else {
            return layer.take(key, reader);
        }
        return true;
    }

    // The box, the automatic width's values, the background and the
    // direction; removeAll: whether -1 removes every background.
    void applyTo(TextAreaLayer& area, bool removeAll) const {
        if (boxGiven) {
            TextAreaLayer::Area box = area.area();
            std::int32_t* const fields[4] = {&box.x, &box.y, &box.width, &box.height};
            for (int i = 0; i < 4; ++i) *fields[i] = this->box[i].value_or(*fields[i]);
            for (int i = 0; i < 2; ++i)
                if (anchor[i] && *anchor[i] >= 0 && *anchor[i] <= 2) *fields[i] = TextAreaLayer::kAreaStart + *anchor[i];
            for (int i = 0; i < 2; ++i)
                if (automatic[i]) *fields[2 + i] = TextAreaLayer::kAreaAuto;
            area.setArea(box);
        }
        if (widths[0] || widths[1] || widths[2] || widths[3]) {
            const auto& layout = area.layout();
            area.setAutoWidthParameters(widths[0].value_or(layout.candidateWidths[0]),
                                        widths[1].value_or(layout.candidateWidths[1]),
                                        widths[2].value_or(layout.candidateWidths[2]),
                                        widths[3].value_or(layout.shortLineLimit));
        }
        if (background) {
            if (*background == -1) area.removeBackground(0, removeAll);
            else area.setSingleBackground(0, false, kBackgroundPropertyBase, *background);
        }
        // Clears the text, also in the same direction.
        if (verticalGiven) area.setVertical(vertical);
    }
};

bool TextAreaLayerCmdExecutor::createArea(CodeReader& reader, Decoder&) {
    AreaOperands operands;
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    if (!operands.layer.id) return keepWhileWaiting();
    const std::int32_t id = *operands.layer.id;
    const auto area = std::dynamic_pointer_cast<TextAreaLayer>(layers_.createLayerByTypeName(TextAreaLayer::kTypeName));
    if (!area) return keepWhileWaiting();
    operands.applyTo(*area, true);
    commitTextArea(*area);
    // Unless given, Z is minus the id: later areas lie behind earlier ones.
    LayerPropertyValues<kPropertyValues> values = operands.layer.values;
    values.fillDefaults(-static_cast<double>(id));
    values.applyTo(area->animationTarget());
    commitTextArea(*area);
    // A fixed layer's id refuses the new area, which is dropped.
    layers_.placeCreatedLayer(id, area, operands.layer.parent.value_or(LayerManager::kScreenAreaId));
    return keepWhileWaiting();
}

bool TextAreaLayerCmdExecutor::reconfigureArea(CodeReader& reader, Decoder&) {
    AreaOperands operands;
    readOperands(reader, [&](std::uint8_t key) { return operands.take(key, reader); });
    const std::shared_ptr<TextAreaLayer> area =
        resolveTarget(static_cast<bool>(operands.layer.id), operands.layer.id.value_or(0));
    if (!area) return keepWhileWaiting();
    // A parent without a component leaves the area detached.
    if (operands.layer.parent) layers_.attachToParentLayer(area->component(), *operands.layer.parent);
    operands.applyTo(*area, false);
    applyTextArea(*area);
    operands.layer.values.applyTo(area->animationTarget());
    commitTextArea(*area);
    return keepWhileWaiting();
}

}  // namespace tov
