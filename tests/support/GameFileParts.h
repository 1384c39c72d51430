#pragma once
// Every part of a game file as the context manager's reader hands it out:
// the summary, the body, the history position and the history. Readers of
// whole game files outside a game enter the summary kinds a game's
// summarizers would have entered, so that the items read.
//
// Header-only: it needs the context code, which only the suites above it link.

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "engine/context/GameContextFile.h"
#include "platform/io/MemoryInputStream.h"

namespace velmarin::test {

struct GameFileParts {
    tov::ContextSummary summary;
    tov::ContextBlock body;
    std::int32_t position = 0;
    tov::ContextHistory history;
};

// The string, integer, date and picture items of the summaries.
inline void registerGameSummaryTypes() {
    for (const auto* type : std::initializer_list<const tov::ContextSummaryItem::Type*>{
             &tov::ContextSummaryString::Type::instance(), &tov::ContextSummaryInt::Type::instance(),
             &tov::ContextSummaryDate::Type::instance(), &tov::ContextSummaryImage::Type::instance()})
        tov::ContextSummary::registerType(*type);
}

// False when the reader refuses the bytes.
inline bool readGameFileParts(const std::uint8_t* data, std::size_t size, const tov::GameContextFormat& format,
                              GameFileParts& parts) {
    lumo::io::MemoryInputStream in(data, data + size);
    tov::GameContextOutputs outputs;
    outputs.summary = &parts.summary;
    outputs.body = &parts.body;
    outputs.position = &parts.position;
    outputs.history = &parts.history;
    return tov::readGameContext(in, size, format, outputs);
}

}  // namespace velmarin::test
