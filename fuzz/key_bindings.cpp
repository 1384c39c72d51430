// Fuzzes the key bindings the game reads from its settings file at start:
// the input is the settings file of a game that keeps its settings where the
// sample does. Every stroke read names a key and reads back from its own
// text; the bindings the game would write at its end read back the same.

#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/shell/StoredKeyBindings.h"
#include "fuzz/MemoryScratch.h"
#include "platform/core/KeyNames.h"
#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "tests/support/TempDir.h"
#include "toolkit/keys/KeyBindings.h"

namespace {

using velmarin::test::OptionNode;

// The settings folder of the game, in a scratch home in memory, made once;
// no machine-wide settings are read.
const std::u16string& keyBindingsFolder() {
    static const velmarin::test::TempDir scratch("fuzz-key-bindings", velmarin::fuzz::memoryFileSystem());
    static const std::u16string folder = [] {
        const std::string& home = scratch.path();
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_CONFIG_DIRS", (home + "/etc").c_str(), 1);
        const std::u16string made = lumo::text::utf8ToUtf16(home + "/config/Velmarin");
        if (!lumo::io::fs::createDirectory(lumo::io::fs::getDirectoryPart(made)) ||
            !lumo::io::fs::createDirectory(made))
            __builtin_trap();
        return made;
    }();
    return folder;
}

const tov::SecReader& keyBindingsScenario() {
    static const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder()
            .options(OptionNode::map({{"Registry", OptionNode::map({{"Manufacturer", OptionNode::text(u"Velmarin")},
                                                                    {"Application", OptionNode::text(u"Trial")}})}}))
            .build());
    return *reader;
}

// The actions the game knows before it reads: two of the basic ones.
const lumo::zaf::KeyBindings& knownKeyActions() {
    static const lumo::zaf::KeyBindings known = [] {
        lumo::zaf::KeyBindings bindings;
        bindings.addBinding(u"Basic.Enter", lumo::zaf::KeyStroke::parse("Enter"));
        bindings.addAction(u"Basic.Escape");
        return bindings;
    }();
    return known;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& folder = keyBindingsFolder();
    if (!lumo::io::fs::writeFileAtomically(folder + u"/Trial.reg", data, size)) __builtin_trap();

    lumo::zaf::KeyBindings read;
    tov::readKeyBindings(keyBindingsScenario(), read, knownKeyActions());
    for (const auto& [action, stroke] : read.getAllBindings()) {
        if (stroke.keyCode < 0 || stroke.keyCode >= lumo::core::kKeyCodeCount) __builtin_trap();
        if (!(lumo::zaf::KeyStroke::parseWString(stroke.toWString()) == stroke)) __builtin_trap();
        if (action.find(u':') != std::u16string::npos) __builtin_trap();
    }
    if (tov::writeKeyBindings(keyBindingsScenario(), read)) {
        lumo::zaf::KeyBindings again;
        tov::readKeyBindings(keyBindingsScenario(), again, knownKeyActions());
        if (again.getAllBindings() != read.getAllBindings()) __builtin_trap();
    }

    // The file, and a damaged one kept aside, go before the next input.
    std::vector<std::u16string> files;
    for (const std::u16string& path : lumo::io::fs::directory_iterator(folder)) files.push_back(path);
    for (const std::u16string& path : files)
        if (!lumo::io::fs::remove(path)) __builtin_trap();
    return 0;
}
