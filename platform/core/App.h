#pragma once
// The application base of every program, and the platform side it stands on.
//
// main() calls initFromMain, constructs the program's application on its stack
// and calls run(), which initialises the application, shows its main window,
// runs the main loop until it ends, destroys the window and drains the events
// still queued. The exit code is the one carried by the quit request that ended
// the loop (0 when none came).
//
// A termination request (SIGTERM, SIGINT) that comes while start-up runs (a
// box before the window, say, which it answers as cancelled) ends the program
// before its window is shown, as it would end the main loop: the start is no
// failure, and the exit code is 0.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/MainLoop.h"

namespace lumo::core {

class App;
class Window;

// The platform side of the application (one per process).
class AppPlatformImpl : public MainLoopWaiter {
public:
    ~AppPlatformImpl() override = default;
    virtual void setApp(App* app) = 0;
    virtual void clearApp() = 0;
    virtual bool initPlatform() = 0;
    // Takes and dispatches the pending platform events; false when the quit
    // request was taken.
    virtual bool pumpMessages() = 0;
    virtual bool attachToMainWindow() = 0;
    virtual int getExitCode() = 0;
    virtual int getArgCount() = 0;
    virtual std::u16string getArg(int index) = 0;
    // False only when another process holds the lock; a lock that cannot be
    // created lets the program run without one.
    virtual bool acquireSingleInstanceMutex(const std::u16string* name) = 0;
    // After acquireSingleInstanceMutex found the lock held elsewhere: the file
    // name of the program that holds it, when that is not a copy of this one;
    // empty otherwise (see SingleInstanceMutex::otherHolder).
    virtual std::u16string getSingleInstanceHolder() = 0;
};

class App {
public:
    explicit App(const std::u16string& name);
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    virtual ~App();

    // The program's whole start-up; false stops run().
    virtual bool init() = 0;
    virtual void runMainLoop();
    // Called when the main window is being destroyed.
    virtual void onMainWindowDestroyed() {}

    // False when start-up failed (but see endedDuringStartUp).
    bool run();
    // The last run ended on a termination request that came during start-up:
    // the main window was never shown, and run() returned true.
    bool endedDuringStartUp() const { return endedDuringStartUp_; }

    std::u16string getCommandLineArg(int index) const;
    int getCommandLineArgCount() const;
    // Stores the window when it is non-null and no main window is set yet.
    void setMainWindow(std::shared_ptr<Window> window);
    const std::shared_ptr<Window>& getMainWindow() const { return mainWindow_; }

    const std::u16string& getName() const { return name_; }
    MainLoop& getMainLoop() { return mainLoop_; }
    AppPlatformImpl& getPlatform() { return *platform_; }

private:
    std::u16string name_;
    MainLoop mainLoop_;
    std::shared_ptr<Window> mainWindow_;
    AppPlatformImpl* platform_;
    bool endedDuringStartUp_ = false;
};

// The application under construction or running; null otherwise.
App* getCurrentApp();

// Stores the program's arguments (decoded as file names: undecodable bytes
// survive, see decodeFileName) and returns the platform.
AppPlatformImpl& initFromMain(int argc, char** argv);
const std::vector<std::u16string>& getArguments();

// The show-window code the main window's show operation uses (SW_SHOW).
int getShowWindowCode();

// Asks the main loop to end with the given exit code, as WM_QUIT does.
void postQuitMessage(int exitCode);

// While a dialog of the desktop's holds the main thread in a loop of its own,
// close is how a termination request (SIGTERM, SIGINT) ends that loop: called
// on another thread, it has the dialog answer as cancelled, and the main loop
// then takes the request as it takes one anywhere else. A request that came
// before calls it at once. Null once the dialog has returned.
void setModalLoopCloser(void (*close)());

// A termination request came that the main loop has not taken yet: the
// program is to end. Start-up, which runs before the loop, asks after a box
// (which such a request answers as cancelled) so as to end rather than act on
// the answer. Asked on the main thread, it also tells the platform that this
// thread is not held and ends the program itself, so the request no longer
// ends it as the signal would after a grace (AppSdl.h).
bool isTerminationRequested();

// True on the program's main thread, the one that entered main(); the
// process's first thread, so it holds before any application object exists
// and in the tools that have none.
bool isMainThread();

// The program's own path, from /proc/self/exe; empty when it cannot be read.
std::u16string getModulePath();
// The folder part of getModulePath, up to and including the last separator.
std::u16string getModuleDirectory();

}  // namespace lumo::core
