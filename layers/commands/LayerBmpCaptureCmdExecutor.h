#pragma once
// Command 0x2B0 of the game extension: paints one layer (its component and
// everything below it) into a black 24-bit picture of the component's size,
// asks the player where to save it and writes it there as a BMP file. Key 0
// is the layer id (the last one counts); other keys are evaluated and
// dropped. A missing layer, one that shows nothing or an empty one: nothing
// happens. A cancelled dialog writes nothing; a failed write is logged. The
// command always completes at once.

#include <cstdint>
#include <functional>
#include <string>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {
class LayerManager;
}

namespace tov5ext {

// Asks where to save: the initial file name, the title, the file-type
// description and the extension (without the dot); returns the full path,
// empty when the player cancels.
using SaveFileChooser = std::function<std::u16string(const std::u16string& initialName, const std::u16string& title,
                                                     const std::u16string& filterDescription,
                                                     const std::u16string& extension)>;

class LayerBmpCaptureCmdExecutor final : public tov::NoBlockCodeCmdExecutorImpl<LayerBmpCaptureCmdExecutor> {
public:
    static constexpr std::int32_t kCapture = 0x2B0;

    // The dialog's texts, shown as they stand.
    static constexpr char16_t kInitialName[] = u"picture.bmp";
    static constexpr char16_t kTitle[] = u"画像ファイルの保存先を指定してください。";
    static constexpr char16_t kFilterDescription[] = u"ビットマップファイル(*.bmp)";
    static constexpr char16_t kExtension[] = u"bmp";

    // layers must outlive the executor; chooser defaults to the system's
    // save dialog.
    explicit LayerBmpCaptureCmdExecutor(tov::LayerManager& layers, SaveFileChooser chooser = {});

private:
    bool captureLayer(tov::CodeReader& reader, tov::Decoder& decoder);

    static const Command kCommands[1];

    tov::LayerManager& layers_;
    SaveFileChooser chooser_;
};

}  // namespace tov5ext
