#pragma once
// A decoder over a scenario written to a scratch folder, running the resource
// and image-resource commands with the flow commands beside them. The text
// executor records the text units the scenario goes through.
//
// Resources: 0 an archive image of 4 x 3 drawn at (5, -2), 1 one of 2 x 1,
// 2 an image in a damaged archive, 3 one in a missing file, 4 a sound, 5 to 7
// images nobody loads. Game variables: n0 to n5 (int32), then flag (int8).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/DecoderCmdExecutor.h"
#include "commands/ImageResourceCmdExecutor.h"
#include "commands/ResourceCmdExecutor.h"
#include "engine/readmarks/ResourceReadCheckList.h"
#include "platform/text/Utf8.h"
#include "scenario/decoder/Decoder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/support/CodeStream.h"
#include "tests/support/DecoderDrain.h"
#include "tests/support/IarWriter.h"
#include "tests/support/MockCodeCmdExecutor.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

namespace resourcecmdtest {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::CodeStream;

inline constexpr std::int32_t kResourceCount = 8;
inline constexpr int kFlag = 6;

// The expression of a reference to game variable member i (n0.. n5, flag).
inline std::string ref(int member) { return "REF_PRESET 0\nPUSH_I8 " + std::to_string(member) + "\nREF_MEMBER"; }
inline std::string codeAt(std::int32_t position) { return "PUSH_CODE " + std::to_string(position); }

// A branching command, then G and the end; its first target holds A and
// the end, its second B and the end. `command` writes the command given the
// two targets' positions.
inline Bytes branchingStream(const std::function<void(CodeStream&, std::int32_t, std::int32_t)>& command) {
    std::int32_t first = 0;
    std::int32_t second = 0;
    const auto build = [&] {
        CodeStream s;
        command(s, first, second);
        s.unit('G').unit(26);
        first = s.here();
        s.unit('A').unit(26);
        second = s.here();
        s.unit('B').unit(26);
        return s.bytes;
    };
    build();  // the positions: every target is written at the same length
    return build();
}

class StopRecorder : public tov::DecoderListener {
public:
    void onDecoderStopped(tov::Decoder*, std::int32_t reason) override { reasons.push_back(reason); }
    std::vector<std::int32_t> reasons;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

// Writes the archives and the scenario into dir and opens it.
inline std::unique_ptr<tov::SecReader> openScenario(const velmarin::test::TempDir& dir, const Bytes& code) {
    using velmarin::test::IarRecord;
    using velmarin::test::ResourceDesc;
    using velmarin::test::TypeNode;
    velmarin::test::IarWriter iar;
    IarRecord big = velmarin::test::makeIarBitmap(0x001C, 4, 3, 3, Bytes(36, 9));
    big.offsetX = 5;
    big.offsetY = -2;
    iar.add(big);
    iar.add(velmarin::test::makeIarBitmap(0x001C, 2, 1, 3, Bytes(6, 1)));
    writeFile(dir.file("pics.iar"), iar.build());
    // The header of an archive and nothing after it.
    Bytes damaged = iar.build();
    damaged.resize(16);
    writeFile(dir.file("damaged.iar"), damaged);

    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    const auto image = [](std::string name, std::string file, std::int32_t number) {
        return ResourceDesc{std::move(name), "image", "file-iar", P{{"path", std::move(file)}, {"arc-index", number}}};
    };
    std::vector<std::pair<std::string, TypeNode>> members;
    for (int i = 0; i < 6; ++i) members.emplace_back("n" + std::to_string(i), TypeNode::reference(0));
    members.emplace_back("flag", TypeNode::primitive(0));
    velmarin::test::ScenarioBuilder()
        .codePages(932, 932, 1200)
        .resources({image("bg", "pics.iar", 0), image("sprite", "pics.iar", 1), image("broken", "damaged.iar", 0),
                    image("gone", "gone.iar", 0), {"voice", "audio", "file-war", P{{"path", std::string("v.war")}}},
                    image("cg5", "pics.iar", 5), image("cg6", "pics.iar", 6), image("cg7", "pics.iar", 7)})
        .types({{"i32", TypeNode::primitive(2)},
                {"Game", TypeNode::record(members)},
                {"System", TypeNode::record({{"x", TypeNode::reference(0)}})}})
        .variables(1, 2)
        .code(code)
        .writeTo(dir.file("game.sec5"));
    auto reader = std::make_unique<tov::SecReader>();
    EXPECT_TRUE(reader->open(lumo::text::utf8ToUtf16(dir.file("game.sec5"))));
    return reader;
}

class ResourceCmdWorld {
public:
    explicit ResourceCmdWorld(const Bytes& code) : reader(openScenario(dir, code)) {
        decoder.addExecutor(&resources);
        decoder.addExecutor(&images);
        decoder.addExecutor(&flow);
        decoder.addExecutor(&text);
        decoder.addListener(&stops);
    }

    // Starts the scenario and steps it until it waits or stops.
    void run() {
        decoder.start();
        velmarin::test::drainDecoder(decoder, *timer);
    }
    std::u16string visited() const {
        return text.allText();
    }
    std::int32_t intVariable(int member) const { return target(member).int32Ptr().load(); }
    bool flag() const { return target(kFlag).int8Ptr().load() != 0; }

    velmarin::test::TempDir dir;
    std::unique_ptr<tov::SecReader> reader;
    tov::VariableManager vars{*reader};
    tov::ResourceReadCheckList marks{*reader};
    tov::ResourceCmdExecutor resources{marks};
    tov::ImageResourceCmdExecutor images{*reader};
    tov::DecoderCmdExecutor flow;
    velmarin::test::MockCodeCmdExecutor text{{-1}};
    std::shared_ptr<tov::DecoderTimer> timer = std::make_shared<tov::DecoderTimer>();
    tov::Decoder decoder{&vars, nullptr, reader.get(), timer};
    StopRecorder stops;

private:
    ystvm::RefTarget target(int member) const {
        ystvm::RefTarget t{vars.gameVariables().get(), 0, vars.gameVariables()->type().get()};
        t.selectRecordMember(static_cast<std::uint32_t>(member));
        return t;
    }
};

}  // namespace resourcecmdtest
