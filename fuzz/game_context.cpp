// Fuzzes the game-context file reader with every output wanted. A file that
// reads must write back, and the written file must read to the same summary
// keys, body and history.

#include <cstdint>
#include <vector>

#include "engine/context/GameContextFile.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "tests/support/GameFileParts.h"

namespace {

// True only when both blocks are present, equal in size and equal byte for byte, so a block
// missing on either side counts as different, even when both are missing.
bool sameBlock(const tov::ContextBlock& a, const tov::ContextBlock& b) {
    return a && b && a->size() == b->size() && std::equal(a->data(), a->data() + a->size(), b->data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmarin::test::registerGameSummaryTypes();
    tov::GameContextFormat format;
    format.title = u"TOV5 GAME CONTEXT FILE:T:1";
    format.versionCode = 3;
    format.keyByte = 0x5A;
    format.saveHistory = true;
    velmarin::test::GameFileParts first;
    // Input the reader rejects is not a fault; only what reads must also write and read back.
    if (!velmarin::test::readGameFileParts(data, size, format, first)) return 0;
    lumo::io::ByteArrayOutputStream out;
    // The same format is used to write as to read, so a second read of the output must work too.
    if (!tov::writeGameContext(out, format, first.summary, first.body, first.position, first.history))
        __builtin_trap();
    velmarin::test::GameFileParts again;
    if (!velmarin::test::readGameFileParts(out.data(), out.size(), format, again)) __builtin_trap();
    // The sizes are checked first, so the loops below, which index both copies by the first's
    // size, stay in range.
    if (again.summary.size() != first.summary.size() || !sameBlock(again.body, first.body) ||
        again.position != first.position || again.history.size() != first.history.size())
        __builtin_trap();
    for (std::size_t i = 0; i < first.summary.size(); ++i) {
        // Summary items are matched by key and size only, not by content.
        if (again.summary.keyAt(i) != first.summary.keyAt(i) ||
            again.summary.itemAt(i)->getSize() != first.summary.itemAt(i)->getSize())
            __builtin_trap();
    }
    for (std::size_t i = 0; i < first.history.size(); ++i)
        if (!sameBlock(again.history[i], first.history[i])) __builtin_trap();
    return 0;
}
