// Fuzzes the body of a saved game as a load restores it: every record, one
// after the other, read by the game's own holders in their order. The game is
// the bundled sample's system object, built and started once per process as
// the program builds and starts it (over a main window that does nothing, in
// a scratch home); its main loop never runs, but the messages each input
// leaves queued are delivered as a pass of it would. Each input is restored
// whole through the context manager. A body that restores is captured,
// restored and captured again, and the two captures must be the same. Text
// areas still revealing are stopped before each capture: a reveal resumed by
// a load shows one more item at once.

#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/App.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/NullWindowImpl.h"
#include "tests/support/TempDir.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace {

class GameBodyApp final : public lumo::core::App {
public:
    GameBodyApp() : App(u"fuzz-game-body") {
        setMainWindow(std::make_shared<lumo::core::Window>(std::make_unique<velmarin::test::NullWindowImpl>()));
    }
    bool init() override { return true; }
};

// The sample's pictures, held for the life of the process. The image cache
// keeps a picture only while somebody holds it, and each restore lets go of
// every layer before it loads: without them, every input read and decoded
// again each picture its layers show.
std::vector<std::shared_ptr<lumo::image::Image>> heldGameBodyPictures(const tov::SecReader& reader) {
    std::vector<std::shared_ptr<lumo::image::Image>> pictures;
    for (std::int32_t index = 0; index < reader.resourceCount(); ++index)
        if (auto picture = tov::getImageResource(index, &reader)) pictures.push_back(std::move(picture));
    return pictures;
}

// The sample's system object, started as the program starts it, in a home of
// its own so that no settings or saves of the machine are read (removed at
// the exit). Never released: the harness ends with the process.
tov::AppSystem& gameBodySystem() {
    static const velmarin::test::TempDir scratch("fuzz-game-body");
    static tov::AppSystem* system = [] {
        const std::string& home = scratch.path();
        setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        auto* app = new GameBodyApp();
        auto* built = new tov::AppSystem();
        built->setApplication(app);
        built->setStartUpPrompt([](const tov::StartUpBox& box) { return box.defaultAnswer; });
        if (!built->openSecReader(lumo::text::utf8ToUtf16(VELMARIN_FUZZ_SAMPLE)) || !built->init() ||
            !built->startScenario())
            __builtin_trap();
        static const auto pictures = heldGameBodyPictures(*built->getSecReader());
        return built;
    }();
    return *system;
}

void stopGameBodyReveals(tov::AppSystem& system) {
    using tov::textarealayer::TextAreaLayer;
    const auto layers = system.getLayerManager();
    for (std::int32_t id : layers->findLayerIdsByTypeName(TextAreaLayer::kTypeName))
        if (auto* area = dynamic_cast<TextAreaLayer*>(layers->findLayer(id).get())) area->stopTimer();
}

std::vector<std::uint8_t> capturedBody(tov::AppSystem& system) {
    stopGameBodyReveals(system);
    const tov::ContextBlock block = system.getContextManager()->captureGameContext();
    if (!block) __builtin_trap();
    return {block->data(), block->data() + block->size()};
}

// What a pass of the main loop would deliver: the messages queued so far
// (not those their handlers post).
void deliverGameBodyMessages() {
    lumo::core::MessageQueue* queue = lumo::core::MessageQueue::getInstance();
    for (std::size_t left = queue->size(); left > 0 && queue->dispatchOne(); --left) {
    }
}

tov::ContextBlock gameBodyBlock(const std::uint8_t* data, std::size_t size) {
    auto block = std::make_shared<lumo::io::ByteArrayOutputStream>();
    block->write(data, size);
    return block;
}

}  // namespace

// fontconfig, reached through the text areas' rasterizers, keeps a block of
// its configuration until the process ends, with no pointer the leak checker
// sees.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tov::AppSystem& system = gameBodySystem();
    const auto contexts = system.getContextManager();
    const bool restored = contexts->restoreGameContext(gameBodyBlock(data, size));
    if (restored) {
        const std::vector<std::uint8_t> first = capturedBody(system);
        if (!contexts->restoreGameContext(gameBodyBlock(first.data(), first.size()))) __builtin_trap();
        if (capturedBody(system) != first) __builtin_trap();
    }
    deliverGameBodyMessages();
    return 0;
}
