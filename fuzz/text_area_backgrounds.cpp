// Fuzzes the saved backgrounds of a text area. Images are named by the
// resources of a scenario held in memory ("lt", "ct", "rt", "lm", "cm", "rm",
// "lb", "cb", "rb", "single"), whose pictures have no files: they load as
// nothing. What reads is applied, drawn over a small canvas around a text box,
// written, read into a second set and written again; the two writes must be
// the same. A read that fails must leave the set it read into as it was.

#include <cstdint>
#include <vector>

#include "image/ImageBARGB.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"
#include "textpres/textarea/TextAreaLayerBackground.h"

namespace {

using tov::textarealayer::TextAreaLayerBackground;

const tov::SecReader& backgroundScenario() {
    static const std::unique_ptr<tov::SecReader> reader = [] {
        using velmarin::test::ResourceDesc;
        std::vector<ResourceDesc> pictures;
        for (const char* name : {"lt", "ct", "rt", "lm", "cm", "rm", "lb", "cb", "rb", "single"})
            pictures.push_back(ResourceDesc{name, "image", "file-sgf", {{"path", std::string("frame.sgf")}}});
        return velmarin::test::scenarioInMemory(velmarin::test::ScenarioBuilder().resources(pictures).build());
    }();
    return *reader;
}

std::vector<std::uint8_t> written(const TextAreaLayerBackground& backgrounds) {
    lumo::io::ByteArrayOutputStream out;
    backgrounds.write(out, backgroundScenario());
    return {out.data(), out.data() + out.size()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TextAreaLayerBackground backgrounds;
    backgrounds.setSingle(7, true, 80, 9);
    const std::vector<std::uint8_t> before = written(backgrounds);
    lumo::io::MemoryInputStream in(data, data + size);
    try {
        backgrounds.read(in, backgroundScenario());
    } catch (const lumo::io::IOException&) {
        if (written(backgrounds) != before) __builtin_trap();
        return 0;
    }
    backgrounds.applyChanged(backgroundScenario());
    const std::unique_ptr<lumo::image::ImageBARGB> canvas = lumo::image::ImageBARGB::create(96, 64, true);
    backgrounds.draw(*canvas, lumo::Rect{30, 20, 40, 20});
    (void)backgrounds.getBounds(lumo::Rect{30, 20, 40, 20});
    const std::vector<std::uint8_t> first = written(backgrounds);
    TextAreaLayerBackground again;
    lumo::io::MemoryInputStream back(first.data(), first.data() + first.size());
    again.read(back, backgroundScenario());
    if (back.remaining() != 0 || written(again) != first) __builtin_trap();
    return 0;
}
