/*
 * Registers capturing log outputs shared per name. captureLog hands out pointers that keep a
 * registration alive. Each registration adds its own output to the log, and while any capture
 * lives, the message box and standard-error outputs stay at level 1.
 */
#include "tests/support/LogCapture.h"

#include <map>
#include <utility>

namespace velmarin::test {
namespace {

// One registered capture; the pointers captureLog hands out share its life.
class CaptureRegistration {
public:
    CaptureRegistration(std::u16string name, std::int32_t level) : name_(std::move(name)) {
        // Only the first live capture saves the two outputs' levels, and only the last one to go
        // restores them.
        if (live_++ == 0) {
            for (const lumo::log::OutputEntry& e : lumo::log::getOutputs()) {
                if (e.name == u"MessageBox") boxLevel_ = e.level;
                if (e.name == u"DebugString") standardErrorLevel_ = e.level;
            }
            lumo::log::setOutputLevel(u"MessageBox", 1);
            lumo::log::setOutputLevel(u"DebugString", 1);
        }
        lumo::log::addOutput(name_, output, level);
    }
    ~CaptureRegistration() {
        // Removes only the entry with this name and this output object, leaving other outputs of
        // the same name in place.
        std::erase_if(lumo::log::getOutputs(),
                      [this](const lumo::log::OutputEntry& e) { return e.name == name_ && e.output == output; });
        if (--live_ == 0) {
            lumo::log::setOutputLevel(u"MessageBox", boxLevel_);
            lumo::log::setOutputLevel(u"DebugString", standardErrorLevel_);
        }
    }
    CaptureRegistration(const CaptureRegistration&) = delete;
    CaptureRegistration& operator=(const CaptureRegistration&) = delete;

    const std::shared_ptr<CapturingOutput> output = std::make_shared<CapturingOutput>();

private:
    // The levels before the first of the captures alive.
    static inline int live_ = 0;
    // Used when no output of that name was found at the first capture.
    static inline std::int32_t boxLevel_ = lumo::log::kLevelError;
    static inline std::int32_t standardErrorLevel_ = lumo::log::kLevelWarning;

    std::u16string name_;
};

}  // namespace

std::shared_ptr<CapturingOutput> captureLog(const std::u16string& name, std::int32_t level) {
    static std::map<std::u16string, std::weak_ptr<CaptureRegistration>> registered;
    // The map holds weak pointers, so a name registers anew once every earlier pointer is gone. A
    // call while the name is alive ignores level and clears lines. The returned pointer aliases
    // the output but owns the registration.
    if (const std::shared_ptr<CaptureRegistration> known = registered[name].lock()) {
        known->output->lines.clear();
        return {known, known->output.get()};
    }
    const auto registration = std::make_shared<CaptureRegistration>(name, level);
    registered[name] = registration;
    return {registration, registration->output.get()};
}

}  // namespace velmarin::test
