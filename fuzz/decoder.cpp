// Fuzzes the decoder: with the first byte 0, 1 or 2 the rest is a code stream
// (code-text code page 932, 1200 or 12000) stepped to its end with the
// decoder's own commands and a text executor registered; with 3 it is a
// saved decoder record, loaded and re-entered.

#include <cstdint>
#include <memory>
#include <vector>

#include "commands/DecoderCmdExecutor.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/decoder/Decoder.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || data[0] > 3) return 0;
    constexpr std::uint32_t kPages[] = {932, 1200, 12000, 932};
    std::vector<std::uint8_t> code(data + 1, data + size);
    // Jumps inside operand expressions may loop for ever; the machine's own
    // harnesses cover them.
    for (auto& b : code)
        if (b >= 0x08 && b <= 0x12) b = 0xFF;
    if (data[0] == 3) code.assign({'A', 0, 27, 9, 0, 0xFF, 26});
    auto sec = velmarin::test::scenarioInMemory(
        velmarin::test::ScenarioBuilder().codePages(932, kPages[data[0]], 1200).code(code).build());
    auto timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder(nullptr, nullptr, sec.get(), timer);
    tov::DecoderCmdExecutor flow;
    velmarin::test::MockCodeCmdExecutor text({-1, 9, 3});  // 3: no calls, so the stream only moves forward
    decoder.addExecutor(&flow);
    decoder.addExecutor(&text);
    decoder.start();
    if (data[0] == 3) {
        lumo::io::MemoryInputStream in(data + 1, data + size);
        try {
            decoder.reset();
            if (decoder.load(in)) decoder.afterLoad();
        } catch (const lumo::io::IOException&) {
        }
    }
    for (std::size_t runs = 0; timer->pending && runs <= code.size() + 2; ++runs) {
        timer->pending = nullptr;
        decoder.runSlice();
    }
    return 0;
}
