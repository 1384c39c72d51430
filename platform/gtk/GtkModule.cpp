/*
 * Finds the GTK dialog table: a table linked into the program comes first, otherwise the module
 * file is opened and checked against the expected version, and a warning is logged on failure. A
 * replacement table, when set, wins over both on every call.
 */
#include "platform/gtk/GtkModule.h"

#include <atomic>

#include "platform/core/LoadableModule.h"
#include "platform/i18n/MessageId.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

// Defined only where the dialogs are linked in; null in the game program.
extern "C" const lumo::util::GtkModule* velmarin_gtk_module() __attribute__((weak));

namespace lumo::util {

namespace {

constexpr const char* kNotLoaded = i18n::messageId(
    "The desktop's dialogs could not be loaded: no file dialog is shown, and boxes lack the desktop's fonts.");

// Atomic, so replacing and looking up need not happen on the same thread.
std::atomic<const GtkModule*> replacementModule{nullptr};

const GtkModule* loadModule() {
    if (velmarin_gtk_module) return velmarin_gtk_module();
    std::string error;
    const GtkModule* module = core::openLoadableModuleTable<GtkModule>(kGtkModuleFile, kGtkModuleEntry, kGtkModuleVersion, error);
    if (!module) {
        log::write(log::kLevelWarning, u"%s (%s)", i18n::translate(kNotLoaded), error);
    }
    return module;
}

}  // namespace

const GtkModule* getGtkModule() {
    if (const GtkModule* replacement = replacementModule.load()) return replacement;
    // Function-local static: the load is tried at most once, and its result, null included, is
    // kept for later calls.
    static const GtkModule* const module = loadModule();
    return module;
}

void replaceGtkModule(const GtkModule* module) { replacementModule.store(module); }

}  // namespace lumo::util
