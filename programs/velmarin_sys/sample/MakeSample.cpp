// Writes the sample scenario bundled with the game program: a few lines of
// text, the decoder's run mode, a call into a subroutine and back, then the
// end of the scenario. Usage: make_sample [--end-only | --endless] <output>.
// The two options write the scenarios the program's own checks run: one that
// ends at once, one that calls itself for ever and so runs until the window
// is closed.

#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/text/TextEncoding.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/VmAssembler.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kCodePage = 932;

// The code stream, written in one pass; positions of later parts are known
// from a first pass of the same writer.
class CodeWriter {
public:
    void text(const std::u16string& line) {
        const std::string bytes = lumo::text::encodeFromWString(line.data(), line.data() + line.size(), kCodePage);
        code.insert(code.end(), bytes.begin(), bytes.end());
    }
    void command(std::uint16_t number) {
        code.insert(code.end(), {27, static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
    }
    void operand(std::uint8_t key, const std::string& source) {
        const Bytes body = velmarin::test::assembleVm(source + "\nHALT");
        code.push_back(key);
        code.push_back(static_cast<std::uint8_t>(body.size()));
        code.push_back(static_cast<std::uint8_t>(body.size() >> 8));
        code.insert(code.end(), body.begin(), body.end());
    }
    void endOperands() { code.push_back(0xFF); }
    void unit(std::uint8_t u) { code.push_back(u); }
    std::uint32_t here() const { return static_cast<std::uint32_t>(code.size()); }

    Bytes code;
};

// The decoder's own commands.
constexpr std::uint16_t kCall = 0x03;
constexpr std::uint16_t kReturn = 0x04;
constexpr std::uint16_t kRunMode = 0x07;

Bytes sampleCode(std::uint32_t subroutine, std::uint32_t* subroutineAt) {
    CodeWriter w;
    w.command(kRunMode);
    w.operand(0, "PUSH_I32 1");
    w.operand(1, "PUSH_I32 100");
    w.endOperands();
    w.text(u"\u30F4\u30A7\u30EB\u30DE\u30EA\u30F3\u306E\u30B5\u30F3\u30D7\u30EB\u3067\u3059\u3002");
    w.unit(0);
    w.command(kCall);
    w.operand(1, "PUSH_CODE " + std::to_string(subroutine));
    w.endOperands();
    w.text(u"The subroutine has returned.");
    w.unit(26);
    *subroutineAt = w.here();
    w.text(u"A line inside the subroutine.");
    w.command(kReturn);
    w.endOperands();
    w.unit(26);
    return w.code;
}

}  // namespace

Bytes endlessCode() {
    CodeWriter w;
    w.command(kCall);
    w.operand(1, "PUSH_CODE 0");
    w.endOperands();
    return w.code;
}

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if ((argc != 2 && argc != 3) || (argc == 3 && mode != "--end-only" && mode != "--endless")) {
        std::fprintf(stderr, "usage: %s [--end-only | --endless] <output .sec5>\n", argv[0]);
        return 2;
    }
    try {
        using velmarin::test::TypeNode;
        Bytes code;
        if (mode == "--end-only") {
            code = {26};
        } else if (mode == "--endless") {
            code = endlessCode();
        } else {
            std::uint32_t subroutine = 0;
            sampleCode(0, &subroutine);
            std::uint32_t check = 0;
            code = sampleCode(subroutine, &check);
        }
        velmarin::test::ScenarioBuilder()
            .codePages(kCodePage, kCodePage, 1200)
            .types({{"i32", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"line", TypeNode::reference(0)}})},
                    {"System", TypeNode::record({{"runs", TypeNode::reference(0)}})}})
            .variables(1, 2)
            .code(code)
            .writeTo(argv[argc - 1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
