#pragma once
// Shared by the tests of the executors that wait for the player: an input
// root that takes keys and presses, the default key bindings, keys routed
// through the root, and holder records as bytes and their mutations.

#include <cstdint>
#include <random>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/exec/ContextHolder.h"
#include "screen/compo/ScreenInputComponent.h"
#include "tests/support/ByteMutator.h"
#include "toolkit/keys/KeyBindings.h"

namespace velmarin::test {

// A visible, focusable 640 x 480 root, and the basic key bindings current.
inline void prepareInputRoot(lumo::imagecompo::ScreenInputComponent& root) {
    root.setVisible(true);
    root.setFocusable(true);
    root.setBounds(0, 0, 640, 480);
    root.applyPendingChanges();
    lumo::zaf::KeyBindings bindings;
    bindings.setBasicDefaults();
    lumo::zaf::KeyBindings::setCurrent(bindings);
}

// Presses and releases the key at the root; true when it was taken while
// routed. The queued key events still wait to be delivered.
inline bool routeKey(lumo::imagecompo::ScreenInputComponent& root, std::int32_t code) {
    bool handled = false;
    root.key(handled, code, true, false);
    root.key(handled, code, false, false);
    return handled;
}

inline std::vector<std::uint8_t> saveOf(tov::ContextHolder& holder) {
    lumo::io::ByteArrayOutputStream out;
    holder.save(out);
    return {out.data(), out.data() + out.size()};
}

inline bool loadInto(tov::ContextHolder& holder, const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return holder.load(in);
}

// Seeded mutations of a good record: each loads (and saves again), is
// refused, or throws lumo::io::IOFormatException; nothing else escapes.
inline void loadMutatedRecords(tov::ContextHolder& holder, const std::vector<std::uint8_t>& good,
                               std::uint32_t seed, int count) {
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        std::vector<std::uint8_t> bytes = good;
        mutateBytes(bytes, rng);
        try {
            if (loadInto(holder, bytes)) saveOf(holder);
        } catch (const lumo::io::IOFormatException&) {
        }
    }
}

}  // namespace velmarin::test
