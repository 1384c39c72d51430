#pragma once
// The toolkit's key maps put back as they were when this was made, when it
// goes: for a fixture or test that fills the defaults or sets the current
// bindings (which the check after every test requires).

#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {

class KeyMapsGuard {
public:
    KeyMapsGuard() = default;
    ~KeyMapsGuard() { lumo::zaf::restoreKeyMaps(saved_); }
    KeyMapsGuard(const KeyMapsGuard&) = delete;
    KeyMapsGuard& operator=(const KeyMapsGuard&) = delete;

private:
    lumo::zaf::KeyMaps saved_ = lumo::zaf::saveKeyMaps();
};

}  // namespace velmarin::test
