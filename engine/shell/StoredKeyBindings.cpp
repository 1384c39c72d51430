/*
 * Loads and saves key bindings in a settings sub-key, one value per binding, named by its index.
 * Reading seeds the result with the known actions and stops at the first gap or bad value. Writing
 * clears the sub-key and rewrites every binding in one batch, so the indexes stay contiguous, as
 * the reader needs.
 */
#include "engine/shell/StoredKeyBindings.h"

#include <string>

#include "engine/shell/AppSettingsBase.h"

namespace tov {
namespace {

constexpr char16_t kSubKey[] = u"keybindings";

std::string valueName(int index) { return "bind" + std::to_string(index); }

}  // namespace

void readKeyBindings(const SecReader& reader, lumo::zaf::KeyBindings& out, const lumo::zaf::KeyBindings& known) {
    // Cleared first, so each early return leaves out empty or partly filled, never holding
    // bindings from before.
    out = lumo::zaf::KeyBindings();
    AppSettingsReader settings(reader, kSubKey);
    if (!settings.isOpen()) return;
    for (const std::u16string& action : known.getActionNames()) out.addAction(action);
    for (int i = 0; i < kMaxStoredKeyBindings; ++i) {
        const std::string name = valueName(i);
        if (!settings.hasValue(name)) return;
        const std::u16string text = settings.readString(name, u"");
        const std::size_t colon = text.find(u':');
        // The value is split at the first colon, so an action name cannot contain one, while the
        // stroke text may.
        if (colon == std::u16string::npos) return;
        const lumo::zaf::KeyStroke stroke =
            lumo::zaf::KeyStroke::parseWString(std::u16string_view(text).substr(colon + 1));
        // A negative keyCode marks a stroke that did not parse; reading ends there.
        if (stroke.keyCode < 0) return;
        out.addBinding(text.substr(0, colon), stroke);
    }
}

bool writeKeyBindings(const SecReader& reader, const lumo::zaf::KeyBindings& bindings) {
    AppSettingsWriter settings(reader, kSubKey);
    // Even when the sub-key cannot be opened, finish supplies the result that is returned.
    if (!settings.isOpen()) return settings.finish(reader);
    settings.beginBatch();
    settings.clearValues();
    int index = 0;
    for (const auto& [action, stroke] : bindings.getAllBindings())
        settings.writeString(valueName(index++), action + u":" + stroke.toWString());
    return settings.finish(reader);
}

}  // namespace tov
