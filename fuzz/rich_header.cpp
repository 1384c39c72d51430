// Fuzzes the rich saved-game header of a game that names itself, alone and
// in front of the game file it belongs to. A header the check accepts is
// exactly its 8232 bytes, begins with its magic and names the game. A file
// the context manager reads through the header writes back with a header of
// its own and reads again to the same summary keys and body.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/context/ContextManager.h"
#include "engine/context/GameContextFile.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "save/header/ContextFileHeaderRich.h"
#include "tests/support/GameFileParts.h"

namespace {

// The game the committed inputs were saved by: its title and identifier.
constexpr char16_t kRichHeaderGameName[] = u"Trial";
constexpr char16_t kRichHeaderGameGuid[] = u"{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velmarin::test::registerGameSummaryTypes();
    const auto header =
        tov::ContextFileHeaderRich::create(kRichHeaderGameGuid, kRichHeaderGameName, nullptr, nullptr, nullptr);
    tov::ContextManager manager;

    bool accepted = false;
    {
        lumo::io::MemoryInputStream in(data, data + size);
        try {
            accepted = header->readAndCheck(in, manager);
        } catch (const lumo::io::IOException&) {
        }
        if (accepted) {
            const std::size_t read = size - static_cast<std::size_t>(in.remaining());
            if (read != static_cast<std::size_t>(tov::ContextFileHeaderRich::kHeaderSize) ||
                !std::equal(data, data + 4, "RGMH"))
                __builtin_trap();
            tov::ContextFileHeaderRich::TextField name;
            std::copy(data + 40, data + 40 + name.size(), name.begin());
            if (tov::ContextFileHeaderRich::decodeTextField(name) != kRichHeaderGameName) __builtin_trap();
        }
    }

    tov::GameContextFormat format;
    format.title = u"TOV5 GAME CONTEXT FILE:Trial:";
    format.header = header.get();
    format.manager = &manager;
    velmarin::test::GameFileParts first;
    if (!velmarin::test::readGameFileParts(data, size, format, first)) return 0;
    if (!accepted) __builtin_trap();
    lumo::io::ByteArrayOutputStream out;
    if (!tov::writeGameContext(out, format, first.summary, first.body, 0, {})) __builtin_trap();
    velmarin::test::GameFileParts again;
    if (!velmarin::test::readGameFileParts(out.data(), out.size(), format, again)) __builtin_trap();
    if (again.summary.size() != first.summary.size() || again.body->size() != first.body->size() ||
        !std::equal(first.body->data(), first.body->data() + first.body->size(), again.body->data()))
        __builtin_trap();
    for (std::size_t i = 0; i < first.summary.size(); ++i)
        if (again.summary.keyAt(i) != first.summary.keyAt(i)) __builtin_trap();
    return 0;
}
