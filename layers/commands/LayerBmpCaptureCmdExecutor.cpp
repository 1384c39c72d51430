/*
 * Paints one layer's component into a new picture the size of the component's bounds, asks the
 * player for a path through the chooser, and writes the picture there as a BMP file. The command
 * table hands captureLayer to the base executor under kCapture. The constructor keeps a reference
 * to the layer manager and a chooser for the path. Each step in captureLayer needs the one before
 * it: read the id, find the layer and its component, check the size, allocate, paint, ask, save.
 */
#include "layers/commands/LayerBmpCaptureCmdExecutor.h"

#include <memory>
#include <optional>
#include <utility>

#include "image/ImageBRGB.h"
#include "image/io/BmpWriter.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/SaveFileDialog.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "screen/compo/Component.h"
#include "screen/screen2d/Canvas.h"

namespace tov5ext {

const LayerBmpCaptureCmdExecutor::Command LayerBmpCaptureCmdExecutor::kCommands[1] = {
    {kCapture, false, &LayerBmpCaptureCmdExecutor::captureLayer},
};

LayerBmpCaptureCmdExecutor::LayerBmpCaptureCmdExecutor(tov::LayerManager& layers, SaveFileChooser chooser)
    : NoBlockCodeCmdExecutorImpl(kCommands),
      layers_(layers),
      chooser_(chooser ? std::move(chooser) : SaveFileChooser(lumo::util::showSaveFileDialog)) {}

bool LayerBmpCaptureCmdExecutor::captureLayer(tov::CodeReader& reader, tov::Decoder&) {
    std::optional<std::int32_t> id;
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        id = reader.readInt();
        return true;
    });
    if (!id) return false;
    const std::shared_ptr<tov::ManagedLayer> layer = layers_.findLayer(*id);
    lumo::imagecompo::Component* component = layer ? layer->component() : nullptr;
    if (!component) return false;
    const lumo::Rect bounds = component->getBounds();
    // A zero or negative width or height is refused here, before any picture is allocated.
    if (bounds.width <= 0 || bounds.height <= 0) return false;

    // Zeroed, so whatever the layer leaves undrawn stays black; offset 0 and
    // the whole picture as the clip put the layer's (0, 0) at the top left.
    std::shared_ptr<lumo::image::ImageBRGB> picture =
        lumo::image::ImageBRGB::create(bounds.width, bounds.height, 4, false);
    // create gives null when the picture cannot be made, and that is logged as a layer too large
    // to capture.
    if (!picture) {
        lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate("The layer %d is too large to be captured."),
                         *id);
        return false;
    }
    {
        // The canvas lives in its own block, so it is gone before the dialog opens and the picture
        // is saved.
        lumo::screen2d::Canvas canvas(picture);
        component->paintArea(canvas);
    }

    const std::u16string path = chooser_(kInitialName, kTitle, kFilterDescription, kExtension);
    // An empty path means the player cancelled.
    if (path.empty()) return false;
    if (!lumo::image::saveBmp(path, *picture))
        lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate("The picture could not be saved to %s."), path);
    // Every path returns false, whether or not the save worked.
    return false;
}

}  // namespace tov5ext
