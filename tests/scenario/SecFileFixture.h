#pragma once
// Scenario files written to a scratch folder and opened with the reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

namespace sectest {

class SecFileTest : public ::testing::Test {
protected:
    void SetUp() override { log_ = velmarin::test::captureLog(u"SecFileTest", lumo::log::kLevelWarning); }

    std::string writeFile(const std::vector<std::uint8_t>& bytes, const std::string& name = "game.sec5") {
        const std::string path = dir_.file(name);
        // A new file rather than the old one cut to nothing: the file system
        // writes a file back to the disk when it is closed after such a cut,
        // and the damage sweeps write ten thousand of them.
        std::remove(path.c_str());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    bool open(tov::SecReader& reader, const std::vector<std::uint8_t>& bytes) {
        return reader.open(lumo::text::utf8ToUtf16(writeFile(bytes)));
    }
    const std::string& folder() const { return dir_.path(); }

    velmarin::test::TempDir dir_{"velmarin-sec"};
    std::shared_ptr<velmarin::test::CapturingOutput> log_;
};

// A scenario with every chunk, for the damage sweeps and the fuzz seeds.
inline std::vector<std::uint8_t> everyChunkScenario() {
    using namespace velmarin::test;
    std::vector<std::uint8_t> code(64);
    for (std::size_t i = 0; i < code.size(); ++i) code[i] = static_cast<std::uint8_t>(i * 13);
    return ScenarioBuilder()
        .codePages(932, 932, 0)
        .options(OptionNode::map({
            {"Title", OptionNode::text(u"\u30c6\u30b9\u30c8")},
            {"Version", OptionNode::integer(3)},
            {"Start", OptionNode::label(8)},
            {"Icon", OptionNode::resource(1)},
            {"Blob", OptionNode::binary("\x01\x02")},
            {"Keys", OptionNode::tuple({OptionNode::integer(1), OptionNode::map({{"k", OptionNode::integer(2)}})})},
        }))
        .resources({{"bg", "image", "file-sgf", {{"path", std::string("bg\\a.sgf")}, {"arc-index", 300}}},
                    {"se", "audio", "file-war", {{"arc-path", std::string("se.war")}}}})
        .requiredFiles({u"data.gar"})
        .code(code)
        .types({{"i32", TypeNode::primitive(2)},
                {"Rec", TypeNode::record({{"a", TypeNode::reference(0)}, {"b", TypeNode::array(TypeNode::primitive(0), 4)}})}})
        .variables(1, 0)
        .zones({{"main", 0, {AnchorBlockDesc{true, 0, 0, {0, 4, 9}}}}, {"sub", 32, {AnchorBlockDesc{false, 2, 5, {1}}}}},
               true)
        .namedValues({{"n", 5}})
        .dspi(u"d", {DspiEntryDesc{u"e", 1, 2, u"ab", u"cd"}})
        .build();
}

}  // namespace sectest
