#pragma once
// One tab of the settings window, or one setting widget in it. The window
// reverts every panel on Cancel and resets the current tab to its defaults
// (then reloads it) on Reset Tab; the panels themselves belong to the
// component tree.

namespace tov {

class ConfigPanel {
public:
    ConfigPanel() = default;
    ConfigPanel(const ConfigPanel&) = delete;
    ConfigPanel& operator=(const ConfigPanel&) = delete;
    virtual ~ConfigPanel() = default;

    // Puts back every value the panel showed when it was built.
    virtual void revert() = 0;
    // Sets every value of the panel to its default.
    virtual void resetToDefault() = 0;
    // Makes the widgets show the current values again.
    virtual void reload() = 0;
};

}  // namespace tov
