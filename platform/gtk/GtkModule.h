#pragma once
// The desktop's dialogs use GTK 3, whose libraries take a large part of the
// program's start-up to map although the game shows a dialog rarely. They are
// built as a module of their own, velmarin_gtk.so, opened the first time a
// dialog is asked for: the module hands over one table. A program that links
// the dialogs in (the companion tools) uses its own table and opens no module.
// Without the module no dialog is shown, as when no display is available.

#include <cstdint>
#include <string>

namespace lumo::util {

inline constexpr const char* kGtkModuleFile = "velmarin_gtk.so";
// The module's one function, returning the table (GtkModuleEntry.cpp).
inline constexpr const char* kGtkModuleEntry = "velmarin_gtk_module";
// Raised whenever the table changes its layout.
inline constexpr std::uint32_t kGtkModuleVersion = 1;

struct GtkModule {
    std::uint32_t version;
    // As showSaveFileDialog (SaveFileDialog.h).
    std::u16string (*showSaveFileDialog)(const std::u16string& initialName, const std::u16string& title,
                                         const std::u16string& filterDescription,
                                         const std::u16string& defaultExtension);
};

// The table, looked up once; null, after one warning in the log, when the
// module is missing, does not load or is of another version.
const GtkModule* getGtkModule();

// The GTK dialog itself (SaveFileDialogGtk.cpp).
std::u16string showSaveFileDialogGtk(const std::u16string& initialName, const std::u16string& title,
                                     const std::u16string& filterDescription, const std::u16string& defaultExtension);

}  // namespace lumo::util
