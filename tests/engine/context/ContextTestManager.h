#pragma once
// A context manager over a scratch folder with the item kinds registered and
// two value holders, as the engine shell would configure one.

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryImage.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "tests/engine/context/ContextTestHolders.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

inline constexpr char16_t kTestContextTitle[] = u"TOV5 GAME CONTEXT FILE:T:1";

inline void registerSummaryTypes() {
    tov::ContextSummary::registerType(tov::ContextSummaryString::Type::instance());
    tov::ContextSummary::registerType(tov::ContextSummaryInt::Type::instance());
    tov::ContextSummary::registerType(tov::ContextSummaryDate::Type::instance());
    tov::ContextSummary::registerType(tov::ContextSummaryImage::Type::instance());
}

inline std::u16string wide(const std::string& path) { return lumo::text::decodeFileName(path); }

// Read in large blocks: a byte at a time through stream iterators takes
// seconds for the large files of the transfer tests.
inline std::vector<std::uint8_t> readAll(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::ifstream in(path, std::ios::binary);
    constexpr std::size_t kBlock = 1 << 16;
    while (in) {
        const std::size_t size = bytes.size();
        bytes.resize(size + kBlock);
        in.read(reinterpret_cast<char*>(bytes.data() + size), static_cast<std::streamsize>(kBlock));
        bytes.resize(size + static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

inline void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct ContextTestManager {
    ContextTestManager() {
        registerSummaryTypes();
        manager.setContextDirectory(wide(dir.path() + "/"));
        manager.setFileTitle(kTestContextTitle);
        manager.addGameHolder(&first);
        manager.addGameHolder(&second);
        manager.addSummarizer(&date);
    }
    std::string file(const std::string& name) const { return dir.file(name); }

    TempDir dir{"velmarin-context"};
    tov::ContextManager manager;
    ValueHolder first{11};
    ValueHolder second{22, 5};
    FixedSummarizer date{"date", std::make_shared<tov::ContextSummaryDate>(lumo::util::TimeStamp{1700000000})};
};

}  // namespace velmarin::test
