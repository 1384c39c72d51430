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

inline std::vector<std::uint8_t> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
