// The fixed component tree of layer 6: from here the window shows what the
// scenario draws; and the hiding of the message frames over it.

#include "game/AppSystem.h"
#include "engine/settings/UserSettingManager.h"
#include "layers/area/AreaPainting.h"
#include "layers/area/GraphArea.h"
#include "layers/area/ScreenArea.h"
#include "layers/commands/GraphCmdExecutor.h"
#include "layers/commands/ScreenCmdExecutor.h"
#include "layers/commands/SettingItemVisualEffect.h"
#include "layers/effect/ImageEffector.h"
#include "layers/manager/LayerManager.h"
#include "layers/manager/ManagedGlobalLayer.h"
#include "platform/core/App.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "screen/compo/ScreenComponentFliper.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "textpres/frames/FrameHiderCmdExecutor.h"
#include "textpres/frames/TovFrameHider.h"
#include "textpres/usercmd/UserCmdHideFrames.h"

namespace tov {

// An effector made elsewhere is reused; otherwise one is made at the screen's size and held here.
void AppSystem::buildScreenTree() {
    const auto screen = getScreen();
    const auto layers = getLayerManager();
    auto effector = getImageEffector();
    if (!effector)
        effector = hold(effector_, "ImageEffector",
                        std::make_shared<ImageEffector>(screen->getWidth(), screen->getHeight()));

    // The root of the component tree takes the screen's input; key, click and box handling
    // elsewhere attach to it.
    const auto root = hold(screenInput_, "ScreenInputComponent",
                           makeSharedComponent(new lumo::imagecompo::ScreenInputComponent(screen)));
    root->setVisible(true);
    root->setFocusable(true);
    // After the platform's own participants, so a pass paints what it changed.
    auto fliper = std::make_shared<lumo::imagecompo::ScreenComponentFliper>(root.get());
    lumo::core::App* app = app_;
    if (app) app->getMainLoop().addTimeWaitObject(fliper.get());
    // The cleanup captures the app pointer by value and checks it, so unregistering from the main
    // loop is skipped when there was no app.
    services_.pushRegistered("ScreenComponentFliper", fliper, [app, participant = fliper.get()] {
        if (app) app->getMainLoop().removeTimeWaitObject(participant);
    });

    const auto screenArea = hold(screenArea_, "ScreenArea",
                                 ScreenArea::create(*effector, screen->getWidth(), screen->getHeight()));
    // The tree is root, then screen area, then graph area; both areas are also saved with each
    // game.
    root->addChild(screenArea.get());
    addGameContextHolder(screenArea.get());
    const auto graphArea = hold(graphArea_, "GraphArea", GraphArea::create(*reader_, *effector));
    screenArea->addChild(graphArea.get());
    addGameContextHolder(graphArea.get());
    // Focus goes to the screen area so its subtree receives key input first.
    screenArea->requestFocus();
    // The screen area joins the layer manager through a ManagedGlobalLayer wrapper, while the
    // graph area is added as a layer directly.
    layers->addLayer(LayerManager::kScreenAreaId, true, std::make_shared<ManagedGlobalLayer>(screenArea.get()));
    layers->addLayer(LayerManager::kGraphAreaId, true, graphArea);

    // Both executors get the shared exec speed, so screen and graph commands follow fast forward;
    // the graph executor also reaches the layer manager.
    const auto screenCommands = hold(screenCommands_, "ScreenCmdExecutor",
                                     std::make_shared<ScreenCmdExecutor>(*screenArea, getExecSpeed()));
    getDecoder()->addExecutor(screenCommands.get());
    const auto graphCommands = hold(graphCommands_, "GraphCmdExecutor",
                                    std::make_shared<GraphCmdExecutor>(*graphArea, getExecSpeed(), *layers));
    getDecoder()->addExecutor(graphCommands.get());
    addGameContextHolder(graphCommands.get());
    // The visual effect setting acts through the graph command executor, which it shares ownership
    // of.
    getUserSettingManager()->addItem(std::make_shared<SettingItemVisualEffect>(graphCommands));
}

// Needs the decoder, the pause state, the layer manager and the exec speed to exist already, so it
// runs right after buildScreenTree.
void AppSystem::initFrameHiding() {
    // No frames yet: the built-in text area joins them when it is made.
    const auto hider = hold(frameHider_, "TovFrameHider", std::shared_ptr<FrameHider>(std::make_shared<TovFrameHider>()));
    // The hint is shown unless the scenario sets FrameHiderMessageVisible to 0.
    const bool showHint = reader_->getOptionInt("FrameHiderMessageVisible", 1) != 0;
    const auto hideFrames =
        std::make_shared<UserCmdHideFrames>(*hider, getScreenInputComponent().get(), *getPauseState(), showHint);
    // The same hide command is kept in hideFramesCmd_, registered as a user command, and given to
    // the executor, so the scenario's commands and the player's key act on one hider state.
    hideFramesCmd_ = hideFrames;
    addUserCmd("UserCmdHideFrames", hideFrames);
    const auto commands =
        hold(frameHiderCommands_, "FrameHiderCmdExecutor",
             std::make_shared<FrameHiderCmdExecutor>(*hider, hideFrames, getExecSpeed().get(), *getLayerManager(),
                                                     getNativeFunctionManager().get()));
    getDecoder()->addExecutor(commands.get());
    addGameContextHolder(commands.get());
}

}  // namespace tov
