// Writes the sample scenario bundled with the game program, with the sound it
// plays in a folder beside it: the scenario plays a short tune on channel 0,
// waits for its end and ends. Usage: make_sample [--end-only | --endless] <output>.
// The two options write the scenarios the program's own checks run, with the
// same options: one that ends at once, one that waits on a sound that loops
// for ever and so runs until the window is closed.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/RiffWriter.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/VmAssembler.h"
#include "tests/support/WarWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::OptionNode;
using velmarin::test::ResourceDesc;

constexpr std::uint32_t kCodePage = 932;
constexpr char kAudioFolder[] = "sample_sounds";
constexpr char kTuneFile[] = "tune.wav";
constexpr char kLoopFile[] = "loop.war";

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;

// The audio commands used here and their operand keys.
constexpr std::uint16_t kPlay = 0x110;
constexpr std::uint16_t kWait = 0x116;
constexpr std::uint8_t kKeyChannel = 0;
constexpr std::uint8_t kKeyResource = 2;
constexpr std::uint8_t kEnd = 26;

class CodeWriter {
public:
    CodeWriter& command(std::uint16_t number) {
        code.insert(code.end(), {27, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
        return *this;
    }
    CodeWriter& operand(std::uint8_t key, const std::string& source) {
        const Bytes body = velmarin::test::assembleVm(source + "\nHALT");
        code.push_back(key);
        code.push_back(static_cast<std::uint8_t>(body.size()));
        code.push_back(static_cast<std::uint8_t>(body.size() >> 8));
        code.insert(code.end(), body.begin(), body.end());
        return *this;
    }
    CodeWriter& endOperands() {
        code.push_back(0xFF);
        return *this;
    }
    CodeWriter& unit(std::uint8_t u) {
        code.push_back(u);
        return *this;
    }

    Bytes code;
};

// Plays resource 0 on channel 0, waits until it has ended, ends.
Bytes playAndWaitCode() {
    CodeWriter w;
    w.command(kPlay).operand(kKeyChannel, "PUSH_I32 0").operand(kKeyResource, "PUSH_I32 0").endOperands();
    w.command(kWait).operand(kKeyChannel, "PUSH_I32 0").endOperands();
    return w.unit(kEnd).code;
}

// 16-bit stereo frames of a sine, with 5 ms ramps at both ends.
void appendNote(Bytes& out, double frequency, double seconds, double amplitude) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t ramp = kRate / 200;
    for (std::uint32_t i = 0; i < frames; ++i) {
        double gain = amplitude;
        if (i < ramp) gain *= static_cast<double>(i) / ramp;
        if (frames - i < ramp) gain *= static_cast<double>(frames - i) / ramp;
        const auto sample = static_cast<std::int16_t>(std::lround(32767.0 * gain * std::sin(6.283185307179586 * frequency * i / kRate)));
        for (std::uint16_t c = 0; c < kChannels; ++c) {
            out.push_back(static_cast<std::uint8_t>(sample));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
}

// C, E, G, then the C above: 0.8 seconds.
Bytes tuneFrames() {
    Bytes frames;
    for (const double frequency : {523.25, 659.25, 783.99, 1046.5}) appendNote(frames, frequency, 0.2, 0.3);
    return frames;
}

Bytes formatBlock() {
    return velmarin::test::formatBlock(1, kChannels, kRate, 16, static_cast<std::uint16_t>(kChannels * 2));
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The tune as a WAVE file, and an archive holding a short note that loops for ever.
void writeSounds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    writeFile(folder / kTuneFile, velmarin::test::riffFile({{"fmt ", formatBlock()}, {"data", tuneFrames()}}));
    Bytes note;
    appendNote(note, 440.0, 0.25, 0.2);
    velmarin::test::WarWriter archive;
    velmarin::test::WarWriter::Entry entry;
    entry.type = 0;
    entry.data = velmarin::test::WarWriter::waveData(formatBlock(), note);
    entry.loopCount = -1;
    archive.add(entry);
    writeFile(folder / kLoopFile, archive.buildWar());
}

OptionNode options() {
    return OptionNode::map({
        {"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")},
        {"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)},
        {"Title", OptionNode::text(u"Velmarin Trial")},
        {"Registry", OptionNode::map({{"Manufacturer", OptionNode::text(u"Velmarin")},
                                      {"Application", OptionNode::text(u"Trial")}})},
        {"MainWindow",
         OptionNode::map({{"ClientWidth", OptionNode::integer(640)}, {"ClientHeight", OptionNode::integer(480)}})},
        {"AudioPath", OptionNode::text(u"sample_sounds")},
    });
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if ((argc != 2 && argc != 3) || (argc == 3 && mode != "--end-only" && mode != "--endless")) {
        std::fprintf(stderr, "usage: %s [--end-only | --endless] <output .sec5>\n", argv[0]);
        return 2;
    }
    try {
        using velmarin::test::TypeNode;
        using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
        const std::filesystem::path output = argv[argc - 1];
        writeSounds(output.parent_path().empty() ? std::filesystem::path(kAudioFolder)
                                                 : output.parent_path() / kAudioFolder);
        ResourceDesc sound{"tune", "audio", "file-wav", P{{"path", std::string(kTuneFile)}}};
        if (mode == "--endless")
            sound = {"loop", "audio", "file-war", P{{"path", std::string(kLoopFile)}, {"arc-index", 0}}};
        velmarin::test::ScenarioBuilder()
            .codePages(kCodePage, kCodePage, 1200)
            .options(options())
            .resources({sound})
            .types({{"i32", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"line", TypeNode::reference(0)}})},
                    {"System", TypeNode::record({{"runs", TypeNode::reference(0)}})}})
            .variables(1, 2)
            .code(mode == "--end-only" ? Bytes{kEnd} : playAndWaitCode())
            .writeTo(output.string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
