#pragma once
// The desktop's boxes (platform/core/MessageBox.h) as on a player's desktop,
// counted instead of drawn, so that a test sees every box a path asks for
// without a display to draw it. Each answers at once with its default button;
// the save-file dialog answers as cancelled.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gtk/GtkModule.h"

namespace velmarin::test {

struct ShownBox {
    std::u16string caption;
    std::u16string text;
};

// While one lives, the boxes are counted in shown.
class CountedBoxes {
public:
    CountedBoxes() {
        shown.clear();
        whileOpen = nullptr;
        lumo::util::replaceGtkModule(&kTable);
    }
    ~CountedBoxes() {
        lumo::util::replaceGtkModule(nullptr);
        whileOpen = nullptr;
    }
    CountedBoxes(const CountedBoxes&) = delete;
    CountedBoxes& operator=(const CountedBoxes&) = delete;

    static inline std::vector<ShownBox> shown;
    // Run while a box is open, as the player reads it; null for nothing.
    static inline void (*whileOpen)() = nullptr;

private:
    static std::optional<int> showBox(std::u16string_view caption, std::u16string_view text,
                                      std::span<const std::u16string>, int defaultButton) {
        shown.push_back({std::u16string(caption), std::u16string(text)});
        if (whileOpen) whileOpen();
        return defaultButton;
    }
    static std::u16string showNoFileDialog(const std::u16string&, const std::u16string&, const std::u16string&,
                                           const std::u16string&) {
        return {};
    }
    static constexpr lumo::util::GtkModule kTable{lumo::util::kGtkModuleVersion, &showNoFileDialog, &showBox};
};

}  // namespace velmarin::test
