// Fuzzes the game-context file reader with every output wanted. A file that
// reads must write back, and the written file must read to the same summary
// keys, body and history.

#include <cstdint>
#include <vector>

#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "engine/context/GameContextFile.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"

namespace {

struct Read {
    tov::ContextSummary summary;
    tov::ContextBlock body;
    std::int32_t position = 0;
    tov::ContextHistory history;
};

bool readAll(const std::uint8_t* data, std::size_t size, const tov::GameContextFormat& format, Read& read) {
    lumo::io::MemoryInputStream in(data, data + size);
    tov::GameContextOutputs outputs;
    outputs.summary = &read.summary;
    outputs.body = &read.body;
    outputs.position = &read.position;
    outputs.history = &read.history;
    return tov::readGameContext(in, size, format, outputs);
}

bool sameBlock(const tov::ContextBlock& a, const tov::ContextBlock& b) {
    return a && b && a->size() == b->size() && std::equal(a->data(), a->data() + a->size(), b->data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const auto* type : std::initializer_list<const tov::ContextSummaryItem::Type*>{
             &tov::ContextSummaryString::Type::instance(), &tov::ContextSummaryInt::Type::instance(),
             &tov::ContextSummaryDate::Type::instance(), &tov::ContextSummaryImage::Type::instance()})
        tov::ContextSummary::registerType(*type);
    tov::GameContextFormat format;
    format.title = u"TOV5 GAME CONTEXT FILE:T:1";
    format.versionCode = 3;
    format.keyByte = 0x5A;
    format.saveHistory = true;
    Read first;
    if (!readAll(data, size, format, first)) return 0;
    lumo::io::ByteArrayOutputStream out;
    if (!tov::writeGameContext(out, format, first.summary, first.body, first.position, first.history))
        __builtin_trap();
    Read again;
    if (!readAll(out.data(), out.size(), format, again)) __builtin_trap();
    if (again.summary.size() != first.summary.size() || !sameBlock(again.body, first.body) ||
        again.position != first.position || again.history.size() != first.history.size())
        __builtin_trap();
    for (std::size_t i = 0; i < first.summary.size(); ++i) {
        if (again.summary.keyAt(i) != first.summary.keyAt(i) ||
            again.summary.itemAt(i)->getSize() != first.summary.itemAt(i)->getSize())
            __builtin_trap();
    }
    for (std::size_t i = 0; i < first.history.size(); ++i)
        if (!sameBlock(again.history[i], first.history[i])) __builtin_trap();
    return 0;
}
