/*
 * Builds the scripted player's steps through the sample and finds the components those steps aim
 * at on the main menu, the save window and the settings window. Each step is built from a
 * PlayerStep factory. A click on a component takes a lookup that runs when the step is played,
 * against the AppSystem of that moment. A when() guard holds the step back until the lookup finds
 * the component shown. The Steps functions return their steps in playing order, for example main
 * menu, item, slot, then Enter.
 */
#include "tests/programs/SampleFlows.h"

#include "game/AppSystem.h"
#include "menus/config/ConfigWindowZaf.h"
#include "menus/mainmenu/MainMenuWindowZaf.h"
#include "menus/mainmenu/UserCmdMainMenuZaf.h"
#include "save/window/SaveSlotButton.h"
#include "save/window/SaveWindow.h"
#include "toolkit/style/StyledComponent.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Slider.h"

namespace velmarin::test::sample {
namespace {

using Awaits = PlayerStep::Awaits;

// True only if the component and every ancestor up to the root are visible, so a hidden panel
// hides all of its children.
bool shown(const lumo::imagecompo::Component& component) {
    for (const lumo::imagecompo::Component* at = &component; at; at = at->getParent())
        if (!at->isVisible()) return false;
    return true;
}

// Depth-first and parent before children, returning the first match. Only a StyledComponent
// carries an id, but any other component's children are still searched.
const lumo::imagecompo::Component* findById(const lumo::imagecompo::Component& root, const std::string& id) {
    if (const auto* styled = dynamic_cast<const lumo::zaf::StyledComponent*>(&root); styled && styled->getId() == id)
        return &root;
    for (const lumo::imagecompo::Component* child : root.getChildren())
        if (const lumo::imagecompo::Component* found = findById(*child, id)) return found;
    return nullptr;
}

}  // namespace

// Null when there is no main menu command or window. Hidden buttons are skipped, so a submenu's
// item counts only once its panel is shown. Among equal captions, the first in getButtons order
// wins.
const lumo::imagecompo::Component* menuButton(tov::AppSystem& system, const std::u16string& caption) {
    const auto menu = system.getMainMenuCommand();
    const tov::MainMenuWindowZaf* window = menu ? menu->getWindow() : nullptr;
    if (!window) return nullptr;
    for (const auto& [button, response] : window->getButtons())
        if (button.get() && button->getText() == caption && shown(*button.get())) return button.get();
    return nullptr;
}

// The id is "slider_" plus the setting, e.g. "x" gives "slider_x". Unlike configComponent, this
// does not check that the slider is shown.
const lumo::zaf::Slider* configSlider(tov::AppSystem& system, const std::string& setting) {
    const tov::ConfigWindowZaf* window = openConfigWindow(system);
    return window ? dynamic_cast<const lumo::zaf::Slider*>(findById(*window, "slider_" + setting)) : nullptr;
}

const lumo::imagecompo::Component* configComponent(tov::AppSystem& system, const std::string& id) {
    const tov::ConfigWindowZaf* window = openConfigWindow(system);
    const lumo::imagecompo::Component* found = window ? findById(*window, id) : nullptr;
    return found && shown(*found) ? found : nullptr;
}

PlayerStep clickInConfig(const std::string& id) {
    PlayerStep step = PlayerStep::clickOn(
        Awaits::kConfigWindow, [id](tov::AppSystem& system) { return configComponent(system, id); });
    // Holds the click back until the component is on the screen, e.g. until its tab's page is
    // shown.
    step.when([id](tov::AppSystem& system) { return configComponent(system, id) != nullptr; });
    return step;
}

PlayerStep clickAtWait() { return PlayerStep::click(Awaits::kClickWait, kClickX, kClickY); }
PlayerStep enterAtWait() { return PlayerStep::key(Awaits::kClickWait, -1, SDLK_RETURN, SDL_SCANCODE_RETURN); }
// The highlighted index is the item the step expects to be highlighted. -1 is used for the first
// Down, before any item is highlighted.
PlayerStep downAtChoice(std::int32_t highlighted) {
    return PlayerStep::key(Awaits::kChoice, highlighted, SDLK_DOWN, SDL_SCANCODE_DOWN);
}
PlayerStep enterAtChoice(std::int32_t highlighted) {
    return PlayerStep::key(Awaits::kChoice, highlighted, SDLK_RETURN, SDL_SCANCODE_RETURN);
}

PlayerStep openMainMenu(Awaits at) { return PlayerStep::rightClick(at, kClickX, kClickY); }

PlayerStep chooseFromMenu(const std::u16string& caption) {
    PlayerStep step = PlayerStep::clickOn(
        Awaits::kMainMenu, [caption](tov::AppSystem& system) { return menuButton(system, caption); });
    // A submenu's item once its panel is shown.
    step.when([caption](tov::AppSystem& system) { return menuButton(system, caption) != nullptr; });
    return step;
}

// Four steps. The slot button is looked up only once the save window is open, at the given
// position.
Steps saveOrLoadSlot(bool save, std::int32_t position, Awaits at) {
    Steps steps = {openMainMenu(at), chooseFromMenu(save ? kMenuSave : kMenuLoad)};
    steps.push_back(PlayerStep::clickOn(Awaits::kSaveWindow, [position](tov::AppSystem& system) {
        const pwlsys::SaveWindow* window = openSaveWindow(system);
        return window ? static_cast<const lumo::imagecompo::Component*>(&window->getSlotButton(position)) : nullptr;
    }));
    steps.push_back(PlayerStep::key(Awaits::kSaveWindowConfirmation, -1, SDLK_RETURN, SDL_SCANCODE_RETURN));
    return steps;
}

PlayerStep closeSaveWindow() {
    return PlayerStep::clickOn(Awaits::kSaveWindow, [](tov::AppSystem& system) {
        const pwlsys::SaveWindow* window = openSaveWindow(system);
        return window ? static_cast<const lumo::imagecompo::Component*>(&window->getCloseButton()) : nullptr;
    });
}

Steps exitByMenu() {
    return {openMainMenu(), chooseFromMenu(kMenuExit),
            PlayerStep::key(Awaits::kExitQuestion, -1, SDLK_RETURN, SDL_SCANCODE_RETURN)};
}

// Ten steps, in this order: the wait's click, Ctrl+S, Enter, a click on the done notice, three
// choice keys, Ctrl+L, Enter, then BackSpace.
Steps quickSaveLoadRewind() {
    return {clickAtWait(),
            PlayerStep::ctrlKey(Awaits::kClickWait, SDLK_s, SDL_SCANCODE_S),
            PlayerStep::key(Awaits::kQuickSaveConfirmation, -1, SDLK_RETURN, SDL_SCANCODE_RETURN),
            PlayerStep::click(Awaits::kQuickSaveDone, kClickX, kClickY),
            downAtChoice(-1),
            downAtChoice(0),
            enterAtChoice(1),
            PlayerStep::ctrlKey(Awaits::kClickWait, SDLK_l, SDL_SCANCODE_L),
            PlayerStep::key(Awaits::kQuickLoadConfirmation, -1, SDLK_RETURN, SDL_SCANCODE_RETURN),
            PlayerStep::key(Awaits::kClickWait, -1, SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE)};
}

// For choice 1 the steps are click, click, Down(-1), Down(0), Enter(1). For choice 0 they are
// click, click, Down(-1), Enter(0).
Steps toSecondChapter(std::int32_t choice) {
    Steps steps = {clickAtWait(), clickAtWait(), downAtChoice(-1)};
    for (std::int32_t highlighted = 0; highlighted < choice; ++highlighted) steps.push_back(downAtChoice(highlighted));
    steps.push_back(enterAtChoice(choice));
    return steps;
}

}  // namespace velmarin::test::sample
