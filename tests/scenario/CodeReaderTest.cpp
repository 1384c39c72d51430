#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/decoder/CodeReader.h"
#include "scenario/file/SecOption.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RefTarget.h"
#include "tests/scenario/DecoderFixture.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/VmAssembler.h"

namespace decodertest {
namespace {

Bytes expression(const std::string& source) {
    const Bytes body = velmarin::test::assembleVm(source + "\nHALT");
    Bytes out = {static_cast<std::uint8_t>(body.size()), static_cast<std::uint8_t>(body.size() >> 8)};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

struct Reader {
    explicit Reader(const Bytes& code, std::uint32_t codeTextPage = 932)
        : sec(scenarioWithCode(code, codeTextPage)), reader(nullptr, nullptr, sec.get()) {}
    std::unique_ptr<tov::SecReader> sec;
    tov::CodeReader reader;
};

TEST(CodeReaderUnits, PeekFollowsTheUnitWidthAndEndsBeforeAPartialUnit) {
    struct Case {
        std::uint32_t codePage;
        Bytes code;
        std::int32_t position;
        std::int32_t unit;
    };
    const Case cases[] = {
        {932, {0x41, 0x1B}, 0, 0x41},
        {932, {0x41, 0x1B}, 1, 27},
        {932, {0x41, 0x1B}, 2, 26},
        {932, {0x41}, -1, 26},
        {1200, {0x34, 0x12, 0x56}, 0, 0x1234},
        {1200, {0x34, 0x12, 0x56}, 1, 0x5612},
        {1200, {0x34, 0x12, 0x56}, 2, 26},
        {12000, {1, 2, 3, 4, 5}, 0, 0x04030201},
        {12000, {1, 2, 3, 4, 5}, 1, 0x05040302},
        {12000, {1, 2, 3, 4, 5}, 2, 26},
        {12000, {0xFF, 0xFF, 0xFF, 0xFF}, 0, -1},
    };
    for (const Case& c : cases) {
        Reader r(c.code, c.codePage);
        r.reader.setPosition(c.position);
        EXPECT_EQ(r.reader.peekUnit(), c.unit) << c.codePage << " at " << c.position;
    }
    for (const auto& [page, width] : {std::pair{932u, 1}, {1200u, 2}, {12000u, 4}, {65001u, 1}}) {
        Reader r({}, page);
        r.reader.advanceUnit();
        EXPECT_EQ(r.reader.position(), width) << page;
    }
}

TEST(CodeReaderUnits, TextRunsEndAtFillerEndOrEscape) {
    struct Case {
        std::uint32_t codePage;
        Bytes code;
        std::u16string text;
        std::int32_t after;
    };
    const Case cases[] = {
        {932, {'A', 'B', 27}, u"AB", 2},
        {932, {'A', 'B', 0, 'C'}, u"AB", 2},
        {932, {'A', 'B', 26, 'C'}, u"AB", 2},
        {932, {'A', 'B'}, u"AB", 2},
        {932, {0x93, 0xFA, 0x96, 0x7B, 27}, u"\u65E5\u672C", 4},  // two characters, two bytes each
        {932, {27}, u"", 0},
        {1200, {0xE5, 0x65, 0x2C, 0x67, 27, 0, 'A', 0}, u"\u65E5\u672C", 4},
        {1200, {'A', 0, 'B'}, u"A", 2},  // the last byte is no whole unit
        {12000, {'A', 0, 0, 0, 0x00, 0xF6, 0x01, 0x00, 0, 0, 0, 0}, u"A\U0001F600", 8},
    };
    for (const Case& c : cases) {
        Reader r(c.code, c.codePage);
        EXPECT_EQ(r.reader.readTextRun(), c.text) << c.codePage;
        EXPECT_EQ(r.reader.position(), c.after) << c.codePage;
    }
}

TEST(CodeReaderOperands, SkipOperandsStopsAfterTheEndKey) {
    struct Case {
        Bytes list;
        bool complete;
        std::int32_t after;
    };
    const Case cases[] = {
        {{0xFF, 0xFF}, true, 1},
        {{0x00, 0x00, 0x00, 0xFF}, true, 4},
        {{0x05, 0x02, 0x00, 0xFF, 0xFF, 0xFF}, true, 6},
        {{0x05, 0x03, 0x00, 0xFF, 0xFF}, false, 5},
        {{0x05, 0x01}, false, 2},
        {{}, false, 0},
    };
    for (const Case& c : cases) {
        Reader r(c.list);
        EXPECT_EQ(r.reader.skipOperands(), c.complete);
        EXPECT_EQ(r.reader.position(), c.after);
    }
}

TEST(CodeReaderOperands, OperandKeysAndCommandCodesStayInsideTheCode) {
    Reader r({0x34, 0x12, 0x07});
    std::int32_t code = 0;
    ASSERT_TRUE(r.reader.readCommandCode(code));
    EXPECT_EQ(code, 0x1234);
    EXPECT_FALSE(r.reader.readCommandCode(code));
    EXPECT_EQ(r.reader.position(), 3);
    r.reader.setPosition(2);
    EXPECT_EQ(r.reader.readOperandKey(), 0x07);
    EXPECT_EQ(r.reader.readOperandKey(), tov::kOperandListEnd);
    EXPECT_EQ(r.reader.position(), 3);
}

TEST(CodeReaderOperands, TypedReadersTakeTheTopSlotAndMovePastTheExpression) {
    const std::string sources[] = {"PUSH_F64 2.5", "PUSH_I32 7", "PUSH_I32 0", "PUSH_I32 -1", "PUSH_CODE 1234",
                                   "PUSH_I64 9", "PUSH_F32 1.5", "PUSH_I32 1\nPUSH_I32 2", "INVALID_OPCODE_AHEAD"};
    struct Expected {
        std::int32_t asInt;
        double asDouble;
        bool asBool;
        std::optional<std::uint32_t> asPointer;  // none unless a code position
    };
    constexpr auto none = std::nullopt;
    const Expected expected[] = {
        {0, 2.5, false, none}, {7, 7.0, true, none},  {0, 0.0, false, none}, {-1, -1.0, true, none},
        {0, 0.0, false, 1234}, {0, 9.0, false, none}, {0, 1.5, false, none}, {2, 2.0, true, none},
        {0, 0.0, false, none},
    };
    vmtest::LogCapture log;
    for (std::size_t i = 0; i < std::size(sources); ++i) {
        // A failing expression: an opcode without an instruction.
        const Bytes e = sources[i] == "INVALID_OPCODE_AHEAD" ? Bytes{1, 0, 0x01} : expression(sources[i]);
        Bytes code = {0xAA};
        code.insert(code.end(), e.begin(), e.end());
        code.push_back(0xEE);
        const auto end = static_cast<std::int32_t>(code.size()) - 1;
        Reader r(code);
        std::int32_t next = -5;
        EXPECT_EQ(r.reader.readInt(1, &next), expected[i].asInt) << sources[i];
        EXPECT_EQ(next, end);
        EXPECT_EQ(r.reader.readDouble(1, &next), expected[i].asDouble) << sources[i];
        EXPECT_EQ(r.reader.readBool(1, nullptr), expected[i].asBool) << sources[i];
        EXPECT_EQ(r.reader.readPointer(1, nullptr), expected[i].asPointer) << sources[i];
        EXPECT_EQ(r.reader.readWString(1, nullptr), u"") << sources[i];
        EXPECT_FALSE(r.reader.readObject(1, nullptr)) << sources[i];
        EXPECT_TRUE(r.reader.readValueRef(1, nullptr).isNull()) << sources[i];
        // The forms without a position read at the reader's and move it.
        r.reader.setPosition(1);
        r.reader.evaluateDiscard();
        EXPECT_EQ(r.reader.position(), end);
    }
    EXPECT_NE(log.take().find("Failed to evaluate expression"), std::string::npos);
}

TEST(CodeReaderOperands, ExpressionsCutOffByTheEndOfTheCodeEndThere) {
    const vmtest::LogCapture log;
    const Bytes cases[] = {{}, {5}, {9, 0, 0x15, 7, 0, 0, 0}, {2, 0}};
    for (const Bytes& code : cases) {
        Reader r(code);
        std::int32_t next = -5;
        EXPECT_EQ(r.reader.readInt(0, &next), 0);
        EXPECT_EQ(next, static_cast<std::int32_t>(code.size()));
        EXPECT_EQ(r.reader.readInt(-3, &next), 0);
        EXPECT_EQ(next, static_cast<std::int32_t>(code.size()));
    }
}

TEST(CodeReaderReturns, PushesKeepTheNewest64) {
    Reader r({});
    for (std::int32_t i = 1; i <= 65; ++i) r.reader.pushReturn(i);
    ASSERT_EQ(r.reader.returnStack().size(), 64u);
    EXPECT_EQ(r.reader.returnStack().front(), 2);
    EXPECT_EQ(r.reader.returnStack().back(), 65);

    r.reader.setPosition(300);
    r.reader.pushReturnAndJump(40);
    EXPECT_EQ(r.reader.position(), 40);
    EXPECT_EQ(r.reader.returnStack().back(), 300);
    EXPECT_EQ(r.reader.returnStack().front(), 3);
    EXPECT_TRUE(r.reader.reset());
    EXPECT_EQ(r.reader.position(), 0);
    EXPECT_TRUE(r.reader.returnStack().empty());
}

// "CoRd", a raw code pointer for the position, the count, raw pointers.
Bytes record(const char* tag, std::int32_t position, std::uint32_t count) {
    lumo::io::ByteArrayOutputStream out;
    out.write(tag, 4);
    out.write(0);
    lumo::io::writeInt32(out, position);
    lumo::io::writeUInt32(out, count);
    for (std::uint32_t i = 0; i < count; ++i) {
        out.write(0);
        lumo::io::writeInt32(out, static_cast<std::int32_t>(i));
    }
    return Bytes(out.data(), out.data() + out.size());
}

TEST(CodeReaderRecord, RoundTripAndRefusals) {
    Reader r(Bytes(200, 'A'));
    r.reader.setPosition(123);
    r.reader.pushReturn(7);
    r.reader.pushReturn(150);
    lumo::io::ByteArrayOutputStream out;
    r.reader.save(out);
    ASSERT_GE(out.size(), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.data()), 4), "CoRd");

    Reader back(Bytes(200, 'A'));
    lumo::io::MemoryInputStream in(out.data(), out.data() + out.size());
    ASSERT_TRUE(back.reader.load(in));
    EXPECT_EQ(back.reader.position(), 123);
    EXPECT_EQ(back.reader.returnStack(), (std::vector<std::int32_t>{7, 150}));
    EXPECT_EQ(in.remaining(), 0u);

    const auto load = [](const Bytes& bytes) {
        Reader fresh(Bytes(200, 'A'));
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        const bool ok = fresh.reader.load(in);
        return std::make_pair(ok, fresh.reader.returnStack().size());
    };
    EXPECT_EQ(load(record("CoRd", 5, 64)), std::make_pair(true, std::size_t{64}));
    EXPECT_FALSE(load(record("CoRd", 5, 65)).first);
    EXPECT_FALSE(load(record("CoRx", 5, 0)).first);
    Bytes cut = record("CoRd", 5, 3);
    cut.resize(cut.size() - 2);
    EXPECT_THROW(load(cut), lumo::io::IOFormatException);
    EXPECT_THROW(load(Bytes{'C', 'o'}), lumo::io::IOFormatException);
}

// Operands that reach the scenario's variables, frames and natives.
class CodeReaderVariables : public ::testing::Test {
protected:
    void SetUp() override {
        using velmarin::test::TypeNode;
        velmarin::test::ScenarioBuilder builder;
        builder.codePages(932, 932, 1200)
            .types({{"i32", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"n", TypeNode::reference(0)}, {"m", TypeNode::reference(0)}})},
                    {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})},
                    {"Frame", TypeNode::record({{"v", TypeNode::reference(0)}})}})
            .variables(1, 2);
        Bytes code;
        for (const char* source : {"REF_PRESET 0\nPUSH_I8 1\nREF_MEMBER", "CALL_NATIVE 3, 0", "CALL_NATIVE 3, 1"}) {
            starts_.push_back(static_cast<std::int32_t>(code.size()));
            const Bytes e = expression(source);
            code.insert(code.end(), e.begin(), e.end());
        }
        builder.code(code);
        sec_ = velmarin::test::scenarioInMemory(builder.build());
        vars_ = std::make_unique<tov::VariableManager>(*sec_);
        natives_.registerFunction(1, 0, 0, {}, [this](ystvm::ExecutionContext& ctx) {
            const ystvm::ObjectPtr text = vars_->newString(u"A\u3042");
            ctx.pushObject(text.get());
        });
        natives_.registerFunction(2, 0, 0, {}, [this](ystvm::ExecutionContext&) {
            frameSeen_.push_back(vars_->currentFrame() ? vars_->currentFrame()->id : 0);
        });
        auto imports = std::make_shared<tov::SecOptionTuple>();
        for (std::uint32_t first : {1u, 2u})
            imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(first, 0, 0, {})));
        ASSERT_TRUE(natives_.bindImportFunctions(imports));
        reader_ = std::make_unique<tov::CodeReader>(vars_.get(), &natives_, sec_.get());
    }

    std::vector<std::int32_t> starts_;
    std::unique_ptr<tov::SecReader> sec_;
    std::unique_ptr<tov::VariableManager> vars_;
    tov::NativeFunctionManager natives_;
    std::unique_ptr<tov::CodeReader> reader_;
    std::vector<std::uint64_t> frameSeen_;
};

TEST_F(CodeReaderVariables, ValueRefsAreRegisteredWithTheVariables) {
    const std::uint32_t before = vars_->liveReferenceCount();
    reader_->setPosition(starts_[0]);
    const ystvm::ValueRef ref = reader_->readVariableRef();
    EXPECT_EQ(reader_->position(), starts_[1]);
    ASSERT_FALSE(ref.isNull());
    EXPECT_EQ(vars_->liveReferenceCount(), before + 1);
    tov::setIntValue(ref, 41);
    ystvm::RefTarget m{vars_->gameVariables().get(), 0, vars_->gameVariables()->type().get()};
    m.selectRecordMember(1);
    EXPECT_EQ(m.int32Ptr().load(), 41);
}

TEST_F(CodeReaderVariables, StringsAndObjectsComeFromObjectResults) {
    EXPECT_EQ(reader_->readWString(starts_[1], nullptr), u"A\u3042");
    // The narrow form keeps the low byte of each 16-bit unit.
    EXPECT_EQ(reader_->readString(starts_[1], nullptr), "A\x42");
    const ystvm::ObjectPtr object = reader_->readObject(starts_[1], nullptr);
    ASSERT_TRUE(object);
    EXPECT_EQ(object->refCount(), 1u);
}

TEST_F(CodeReaderVariables, EvaluateInFrameSelectsTheFrameThenTheInnermost) {
    EXPECT_EQ(reader_->currentFrameId(), 0u);
    reader_->evaluateInFrame(std::nullopt, starts_[2]);
    const std::uint64_t outer = vars_->enterFrame(3).id;
    const std::uint64_t inner = vars_->enterFrame(3).id;
    EXPECT_EQ(reader_->currentFrameId(), inner);
    reader_->evaluateInFrame(outer, starts_[2]);
    EXPECT_EQ(reader_->currentFrameId(), inner);
    reader_->evaluateInFrame(std::nullopt, starts_[2]);
    reader_->evaluateInFrame(999, starts_[2]);
    EXPECT_EQ(frameSeen_, (std::vector<std::uint64_t>{0, outer, inner, 0}));
    EXPECT_EQ(reader_->currentFrameId(), inner);
}

}  // namespace
}  // namespace decodertest
