/*
 * Supplies the settings window's three page builders, each creating its page under the page
 * container through makePage. The window picks a builder by a Tabs entry's type. A General page
 * builds its widgets from the entry and the services, an Audio page puts the sound rows in a
 * scroll area inside an outer panel, and a Key page uses nothing from the source. Each builder
 * returns the component that gets the tab footer and the panel the window reverts and resets.
 */
#include "menus/config/ConfigPageTypes.h"

#include "menus/config/AudioConfigPanel.h"
#include "menus/config/GeneralConfigPanel.h"
#include "menus/config/KeyMapConfigPanel.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/ScrollablePanel.h"
#include "toolkit/widgets/ShownChild.h"

namespace tov {
namespace {

using lumo::zaf::makeShown;

// A page starts hidden: the tab header shows the selected one.
template <class T>
T* makePage(lumo::imagecompo::Component& container, const std::string& pageId, const char* styleClass) {
    auto* page = new T(&container, pageId, styleClass);
    page->release();  // the container holds it
    return page;
}

ConfigPage generalPage(lumo::imagecompo::Component& container, const std::string& pageId,
                       const ConfigPageSource& source) {
    auto* page = makePage<GeneralConfigPanel>(container, pageId, "tov-config-general-panel");
    page->build(source.secReader, source.userSettingManager, source.entry, source.audioManager,
                source.virtualFontNameTable);
    // The General panel is both the page that takes the footer and the panel the window drives.
    return ConfigPage{page, page};
}

// The sound rows scroll inside an outer page that also takes the tab's footer.
ConfigPage audioPage(lumo::imagecompo::Component& container, const std::string& pageId,
                     const ConfigPageSource& source) {
    // The outer panel is the page, so the window's footer is added beside the scroll area rather
    // than inside it.
    auto* page = makePage<lumo::zaf::Panel>(container, pageId, "tov-config-audio-type-panel");
    auto* scrollable = makeShown<lumo::zaf::ScrollablePanel>(page, "", "tov-config-audio-panel");
    auto* audio = makeShown<AudioConfigPanel>(&scrollable->getWindow(), "", "tov-config-audio-panel-content");
    scrollable->setContent(audio);
    audio->build(source.audioManager, source.secReader.get());
    // The window's revert, reset and reload reach the sound-row panel, while the footer is added
    // to the outer page.
    return ConfigPage{page, audio};
}

// The source is ignored because the key-map panel fills itself from the current key bindings when
// constructed.
ConfigPage keyPage(lumo::imagecompo::Component& container, const std::string& pageId, const ConfigPageSource&) {
    auto* page = makePage<KeyMapConfigPanel>(container, pageId, "tov-config-key-map-panel");
    return ConfigPage{page, page};
}

}  // namespace

std::vector<ConfigPageType> defaultConfigPageTypes() {
    return {
        {u"General", generalPage},
        {u"Audio", audioPage},
        {u"Key", keyPage},
    };
}

}  // namespace tov
