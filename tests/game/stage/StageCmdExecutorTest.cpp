// The stage commands stepped through the decoder over a scenario with three
// picture resources, a string array of actor names and result variables.

#include "game/stage/StageCmdExecutor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "scenario/vars/VariableManager.h"
#include "scenario/vm/VMException.h"
#include "tests/game/stage/StagePlacementFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace velmarin::test {
namespace {

using tov5stage::StageCmdExecutor;
using Point = lumo::imagecompo::Point;

// Game variable members.
enum : int { kN, kX, kY, kW, kH, kFound, kHas, kText, kNames };
// Must equal the element count of the "names" array type below. run fills each element i with "n"
// plus the digit i, which stays one character only while this is at most 10.
constexpr std::uint32_t kNameCount = 6;

// Strings the scenario pushes with CALL_NATIVE 3, index.
enum : int { kStrA, kStrB, kStrPattern, kStrBadPattern, kStrEmpty, kStrDefault };
// Indexed by the enum above, so the two must keep the same order; str(index) pushes the string at
// that index.
const std::vector<std::u16string> kStrings = {u"A", u"B", u"chara_a.*", u"chara_(", u"", u"Narrator"};

// Assembly text that pushes kStrings[index] as an operand value.
std::string str(int index) { return "CALL_NATIVE 3, " + std::to_string(index); }
// Reference to a member of the game variable; member numbers follow the enum kN to kNames.
std::string var(int member) { return gameVariableRef(member); }
// A boolean operand: 1 when on, zero when off.
std::string flag(bool on) { return on ? "PUSH_I8 1" : "PUSH_ZERO"; }

// Builds an in-memory scenario around `code`. The Game record's member order must match the
// kN..kNames enum, because var() and intVar() address members by those numbers. Members n, x, y, w
// and h refer to type 0 (i32), and names refers to type 1 (the array of kNameCount elements).
std::unique_ptr<tov::SecReader> stageScenario(const std::vector<std::uint8_t>& code) {
    ScenarioBuilder builder;
    builder.codePages(932, 932, 1200)
        .resources({{"chara_a01", "image", "file-sgf", {}},
                    {"xchara_a01", "image", "file-sgf", {}},
                    {"bg01", "image", "file-sgf", {}}})
        .types({{"i32", TypeNode::primitive(2)},
                {"names", TypeNode::array(TypeNode::primitive(6), kNameCount)},
                {"Game", TypeNode::record({{"n", TypeNode::reference(0)},
                                           {"x", TypeNode::reference(0)},
                                           {"y", TypeNode::reference(0)},
                                           {"w", TypeNode::reference(0)},
                                           {"h", TypeNode::reference(0)},
                                           {"found", TypeNode::primitive(0)},
                                           {"has", TypeNode::primitive(0)},
                                           {"text", TypeNode::primitive(6)},
                                           {"names", TypeNode::reference(1)}})},
                {"System", TypeNode::record({{"seen", TypeNode::reference(0)}})}})
        .variables(2, 3)
        .code(code);
    return scenarioInMemory(builder.build());
}

class StageCmdExecutorTest : public StagePlacementFixture {
public:
    // The world over the code (ended by unit 26), its stage and executor;
    // `before` runs on the stage before the code does.
    void run(CodeStream code, const std::function<void(tov5stage::Stage&)>& before = {}) {
        // `code` is taken by value, so the closing unit is added to this copy only.
        code.unit(26);
        // A fresh world is built on every run, so each table case starts from new variables and a
        // new stage.
        world_ = std::make_unique<ExecutorWorld>(stageScenario(code.bytes), kStrings);
        makeStage(world_->reader.get());
        // The executor is made after makeStage, because it is given the stage_ that call just
        // replaced.
        executor_ = std::make_unique<StageCmdExecutor>(stage_, *world_->variables);
        // Names are written before `before` and before the code runs, so every case sees "n0" to
        // "n5" in elements 0 to 5.
        for (std::uint32_t i = 0; i < kNameCount; ++i)
            world_->variables->setStringValue(nameRef(i), u"n" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        // Runs after the names are set and before any scenario code, so stage state set here is
        // what the commands find.
        if (before) before(*stage_);
        // The decoder runs the code with this executor as its only one.
        world_->run({executor_.get()});
    }
    // Reference to element i of the game variable's names array.
    ystvm::ValueRef nameRef(std::uint32_t i) const {
        ystvm::RefTarget target = world_->variable(kNames);
        target.selectArrayElement(i);
        return ystvm::ValueRef(target);
    }
    // Reads an int32 member; the bool reader below treats any nonzero byte as true.
    std::int32_t intVar(int member) const { return world_->variable(member).int32Ptr().load(); }
    bool boolVar(int member) const { return world_->variable(member).int8Ptr().load() != 0; }
    std::u16string text() const { return world_->variables->getStringValue(ystvm::ValueRef(world_->variable(kText))); }
    // True when the decoder stopped because of a fault rather than reaching the end of the code.
    bool faulted() const { return world_->decoder->stoppedByFault(); }

    std::unique_ptr<ExecutorWorld> world_;
    std::unique_ptr<StageCmdExecutor> executor_;
};

TEST_F(StageCmdExecutorTest, CommandsActOnTheStage) {
    struct Case {
        const char* what;
        std::function<void(CodeStream&)> code;
        std::function<void(tov5stage::Stage&)> before;
        std::function<void(StageCmdExecutorTest&, tov5stage::Stage&)> check;
    };
    const Case cases[] = {
        {"0x280 binds a name to a layer id, the last value counting",
         [](CodeStream& c) {
             // Key 1 is given twice, 7 then 40, and the map ends with A → 40. The second command
             // has no key 1 and adds nothing for B.
             c.command(0x280).operand(0, str(kStrA)).intOperand(1, 7).intOperand(1, 40).end();
             c.command(0x280).operand(0, str(kStrB)).end();  // no id: nothing
         },
         {},
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             EXPECT_EQ(s.staticInfo()->idMap(), (tov5stage::StaticStageInfo::IdMap{{u"A", 40}}));
         }},
        {"0x281 makes an actor once; an empty name makes none",
         [](CodeStream& c) {
             // `before` already made A with offsetX 3. The offset survives, so this command reuses
             // the existing actor. The empty name in the next command creates nothing, which
             // leaves one actor.
             c.command(0x281).operand(0, str(kStrA)).end();
             c.command(0x281).operand(0, str(kStrEmpty)).end();
         },
         [](tov5stage::Stage& s) { s.findOrCreateActor(u"A")->offsetX = 3; },
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             ASSERT_EQ(s.actors().size(), 1u);
             EXPECT_EQ(s.findActor(u"A")->offsetX, 3);
         }},
        {"0x282 writes every attribute",
         [](CodeStream& c) {
             // As checked below: keys 1 and 2 set the position, 3 and 4 are flags stored as 1 and
             // 0, 5 and 6 set the offsets, and 7 and 8 set the box anchors.
             c.command(0x282).operand(0, str(kStrA)).intOperand(1, 11).intOperand(2, 12).operand(3, flag(true))
                 .operand(4, flag(false)).intOperand(5, -5).intOperand(6, 6).intOperand(7, 0).intOperand(8, 2).end();
         },
         {},
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             const auto a = s.findActor(u"A");
             ASSERT_TRUE(a);
             EXPECT_EQ(a->position, (Point{11, 12}));
             EXPECT_EQ(a->clampPreference, 1);
             EXPECT_EQ(a->avoidPreference, 0);
             EXPECT_EQ(a->offsetX, -5);
             EXPECT_EQ(a->offsetY, 6);
             EXPECT_EQ(a->boxAnchorX, 0);
             EXPECT_EQ(a->boxAnchorY, 2);
         }},
        {"0x282 with keys 0 and 1 only returns the rest to the defaults",
         [](CodeStream& c) { c.command(0x282).operand(0, str(kStrA)).intOperand(1, 11).end(); },
         [](tov5stage::Stage& s) {
             auto& a = *s.findOrCreateActor(u"A");
             a.position = Point{1, 2};
             a.clampPreference = a.avoidPreference = 1;
             a.offsetX = a.offsetY = 9;
             a.boxAnchorX = a.boxAnchorY = 0;
             a.layerId = 33;
         },
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             const auto a = s.findActor(u"A");
             // Keys not given go back to their defaults: no position, preferences -1, offsets 0,
             // anchors -1. layerId keeps its value of 33.
             EXPECT_FALSE(a->position);
             EXPECT_EQ(a->clampPreference, -1);
             EXPECT_EQ(a->avoidPreference, -1);
             EXPECT_EQ(a->offsetX, 0);
             EXPECT_EQ(a->offsetY, 0);
             EXPECT_EQ(a->boxAnchorX, -1);
             EXPECT_EQ(a->boxAnchorY, -1);
             EXPECT_EQ(a->layerId, 33);  // not an attribute of 0x282
         }},
        {"0x283 sets, chooses and clears a layer",
         [](CodeStream& c) {
             // A receives its explicit id 35. B has no key 1 but does have key 2 set true, and
             // ends up with 30.
             c.command(0x283).operand(0, str(kStrA)).intOperand(1, 35).end();
             c.command(0x283).operand(0, str(kStrB)).operand(2, flag(true)).end();
         },
         {},
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             EXPECT_EQ(s.findActor(u"A")->layerId, 35);
             EXPECT_EQ(s.findActor(u"B")->layerId, 30);
         }},
        {"0x283 without an id and without auto clears the id",
         [](CodeStream& c) { c.command(0x283).operand(0, str(kStrA)).operand(2, flag(false)).end(); },
         [](tov5stage::Stage& s) { s.findOrCreateActor(u"A")->layerId = 35; },
         [](StageCmdExecutorTest&, tov5stage::Stage& s) { EXPECT_FALSE(s.findActor(u"A")->layerId); }},
        {"0x284 with key 1 false and no key 0 changes nothing; key 0 removes one",
         [](CodeStream& c) {
             // With key 1 false and no key 0, both actors stay. The second command's key 0 removes
             // only B.
             c.command(0x284).operand(1, flag(false)).end();
             c.command(0x284).operand(0, str(kStrB)).end();
         },
         [](tov5stage::Stage& s) {
             s.findOrCreateActor(u"A");
             s.findOrCreateActor(u"B");
         },
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             EXPECT_TRUE(s.findActor(u"A"));
             EXPECT_FALSE(s.findActor(u"B"));
         }},
        {"0x284 key 1 true removes every actor",
         [](CodeStream& c) { c.command(0x284).operand(1, flag(true)).end(); },
         [](tov5stage::Stage& s) {
             s.findOrCreateActor(u"A");
             s.findOrCreateActor(u"B");
         },
         [](StageCmdExecutorTest&, tov5stage::Stage& s) { EXPECT_TRUE(s.actors().empty()); }},
        {"0x285 finds by the picture alone",
         [](CodeStream& c) {
             // Key 0 names B, whose layer is 42, yet the result is A's 41. The actor is therefore
             // found through the "chara_a.*" pattern mapped to A, not through the name in key 0.
             c.command(0x285).operand(0, str(kStrB)).operand(1, flag(false)).intOperand(2, 0)
                 .operand(4, var(kFound)).operand(5, var(kHas)).operand(6, var(kN)).end();
         },
         [](tov5stage::Stage& s) {
             s.staticInfo()->addNamePattern("chara_a.*", u"A");
             s.findOrCreateActor(u"A")->layerId = 41;
             s.findOrCreateActor(u"B")->layerId = 42;
         },
         [](StageCmdExecutorTest& t, tov5stage::Stage&) {
             EXPECT_TRUE(t.boolVar(kFound));
             EXPECT_TRUE(t.boolVar(kHas));
             EXPECT_EQ(t.intVar(kN), 41);
         }},
        {"0x285 searching neither way finds nothing",
         [](CodeStream& c) {
             // With keys 1 and 3 both false, both flags come back false and N is set to -1.
             c.command(0x285).operand(0, str(kStrA)).operand(1, flag(false)).intOperand(2, 0)
                 .operand(3, flag(false)).operand(4, var(kFound)).operand(5, var(kHas)).operand(6, var(kN)).end();
         },
         [](tov5stage::Stage& s) {
             s.staticInfo()->addNamePattern("chara_a.*", u"A");
             s.findOrCreateActor(u"A")->layerId = 41;
         },
         [](StageCmdExecutorTest& t, tov5stage::Stage&) {
             EXPECT_FALSE(t.boolVar(kFound));
             EXPECT_FALSE(t.boolVar(kHas));
             EXPECT_EQ(t.intVar(kN), -1);
         }},
        {"0x286 and 0x287: the whole resource name must match",
         [](CodeStream& c) {
             // Indices 0 and 1 select the first two resources, "chara_a01" and "xchara_a01". Only
             // the first matches "chara_a.*" as a whole name, so found is true and has is false.
             c.command(0x286).operand(0, str(kStrPattern)).operand(1, str(kStrA)).end();
             c.command(0x287).intOperand(0, 0).operand(1, var(kText)).operand(2, var(kFound)).end();
             c.command(0x287).intOperand(0, 1).operand(2, var(kHas)).end();
         },
         [](tov5stage::Stage&) {},
         [](StageCmdExecutorTest& t, tov5stage::Stage&) {
             EXPECT_EQ(t.text(), u"A");
             EXPECT_TRUE(t.boolVar(kFound));
             EXPECT_FALSE(t.boolVar(kHas));
         }},
        {"0x288 declares as many rows as its shortest key, sorted by scale",
         [](CodeStream& c) {
             // Key 3 holds three scales (1.0, 0.5, 2.0), while keys 4 to 7 each hold two values
             // (key and key × 10). Only two rows are made, so scale 2.0 is dropped. Sorting puts
             // 0.5 with the second values (40, 50, 60, 70) and 1.0 with the first (4, 5, 6, 7).
             c.command(0x288).operand(0, str(kStrPattern)).intOperand(1, 5).intOperand(2, 6)
                 .doubleOperand(3, 1.0).doubleOperand(3, 0.5).doubleOperand(3, 2.0);
             for (std::uint8_t key = 4; key <= 7; ++key) c.intOperand(key, key).intOperand(key, key * 10);
             c.end();
             // An empty pattern string adds no image info.
             c.command(0x288).operand(0, str(kStrEmpty)).doubleOperand(3, 1.0).end();  // no pattern: nothing
         },
         {},
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             const auto& infos = s.staticInfo()->imageInfos();
             ASSERT_EQ(infos.size(), 1u);
             EXPECT_EQ(infos[0].pattern(), "chara_a.*");
             EXPECT_EQ(infos[0].anchor(), (Point{5, 6}));
             EXPECT_EQ(infos[0].rows(), (std::vector<tov5stage::ActorImageRow>{{0.5, 40, 50, 60, 70},
                                                                                {1.0, 4, 5, 6, 7}}));
         }},
        {"0x28A sets the defaults given; 0x28B and 0x28C answer for an actor",
         [](CodeStream& c) {
             // Key 0 sets the default name and key 2 sets the default y to 90. Without key 1, the
             // default x is checked as kStageWidth / 2, which is 320.
             c.command(0x28A).operand(0, str(kStrDefault)).intOperand(2, 90).end();
             // A has no position, so the default point plus A's offsets is returned: 320 + 3 and
             // 90 + 4 = 94.
             c.command(0x28B).operand(0, str(kStrA)).operand(1, var(kX)).operand(2, var(kY)).end();
             c.command(0x28C).operand(0, str(kStrA)).operand(1, var(kN)).operand(3, var(kW)).operand(4, var(kH)).end();
         },
         [](tov5stage::Stage& s) {
             auto& a = *s.findOrCreateActor(u"A");
             a.offsetX = 3;
             a.offsetY = 4;
         },
         [](StageCmdExecutorTest& t, tov5stage::Stage& s) {
             EXPECT_EQ(s.staticInfo()->defaultName(), u"Narrator");
             EXPECT_EQ(s.staticInfo()->defaultPoint(), (Point{kStageWidth / 2, 90}));
             // No position: the default point plus the offsets.
             EXPECT_EQ(t.intVar(kX), kStageWidth / 2 + 3);
             EXPECT_EQ(t.intVar(kY), 94);
             EXPECT_EQ(t.intVar(kN), 0);
             EXPECT_EQ(t.intVar(kW), 0);
             EXPECT_EQ(t.intVar(kH), 0);
         }},
        {"0x28D resets the static information and skips its operands",
         [](CodeStream& c) { c.command(0x28D).operand(0, "PUSH_I32 1\nPUSH_I32 0\nDIV_I32").end(); },
         [](tov5stage::Stage& s) {
             // Fills the id map and the default name, so that the reset done by 0x28D is visible
             // in the checks.
             s.staticInfo()->setLayerId(u"A", 3);
             s.staticInfo()->setDefaultName(u"X");
         },
         [](StageCmdExecutorTest&, tov5stage::Stage& s) {
             EXPECT_TRUE(s.staticInfo()->idMap().empty());
             EXPECT_EQ(s.staticInfo()->defaultName(), tov5stage::StaticStageInfo::kInitialDefaultName);
         }},
    };
    // SCOPED_TRACE labels any failure with the case's description. Each case builds its own code
    // and world.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeStream code;
        c.code(code);
        run(code, c.before);
        EXPECT_FALSE(faulted());
        c.check(*this, *stage_);
    }
}

TEST_F(StageCmdExecutorTest, AnInvalidPatternIsLoggedAndIgnored) {
    const auto log = captureLog(u"StageCmdTest", 2);
    CodeStream code;
    // The bad pattern reaches both 0x286 and 0x288, and each logs one line and adds nothing. The
    // later 0x281 still runs, shown by B existing.
    code.command(0x286).operand(0, str(kStrBadPattern)).operand(1, str(kStrA)).end();
    code.command(0x288).operand(0, str(kStrBadPattern)).doubleOperand(3, 1).end();
    code.command(0x281).operand(0, str(kStrB)).end();
    run(code);
    EXPECT_FALSE(faulted());
    EXPECT_TRUE(stage_->staticInfo()->namePatterns().empty());
    EXPECT_TRUE(stage_->staticInfo()->imageInfos().empty());
    EXPECT_TRUE(stage_->findActor(u"B"));  // the scenario went on
    EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(StageCmdExecutorTest, PlacementNamesComeFromTheArray) {
    // Empty code: this run only builds the world and fills the names n0 to n5.
    run({});
    struct Case {
        std::int32_t speakerStart, speakerCount, othersStart, othersCount;
        std::vector<std::u16string> speakers, others;
    };
    // Each range is start plus count. Elements in the speaker range are left out of the others.
    // For example, speakers 1 and 2 taken from others 0 to 3 leave n0 and n3. Counts of zero or
    // below give no names.
    const Case cases[] = {
        // Speakers 1 to 2, others 0 to 3: elements 0 and 3.
        {1, 2, 0, 4, {u"n1", u"n2"}, {u"n0", u"n3"}},
        {0, 0, 0, 3, {}, {u"n0", u"n1", u"n2"}},
        {4, 2, 0, 0, {u"n4", u"n5"}, {}},
        // An others range that starts later leaves out the speakers' elements all the same.
        {2, 1, 1, 3, {u"n2"}, {u"n1", u"n3"}},
        {0, -5, 0, -1, {}, {}},
    };
    const ystvm::ValueRef names(world_->variable(kNames));
    for (const Case& c : cases) {
        std::vector<std::u16string> speakers, others;
        // Fills `speakers` and `others` from the string array behind `names`, following the two
        // index ranges.
        StageCmdExecutor::readPlacementNames(*world_->variables, names, c.speakerStart, c.speakerCount,
                                             c.othersStart, c.othersCount, speakers, others);
        EXPECT_EQ(speakers, c.speakers) << c.speakerStart << " " << c.othersStart;
        EXPECT_EQ(others, c.others) << c.speakerStart << " " << c.othersStart;
    }
    std::vector<std::u16string> speakers, others;
    // No variable: no names.
    StageCmdExecutor::readPlacementNames(*world_->variables, ystvm::ValueRef(), 0, 3, 0, 3, speakers, others);
    // An empty ValueRef gives empty lists and throws nothing.
    EXPECT_TRUE(speakers.empty() && others.empty());
    // Returns the VMException message, or an empty string if nothing was thrown.
    const auto thrown = [&](std::int32_t start, std::int32_t count, const ystvm::ValueRef& ref) {
        try {
            StageCmdExecutor::readPlacementNames(*world_->variables, ref, start, count, 0, 0, speakers, others);
        } catch (const ystvm::VMException& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    // Start 5 with count 2 reaches element 6, past the six elements. Start -1 is before the first
    // element. A start of int32 max plus count 2 is also reported as out of range instead of
    // wrapping around.
    EXPECT_EQ(thrown(5, 2, names), "Array index out of range.");
    EXPECT_EQ(thrown(-1, 1, names), "Array index out of range.");
    EXPECT_EQ(thrown(std::numeric_limits<std::int32_t>::max(), 2, names), "Array index out of range.");
    // kN is an i32 member, not an array, so reading names from it throws a different message.
    EXPECT_EQ(thrown(0, 1, ystvm::ValueRef(world_->variable(kN))), "Not composition type.");
}

TEST_F(StageCmdExecutorTest, AvoidedRangesVisitOnlyRegisteredIds) {
    // Registered ids are in ascending order, including a negative one and a large one.
    const std::vector<std::int32_t> registered = {-2, 30, 31, 35, 40, 1000000};
    struct Case {
        std::vector<std::int32_t> starts, counts, expected;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    // Each start pairs with the count at the same index, and a start with no count is skipped. A
    // range covers [start, start + count): 30 with count 6 yields 30, 31 and 35 but not 40.
    // Overlapping ranges repeat their ids. Ranges at the int32 limits are computed without
    // overflow: min plus max ends just after -2.
    const Case cases[] = {
        // The second start has no count.
        {{30, 40}, {2}, {30, 31}},
        {{30, 40}, {6, 1}, {30, 31, 35, 40}},
        {{30, 30}, {2, 2}, {30, 31, 30, 31}},
        {{32}, {0}, {}},
        {{32}, {-4}, {}},
        {{-2}, {kMax}, {-2, 30, 31, 35, 40, 1000000}},
        {{kMax}, {kMax}, {}},
        // -2^31 up to -2.
        {{std::numeric_limits<std::int32_t>::min()}, {kMax}, {-2}},
    };
    // Every case has at least one start, so c.starts[0] is always valid here.
    for (const Case& c : cases)
        EXPECT_EQ(StageCmdExecutor::idsInRanges(registered, c.starts, c.counts), c.expected) << c.starts[0];
}

TEST_F(StageCmdExecutorTest, PlacesTheWindowFromItsOperands) {
    // Window 10, the one that key 0 names in each command below.
    const auto window = [&] { return std::dynamic_pointer_cast<tov::textarealayer::TextAreaLayer>(layers_.findLayer(10)); };
    struct Case {
        const char* what;
        std::function<void(CodeStream&)> operands;
        Point expected;
    };
    // A false key 40 discards a key 8 given before it, so the default point (11, 22) is used even
    // though key 9 follows. A key 8 given after the false key 40 counts again. The speaker n1 is
    // placed at (100, 200). A second key 0 of 11 leaves window 10 at (-1, -1).
    const Case cases[] = {
        {"an explicit target", [](CodeStream& c) { c.intOperand(8, -40).intOperand(9, 700); }, {-40, 700}},
        {"key 40 false forgets key 8 before it",
         [](CodeStream& c) { c.intOperand(8, -40).operand(40, flag(false)).intOperand(9, 700); }, {11, 22}},
        {"key 8 after a false key 40 is in force again",
         [](CodeStream& c) { c.operand(40, flag(false)).intOperand(8, -40).intOperand(9, 700); }, {-40, 700}},
        {"key 40 true forgets nothing",
         [](CodeStream& c) { c.intOperand(8, -40).operand(40, flag(true)).intOperand(9, 700); }, {-40, 700}},
        {"speakers from the array",
         [](CodeStream& c) { c.operand(1, var(kNames)).intOperand(2, 1).intOperand(3, 1); }, {100, 200}},
        {"key 0 names another window: this one stays", [](CodeStream& c) { c.intOperand(0, 11); }, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodeStream code;
        // Every command starts with key 0 = 10 and keys 11 and 12 false, then the case's operands,
        // then keys 7 and 6.
        code.command(0x289).intOperand(0, 10).operand(11, flag(false)).operand(12, flag(false));
        c.operands(code);
        code.intOperand(7, std::numeric_limits<std::int32_t>::max()).intOperand(6, 0).end();
        // Before the code runs: window 10 at (-1, -1), a second window 11, default point (11, 22),
        // and actor n1 at (100, 200).
        run(code, [&](tov5stage::Stage& s) {
            layers_.clear();
            addTextArea(10)->setPosition(-1, -1);
            addTextArea(11);
            s.staticInfo()->setDefaultX(11);
            s.staticInfo()->setDefaultY(22);
            s.findOrCreateActor(u"n1")->position = Point{100, 200};
        });
        EXPECT_FALSE(faulted());
        EXPECT_EQ((Point{window()->getX(), window()->getY()}), c.expected);
    }

    // A speaker outside the array faults the command before anything moves.
    CodeStream code;
    // Speaker start 5 with count 2 runs past the six names. The command faults, and window 10
    // keeps x = -1 despite keys 8 and 9.
    code.command(0x289).intOperand(0, 10).intOperand(8, 1).intOperand(9, 1).operand(1, var(kNames))
        .intOperand(2, 5).intOperand(3, 2).end();
    run(code, [&](tov5stage::Stage&) {
        layers_.clear();
        addTextArea(10)->setPosition(-1, -1);
    });
    EXPECT_TRUE(faulted());
    EXPECT_EQ(window()->getX(), -1);
}

}  // namespace
}  // namespace velmarin::test
