#pragma once
// The desktop's dialogs and boxes use GTK 3, whose libraries take a large
// part of the program's start-up to map although the game shows a dialog
// rarely. They are built as a module of their own, velmarin_gtk.so, opened
// the first time a dialog or a box is asked for: the module hands over one
// table. A program that links the dialogs in (the companion tools) uses its
// own table and opens no module. Without the module no file dialog is shown,
// as when no display is available, and boxes are SDL's (MessageBox.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace lumo::util {

inline constexpr const char* kGtkModuleFile = "velmarin_gtk.so";
// The module's one function, returning the table (GtkModuleEntry.cpp).
inline constexpr const char* kGtkModuleEntry = "velmarin_gtk_module";
// Raised whenever the table changes its layout.
inline constexpr std::uint32_t kGtkModuleVersion = 2;

struct GtkModule {
    std::uint32_t version;
    // As showSaveFileDialog (SaveFileDialog.h).
    std::u16string (*showSaveFileDialog)(const std::u16string& initialName, const std::u16string& title,
                                         const std::u16string& filterDescription,
                                         const std::u16string& defaultExtension);
    // As core::showChoiceBox (MessageBox.h); empty also when GTK finds no display.
    std::optional<int> (*showChoiceBox)(std::u16string_view caption, std::u16string_view text,
                                        std::span<const std::u16string> buttons, int defaultButton);
};

// The table, looked up once; null, after one warning in the log, when the
// module is missing, does not load or is of another version.
const GtkModule* getGtkModule();
// Puts a table in the place of the module's (tests: boxes that draw
// nothing); null gives the module's back.
void replaceGtkModule(const GtkModule* module);

// The GTK dialog itself (SaveFileDialogGtk.cpp).
std::u16string showSaveFileDialogGtk(const std::u16string& initialName, const std::u16string& title,
                                     const std::u16string& filterDescription, const std::u16string& defaultExtension);
// The GTK box itself (ChoiceBoxGtk.cpp).
std::optional<int> showChoiceBoxGtk(std::u16string_view caption, std::u16string_view text,
                                    std::span<const std::u16string> buttons, int defaultButton);

}  // namespace lumo::util
