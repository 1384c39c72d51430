// Fuzzes the audio manager's saved record: the channels' sounds with their
// resources by name. What loads is saved and loaded again, and must come back
// the same.

#include <cstdint>
#include <memory>
#include <vector>

#include "media/manager/AudioManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

// A fresh manager takes each input. Only an IOException ends the run early: the result of load is
// not looked at, so any input that loads without throwing is saved and checked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The scenario is built once per process and kept for every input: one ogg and one wav audio
    // resource that records can name.
    static const std::unique_ptr<tov::SecReader> reader = velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder()
            .resources({{"bgm", "audio", "file-ogg", {{"path", std::string("bgm.ogg")}}},
                        {"se", "audio", "file-wav", {{"path", std::string("se.wav")}}}})
            .build());
    tov::AudioManager manager(*reader);
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        manager.load(in);
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    lumo::io::ByteArrayOutputStream first;
    manager.save(first);
    tov::AudioManager again(*reader);
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    // The second load's outcome is not tested; the check rests on the two saves alone.
    again.load(back);
    lumo::io::ByteArrayOutputStream second;
    again.save(second);
    // Byte-for-byte equality of the two saves; any difference traps, so the fuzzer reports the
    // input.
    if (std::vector<std::uint8_t>(first.data(), first.data() + first.size()) !=
        std::vector<std::uint8_t>(second.data(), second.data() + second.size()))
        __builtin_trap();
    return 0;
}
