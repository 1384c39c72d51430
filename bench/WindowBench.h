#pragma once
// What the benchmarks of toolkit windows share: the game's built-in sheet
// and draining the message queue between steps.

#include "platform/core/MessageQueue.h"
#include "platform/core/ResourceTable.h"
#include "platform/io/MemoryInputStream.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/zssl/Parser.h"

namespace velmarin::bench {

inline void pump() {
    while (lumo::core::MessageQueue::getInstance()->dispatchOne()) {
    }
}

// Parses the built-in sheet into the global sheet, without image names.
inline void loadBuiltInSheet() {
    const auto bytes = lumo::core::findResource("ZSSL", "ID_ZSSL_DEFAULT_STYLE");
    if (!bytes) return;
    lumo::io::MemoryInputStream in(bytes->data(), bytes->data() + bytes->size());
    lumo::zaf::StyleSheetObjectFactory factory(nullptr);
    lumo::zaf::zssl::ParseError error;
    lumo::zaf::zssl::parse(in, &error, lumo::zaf::StyleSheet::getInstance(), factory);
}

}  // namespace velmarin::bench
