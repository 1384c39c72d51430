#include "platform/core/App.h"

#include "platform/core/GlobalTimerTaskManager.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/text/Utf8.h"

namespace lumo::core {

AppPlatformImpl& getPlatformInstance();  // the backend's process-wide object

namespace {
App* g_currentApp = nullptr;
std::vector<std::u16string> g_arguments;
}  // namespace

App* getCurrentApp() { return g_currentApp; }

AppPlatformImpl& initFromMain(int argc, char** argv) {
    g_arguments.clear();
    for (int i = 0; i < argc; ++i) g_arguments.push_back(text::decodeFileName(argv[i] ? argv[i] : ""));
    return getPlatformInstance();
}

const std::vector<std::u16string>& getArguments() { return g_arguments; }

int getShowWindowCode() { return 5; }  // SW_SHOW: Linux has no start-up show code

App::App(const std::u16string& name) : name_(name), platform_(&getPlatformInstance()) {
    g_currentApp = this;
    mainLoop_.setWaiter(platform_);
    platform_->setApp(this);
    mainLoop_.addTimeWaitObject(GlobalTimerTaskManager::getInstance());
    mainLoop_.addTimeWaitObject(MessagePump::getInstance());
}

App::~App() {
    if (g_currentApp == this) g_currentApp = nullptr;
    platform_->clearApp();
    mainWindow_.reset();
}

void App::runMainLoop() { mainLoop_.run(); }

bool App::run() {
    const bool started = init() && platform_->attachToMainWindow();
    // Asked to end while starting: the loop, which would take the request at
    // its first pass, is not run, nor the window shown for it.
    endedDuringStartUp_ = isTerminationRequested();
    const bool result = started || endedDuringStartUp_;
    if (started && !endedDuringStartUp_) {
        if (mainWindow_) mainWindow_->show();
        runMainLoop();
    }
    if (mainWindow_) mainWindow_->destroy();
    platform_->pumpMessages();
    return result;
}

std::u16string App::getCommandLineArg(int index) const { return platform_->getArg(index); }

int App::getCommandLineArgCount() const { return platform_->getArgCount(); }

void App::setMainWindow(std::shared_ptr<Window> window) {
    if (window && !mainWindow_) mainWindow_ = std::move(window);
}

}  // namespace lumo::core
