// The features a game depends on: the scenario's commands 0x2c and 0x2d, the
// native that asks for a feature, the game's record and summary item, a load
// refused for a missing feature, and the load screen's refusal text.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "platform/i18n/TextDomain.h"
#include "platform/text/Utf8.h"
#include "save/features/ContextSummarizerRequiredFeatures.h"
#include "save/features/ContextSummaryFeatureIdSet.h"
#include "save/features/FeatureCmdExecutor.h"
#include "save/features/FeatureMap.h"
#include "save/features/FeatureRefusal.h"
#include "save/features/GameFeatureRequest.h"
#include "scenario/file/SecOption.h"
#include "tests/engine/context/ContextTestManager.h"
#include "tests/save/features/FeatureScenario.h"
#include "tests/scenario/VmRunFixture.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ExecutorScenario.h"

namespace {

using tov::FeatureCmdExecutor;
using tov::FeatureIdSet;
using velmarin::test::CodeStream;

// Members are built in declaration order after FeatureScenario: first the table from the open
// reader, then the request over the reader and table, then the executor holding all three. The
// order of these lines matters.
class FeatureRequestTest : public testing::Test, public velmarin::test::FeatureScenario {
protected:
    std::shared_ptr<tov::FeatureMap> features = tov::FeatureMap::create(*reader);
    std::shared_ptr<tov::GameFeatureRequest> request =
        std::make_shared<tov::GameFeatureRequest>(reader.get(), features);
    FeatureCmdExecutor executor{features, request, reader};
};

// The strings the commands name: operand "CALL_NATIVE 3, i" pushes kIds[i].
const std::vector<std::u16string> kIds = {u"episode", u"unlisted", u"bare", u""};
// Builds the operand text. id(3) pushes the empty string, which the table does not list.
std::string id(int i) { return "CALL_NATIVE 3, " + std::to_string(i); }

TEST_F(FeatureRequestTest, TheCommandsAddRemoveAndClearRequests) {
    const struct {
        const char* what;
        CodeStream code;
        FeatureIdSet after;
    } cases[] = {
        {"adds", CodeStream().command(0x2c).operand(0, id(0)).end().command(0x2c).operand(0, id(1)).end(),
         {u"episode", u"unlisted", u"bare"}},
        {"adds the empty id without key 0", CodeStream().command(0x2c).end(), {u"bare", u""}},
        {"other keys are evaluated and dropped",
         CodeStream().command(0x2c).intOperand(5, 1).operand(0, id(1)).end(), {u"bare", u"unlisted"}},
        {"removes", CodeStream().command(0x2d).operand(0, id(2)).end(), {}},
        {"key 1 true clears", CodeStream().command(0x2d).intOperand(1, 1).end(), {}},
        {"key 1 true clears whatever the id",
         CodeStream().command(0x2d).operand(0, id(1)).intOperand(1, 1).end(), {}},
        {"key 1 false without id changes nothing", CodeStream().command(0x2d).intOperand(1, 0).end(), {u"bare"}},
        {"an empty id removes nothing", CodeStream().command(0x2d).operand(0, id(3)).end(), {u"bare"}},
        {"a missing id removes nothing", CodeStream().command(0x2d).operand(0, id(1)).end(), {u"bare"}},
    };
    for (const auto& c : cases) {
        // Each case starts from a request holding only bare, so the expected sets show what one
        // run added or removed. "adds" also shows that 0x2c accepts an id the table does not list.
        request->reset();
        request->add(u"bare");
        // The world decodes the command bytes and supplies kIds as the strings that the id
        // operands push.
        velmarin::test::ExecutorWorld world(c.code.bytes, kIds);
        world.run({&executor});
        EXPECT_EQ(request->getRequested(), c.after) << c.what;
        // Every case, including those that change nothing, must run through to a stopped decoder
        // rather than fault.
        EXPECT_EQ(world.decoder->state(), tov::Decoder::kStopped) << c.what;
    }
}

class FeatureNativeTest : public FeatureRequestTest {
protected:
    FeatureNativeTest() {
        executor.initNativeFunctions(world.natives);
        auto imports = std::make_shared<tov::SecOptionTuple>();
        for (std::uint32_t i = 1; i <= kIds.size(); ++i)
            imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(tov::makeNativeKey(i, 0, 0, {})));
        imports->elements.push_back(std::make_shared<tov::SecOptionBinary>(
            tov::makeNativeKey(0x0611168F, 0xAD1D, 0x4D56, {0x8C, 0x10, 0x4D, 0x2C, 0x0D, 0x11, 0x30, 0x49})));
        // Binding must report success for the whole tuple, the four numbered keys and the fifth
        // key together.
        EXPECT_TRUE(world.natives.bindImportFunctions(imports));
    }
    // The result slot, the argument, the call's own slot; then the two popped.
    std::string isAvailable(int i) {
        // Pushes a zero result slot, the id string and a zero for the call's slot, then calls. It
        // then pops the call's slot and the argument, so the outcome shows only the answer.
        return vm.outcome("PUSH_ZERO\n" + id(i) + "\nPUSH_ZERO\nCALL_NATIVE 3, 4\nPOP_N 2\nHALT", &world.natives);
    }

    velmarin::test::ExecutorWorld world{std::vector<std::uint8_t>{}, kIds};
    vmtest::VmRun vm;
};

TEST_F(FeatureNativeTest, IsFeatureAvailableAnswersOneOrZero) {
    EXPECT_EQ(isAvailable(0), "1");
    EXPECT_EQ(isAvailable(1), "0");  // not listed
    EXPECT_EQ(isAvailable(2), "1");
    EXPECT_EQ(isAvailable(3), "0");  // not listed
    // Without POP_N the stack shows all three slots. The answer 1 replaced the 2.5 in the result
    // slot, the argument prints as obj and the call slot stays 0.
    EXPECT_EQ(vm.outcome("PUSH_F64 2.5\n" + id(0) + "\nPUSH_ZERO\nCALL_NATIVE 3, 4\nHALT", &world.natives),
              "1 obj 0");
    const struct {
        std::string program;
        const char* outcome;
    } faults[] = {
        {id(0) + "\nPUSH_ZERO\nCALL_NATIVE 3, 4\nHALT", "error: Short stack size."},
        {"CALL_NATIVE 3, 4\nHALT", "error: Short stack size."},
        {"PUSH_ZERO\nPUSH_I32 7\nPUSH_ZERO\nCALL_NATIVE 3, 4\nHALT", "error: Type mismatch."},
        {"PUSH_ZERO\nPUSH_F64 7\nPUSH_ZERO\nCALL_NATIVE 3, 4\nHALT", "error: Type mismatch."},
    };
    // Dropping the result slot or all operands gives a short stack. An integer or a double where
    // the id string belongs is a type mismatch.
    for (const auto& f : faults) EXPECT_EQ(vm.outcome(f.program, &world.natives), f.outcome) << f.program;
}

TEST_F(FeatureNativeTest, OnceTheTableIsGoneEveryFeatureIsUnavailable) {
    EXPECT_EQ(isAvailable(0), "1");
    // The executor and the request held it; the native only looked.
    executor = FeatureCmdExecutor(nullptr, nullptr, reader);
    request.reset();
    features.reset();
    EXPECT_EQ(isAvailable(0), "0");
}

class FeatureSaveTest : public FeatureRequestTest, public velmarin::test::ContextTestManager {
protected:
    FeatureSaveTest() {
        // As a game holder, the request's record is saved and loaded with the game. The summarizer
        // writes the "features" summary item.
        manager.addGameHolder(request.get());
        manager.addSummarizer(&summarizer);
    }
    std::u16string path(const std::string& name) { return velmarin::test::wide(file(name)); }

    // Initialized after both bases, so request is already set. The constructor body then registers
    // it.
    tov::ContextSummarizerRequiredFeatures summarizer{request};
};

TEST_F(FeatureSaveTest, AGameWithoutRequestsStoresAnEmptySetAndLoads) {
    ASSERT_TRUE(manager.saveCurrentGame(path("empty.sdt")));
    const std::vector<std::uint8_t> bytes = velmarin::test::readAll(file("empty.sdt"));
    const std::string key = "features";
    // The item is located by its key text in the raw file bytes.
    const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    // The key and its 0, the size 4, the tag "Feat", the payload 00 00 00 00.
    EXPECT_EQ(std::vector<std::uint8_t>(at + 9, at + 21),
              (std::vector<std::uint8_t>{4, 0, 0, 0, 'F', 'e', 'a', 't', 0, 0, 0, 0}));
    const auto summary = manager.readFileSummary(path("empty.sdt"), nullptr);
    ASSERT_NE(summary, nullptr);
    const auto item = summary->findAs<tov::ContextSummaryFeatureIdSet>("features");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->getIds().empty());
    // With no ids there is nothing to refuse, so the refusal text is empty.
    EXPECT_EQ(tov::describeUnavailableFeatures(*summary, *features, reader.get()), u"");
    EXPECT_TRUE(manager.loadGame(path("empty.sdt")));
}

TEST_F(FeatureSaveTest, RequestsTravelWithTheGameAndItsSummary) {
    request->add(u"episode");
    request->add(u"bare");
    ASSERT_TRUE(manager.saveCurrentGame(path("two.sdt")));
    const auto summary = manager.readFileSummary(path("two.sdt"), nullptr);
    ASSERT_NE(summary, nullptr);
    const auto item = summary->findAs<tov::ContextSummaryFeatureIdSet>("features");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getIds(), (FeatureIdSet{u"bare", u"episode"}));
    // The count takes 4 bytes, then each id takes a 4-byte length and two bytes per unit. bare is
    // 4 + 8 and episode is 4 + 14, making 34 in all.
    EXPECT_EQ(item->getSize(), 4 + (4 + 8) + (4 + 14));
    // A reset empties the requests, so the load below is what restores them.
    EXPECT_TRUE(manager.resetGame());
    EXPECT_TRUE(request->getRequested().empty());
    EXPECT_TRUE(manager.loadGame(path("two.sdt")));
    EXPECT_EQ(request->getRequested(), (FeatureIdSet{u"bare", u"episode"}));
}

TEST_F(FeatureSaveTest, AGameThatRequestedAMissingFeatureCannotBeLoaded) {
    request->add(u"episode");
    request->add(u"unlisted");
    request->add(u"missing-picture");
    ASSERT_TRUE(manager.saveCurrentGame(path("needs.sdt")));
    // The request is set to bare before the load, so the result shows the load neither kept it nor
    // took the saved set.
    request->clear();
    request->add(u"bare");
    // episode is available, but unlisted is not in the table and missing-picture's resource 6
    // cannot load, so the load is refused.
    EXPECT_FALSE(manager.loadGame(path("needs.sdt")));
    // The failed restore began with a reset, and the record did not replace it.
    EXPECT_TRUE(request->getRequested().empty());
    EXPECT_TRUE(manager.resetGame());

    const auto summary = manager.readFileSummary(path("needs.sdt"), nullptr);
    ASSERT_NE(summary, nullptr);
    const std::u16string sentence = lumo::i18n::translate(tov::kFeaturesUnavailableMessage);
    // The first 31 units pin the translated sentence's English wording.
    EXPECT_EQ(sentence.substr(0, 31), u"The following features are not ");
    // Only the unavailable ids appear, each on its own line after a blank line. missing-picture
    // appears as its description, Gallery, and unlisted by its id.
    EXPECT_EQ(tov::describeUnavailableFeatures(*summary, *features, reader.get()),
              sentence + u"\n\n - Gallery\n - unlisted\n");
    // A save from before the features existed names none.
    tov::ContextSummary without;
    EXPECT_EQ(tov::describeUnavailableFeatures(without, *features, reader.get()), u"");
}

// later has no description and its file does not exist in this fixture, while folder names a
// folder. Both are named by their ids.
TEST_F(FeatureSaveTest, AFeatureWithoutDescriptionIsNamedByItsId) {
    request->add(u"later");
    request->add(u"folder");
    ASSERT_TRUE(manager.saveCurrentGame(path("ids.sdt")));
    const auto summary = manager.readFileSummary(path("ids.sdt"), nullptr);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(tov::describeUnavailableFeatures(*summary, *features, reader.get()),
              std::u16string(lumo::i18n::translate(tov::kFeaturesUnavailableMessage)) + u"\n\n - folder\n - later\n");
}

}  // namespace
