// The toolkit's key maps as part of the state every test must leave as it
// found it: the defaults, and the current map, made or not yet made. A test
// that makes the current map before the defaults are filled leaves every later
// test without keys, and one that leaves its own bindings changes what keys
// do in the tests after it.

#include <string>

#include "tests/support/ProcessStateCheck.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {
namespace {

std::string describeMap(const lumo::zaf::KeyBindings& map) {
    return std::to_string(map.getAllBindings().size()) + " bindings of " + std::to_string(map.getActionNames().size()) +
           " actions";
}

std::string describeCurrent(const lumo::zaf::KeyMaps& maps) {
    return maps.current ? describeMap(*maps.current) : std::string("not made yet");
}

std::string putBackKeyMaps(const lumo::zaf::KeyMaps& before) {
    const lumo::zaf::KeyMaps after = lumo::zaf::saveKeyMaps();
    if (after == before) return {};
    std::string changes;
    if (after.defaults != before.defaults) {
        changes += "\n  the default key bindings were changed (" + describeMap(before.defaults) + ", then " +
                   describeMap(after.defaults) + ")";
    }
    if (after.current != before.current) {
        changes += "\n  the current key bindings were changed (" + describeCurrent(before) + ", then " +
                   describeCurrent(after) + ")";
    }
    lumo::zaf::restoreKeyMaps(before);
    return changes;
}

const ProcessStatePartAdded keyMaps(lumo::zaf::saveKeyMaps, putBackKeyMaps);

}  // namespace
}  // namespace velmarin::test
