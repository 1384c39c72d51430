#pragma once
// How the settings window makes the page of one "Tabs" entry, by the entry's
// "Type": a table read top to bottom, the first row whose type equals the
// entry's (exactly) makes the page. An entry of any other type makes no tab.
// The page is a child of the page container with the given id; it and its
// panel (which may be the page itself) live as long as the window.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenario/file/SecOption.h"
#include "toolkit/component/UIComponent.h"

namespace tov {

class AudioManager;
class ConfigPanel;
class SecReader;
class UserSettingManager;
class VirtualFontNameTable;

// What the window hands every page: its services (any may be null) and the
// scenario's entry of the tab.
struct ConfigPageSource {
    std::shared_ptr<AudioManager> audioManager;
    std::shared_ptr<SecReader> secReader;
    std::shared_ptr<UserSettingManager> userSettingManager;
    std::shared_ptr<VirtualFontNameTable> virtualFontNameTable;
    SecOptionMapPtr entry;
};

struct ConfigPage {
    lumo::zaf::UIComponent* page = nullptr;
    ConfigPanel* panel = nullptr;
};

using ConfigPageBuilder =
    std::function<ConfigPage(lumo::imagecompo::Component& container, const std::string& pageId,
                             const ConfigPageSource& source)>;

struct ConfigPageType {
    std::u16string type;
    ConfigPageBuilder build;
};

// "General", "Audio" and "Key".
std::vector<ConfigPageType> defaultConfigPageTypes();

}  // namespace tov
