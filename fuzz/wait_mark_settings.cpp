// Fuzzes the saved wait-mark settings. Frame images are named by the
// resources of a scenario held in memory ("dot", "arrow"). What reads is
// written and read again; the second read must consume the whole write and
// give the same settings.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace {

const tov::SecReader& waitMarkScenario() {
    static const std::unique_ptr<tov::SecReader> reader = [] {
        using velmarin::test::ResourceDesc;
        std::vector<ResourceDesc> pictures;
        for (const char* name : {"dot", "arrow"})
            pictures.push_back(ResourceDesc{name, "image", "file-sgf", {{"path", std::string("mark.sgf")}}});
        return velmarin::test::scenarioInMemory(velmarin::test::ScenarioBuilder().resources(pictures).build());
    }();
    return *reader;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lumo::io::MemoryInputStream in(data, data + size);
    tov::TextWaitMarkSettings settings;
    try {
        settings = tov::TextWaitMarkSettings::read(in, waitMarkScenario());
    } catch (const lumo::io::IOException&) {
        return 0;
    }
    lumo::io::ByteArrayOutputStream out;
    tov::TextWaitMarkSettings::write(out, settings, waitMarkScenario());
    lumo::io::MemoryInputStream back(out.data(), out.data() + out.size());
    const tov::TextWaitMarkSettings again = tov::TextWaitMarkSettings::read(back, waitMarkScenario());
    if (back.remaining() != 0 || !(again == settings)) __builtin_trap();
    return 0;
}
