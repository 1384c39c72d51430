#include "VelmarinSysApp.h"

#include <cstdio>
#include <new>

#include "platform/core/Window.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/sdl/WindowSdl.h"
#include "platform/text/Utf8.h"

namespace {

constexpr char16_t kBundledSample[] = u"samples/sample.sec5";
constexpr const char* kOutOfMemoryMessage = "There is not enough memory to go on. The program stops.";

void report(const char* what, const std::u16string& path) {
    std::fprintf(stderr, "velmarin_sys: %s %s\n", what, lumo::text::utf16ToUtf8(path).c_str());
}

}  // namespace

VelmarinSysApp::VelmarinSysApp() : App(u"velmarin_sys") {}

VelmarinSysApp::~VelmarinSysApp() {
    // The decoder listens to the scenario reader and is woken by the timer.
    decoder_.reset();
}

std::u16string VelmarinSysApp::scenarioPath() const {
    if (getCommandLineArgCount() > 1) return getCommandLineArg(1);
    return lumo::core::getModuleDirectory() + kBundledSample;
}

bool VelmarinSysApp::openScenario(const std::u16string& path) {
    auto reader = std::make_unique<tov::SecReader>();
    if (!reader->open(path)) {
        report("cannot use the scenario", path);
        return false;
    }
    scenario_ = std::move(reader);
    variables_ = tov::VariableManager::create(*scenario_);
    if (!variables_) {
        report("cannot prepare the variables of", path);
        return false;
    }
    natives_ = std::make_shared<tov::NativeFunctionManager>();
    if (!natives_->bindImportFunctions(scenario_->getOptionTuple("IMPORT_FUNS"))) {
        report("cannot bind the functions imported by", path);
        return false;
    }
    decoderTimer_ = tov::DecoderTimerLumoTimer::create();
    decoder_ = std::make_unique<tov::Decoder>(variables_.get(), natives_.get(), scenario_.get(), decoderTimer_);
    decoder_->addExecutor(&decoderCommands_);
    decoder_->addListener(this);
    return true;
}

bool VelmarinSysApp::createMainWindow() {
    auto window = std::make_shared<lumo::core::Window>(std::make_unique<lumo::core::WindowSdl>());
    window->setTitle(u"velmarin_sys");
    window->setFixedFrameStyle();
    window->setFixedClientSize(800, 600);
    window->setCenteredPosition();
    if (!window->create()) {
        std::fprintf(stderr, "velmarin_sys: the main window could not be created.\n");
        return false;
    }
    setMainWindow(window);
    return true;
}

bool VelmarinSysApp::init() {
    const std::u16string path = scenarioPath();
    report("scenario", path);
    try {
        if (!openScenario(path) || !createMainWindow()) return false;
    } catch (const std::bad_alloc&) {
        logOutOfMemory();
        return false;
    }
    // The first timer run steps the scenario once the main loop runs.
    decoder_->start();
    return true;
}

void VelmarinSysApp::onDecoderStopped(tov::Decoder* decoder, std::int32_t) {
    if (decoder && decoder->stoppedByFault()) stoppedByFault_ = true;
    if (const auto& window = getMainWindow()) window->destroy();
}

void VelmarinSysApp::logOutOfMemory() {
    lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate(kOutOfMemoryMessage));
}
