/*
 * Fills a SecReader from a whole file held in memory. After the header it reads tag, size and body
 * triples up to the end tag, descrambles the body of the code chunk, and hands each chunk to
 * dispatchChunk in file order. Every listener is then told the reader is loaded.
 */
#include "tests/support/ScenarioInMemory.h"

#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/file/CodeScrambling.h"
#include "scenario/file/SecFormat.h"

namespace velmarin::test {

std::unique_ptr<tov::SecReader> scenarioInMemory(const std::vector<std::uint8_t>& file) {
    auto reader = std::make_unique<tov::SecReader>();
    lumo::io::MemoryInputStream in(file.data(), file.data() + file.size());
    tov::readSecHeader(in);
    for (;;) {
        const std::uint32_t tag = lumo::io::readUInt32(in);
        const std::uint32_t size = lumo::io::readUInt32(in);
        const std::string body = lumo::io::readChars(in, size);
        // The end chunk's size and body are read as well, but they are dropped and never
        // dispatched.
        if (tag == tov::kTagEnd) break;
        std::vector<std::uint8_t> bytes(body.begin(), body.end());
        if (tag == tov::kTagCode) tov::descrambleCode(bytes.data(), bytes.size());
        reader->dispatchChunk(tag, std::move(bytes));
    }
    for (tov::SecReaderEventListener* listener : reader->listeners()) listener->onSecLoaded(*reader);
    return reader;
}

}  // namespace velmarin::test
