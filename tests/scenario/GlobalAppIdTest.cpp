/*
 * Checks how the global application id is derived from a scenario's option tree. Each case builds
 * an in-memory scenario holding only the options under test and the end unit, then compares the
 * result of makeGlobalAppId. An explicit GlobalAppId option is used unchanged. Otherwise the id is
 * built from a fixed prefix and the Registry manufacturer and application, and cut to 250
 * characters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenario/file/GlobalAppId.h"
#include "scenario/file/SecReader.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/ScenarioInMemory.h"

namespace {

using velmarin::test::OptionNode;

std::unique_ptr<tov::SecReader> scenarioWithOptions(std::vector<std::pair<std::string, OptionNode>> root) {
    velmarin::test::ScenarioBuilder builder;
    // The three code-page values are fixed for every case, and only the option tree varies.
    builder.codePages(932, 932, 1200).options(OptionNode::map(std::move(root))).code({26});
    return velmarin::test::scenarioInMemory(builder.build());
}

OptionNode registryMap(std::u16string manufacturer, std::u16string application) {
    return OptionNode::map({{"Manufacturer", OptionNode::text(std::move(manufacturer))},
                            {"Application", OptionNode::text(std::move(application))}});
}

}  // namespace

TEST(GlobalAppIdTest, ExplicitIdIsUsedWholeAndABuiltOneIsCut) {
    const std::u16string longId(300, u'x');
    // The explicit id wins over a Registry entry and is kept whole at 300 characters, far past the
    // 250 a built id is cut to.
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions(
                  {{"GlobalAppId", OptionNode::text(longId)}, {"Registry", registryMap(u"M", u"A")}})),
              longId);

    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Registry", registryMap(u"Maker", u"Game")}})),
              u"QuillmarshVersion5.GlobalAppId.Maker.Game");

    const std::u16string built = tov::makeGlobalAppId(
        *scenarioWithOptions({{"Registry", registryMap(std::u16string(200, u'm'), std::u16string(200, u'a'))}}));
    // The 31-character prefix plus 200 'm' and the dot make 232 characters, so only 18 of the 200
    // 'a' fit into 250.
    ASSERT_EQ(built.size(), 250u);
    EXPECT_EQ(built.substr(0, 31), u"QuillmarshVersion5.GlobalAppId.");
    std::u16string expected(200, u'm');
    expected += u'.';
    expected.append(18, u'a');
    EXPECT_EQ(built.substr(31), expected);
}

TEST(GlobalAppIdTest, AMissingManufacturerOrApplicationGivesNoId) {
    // An empty manufacturer, an empty application, a missing Registry or an empty explicit id each
    // give an empty id.
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Registry", registryMap(u"", u"Game")}})), u"");
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Registry", registryMap(u"Maker", u"")}})), u"");
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Title", OptionNode::text(u"t")}})), u"");
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"GlobalAppId", OptionNode::text(u"")}})), u"");
}
