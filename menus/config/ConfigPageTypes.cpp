#include "menus/config/ConfigPageTypes.h"

#include "menus/config/EmptyConfigPage.h"
#include "menus/config/KeyMapConfigPanel.h"

namespace tov {
namespace {

// The general and sound pages have no settings of their own yet: each is an
// empty page with the page id and the style class of its kind.
ConfigPageBuilder emptyPage(const char* styleClass) {
    return [styleClass](lumo::imagecompo::Component& container, const std::string& pageId, const ConfigPageSource&) {
        auto* page = new EmptyConfigPage(&container, pageId, styleClass);
        page->release();  // the container holds it
        return ConfigPage{page, page};
    };
}

}  // namespace

std::vector<ConfigPageType> defaultConfigPageTypes() {
    return {
        {u"General", emptyPage("tov-config-general-panel")},
        {u"Audio", emptyPage("tov-config-audio-type-panel")},
        {u"Key",
         [](lumo::imagecompo::Component& container, const std::string& pageId, const ConfigPageSource&) {
             auto* page = new KeyMapConfigPanel(&container, pageId, "tov-config-key-map-panel");
             page->release();  // the container holds it
             return ConfigPage{page, page};
         }},
    };
}

}  // namespace tov
