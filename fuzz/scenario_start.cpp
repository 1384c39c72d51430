// Fuzzes what the game program does with a scenario file from opening it to
// running its code: the file is read as the program reads it, the variables
// are built from its types, its imported functions bound, and its code
// stepped by the decoder with the decoder's own commands for a bounded number
// of steps. Sizes the file declares meet the allocations they cause here,
// so a fuzzer run with -rss_limit_mb sees any that the reader lets through.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "commands/DecoderCmdExecutor.h"
#include "fuzz/InputFile.h"
#include "platform/io/IOException.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "tests/support/MockCodeCmdExecutor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string path = velmarin::fuzz::inputAsFile(data, size);
    if (path.empty()) return 0;

    tov::SecReader reader;
    if (!reader.open(path)) return 0;
    const auto variables = tov::VariableManager::create(reader);
    if (!variables) return 0;
    tov::NativeFunctionManager natives;
    if (!natives.bindImportFunctions(reader.getOptionTuple("IMPORT_FUNS"))) return 0;
    const auto& code = reader.code();
    if (code) {
        // Jumps inside operand expressions may loop for ever; the machine's
        // own harnesses cover them. The buffer is the reader's own, not const.
        auto* bytes = const_cast<std::uint8_t*>(code->data());
        for (std::size_t i = 0; i < code->size(); ++i)
            if (bytes[i] >= 0x08 && bytes[i] <= 0x12) bytes[i] = 0xFF;
    }
    auto timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder(variables.get(), &natives, &reader, timer);
    tov::DecoderCmdExecutor flow;
    velmarin::test::MockCodeCmdExecutor text({-1});
    decoder.addExecutor(&flow);
    decoder.addExecutor(&text);
    decoder.start();
    // Step by step, as runSlice steps, but counted: calls may loop for ever as
    // a scenario means them to, and a continuous slice is measured on the
    // clock, which would let one input run for as long as it asks.
    for (int steps = 0; timer->pending && steps < 20000; ++steps) {
        timer->pending = nullptr;
        try {
            decoder.step();
        } catch (const std::exception&) {
            decoder.stopOnFault();
        } catch (const lumo::io::IOException&) {
            decoder.stopOnFault();
        }
    }
    return 0;
}
