/*
 * Tests how makeGlobalAppId picks the id: an explicit GlobalAppId option is used whole; otherwise
 * one is built from the registry manufacturer and application and cut to 250 units; a missing part
 * gives an empty id.
 */
#include <gtest/gtest.h>

#include "engine/shell/GlobalAppId.h"
#include "tests/engine/shell/ShellTestSupport.h"

using shelltest::OptionNode;
using shelltest::registryMap;
using shelltest::scenarioWithOptions;

TEST(GlobalAppIdTest, ExplicitIdIsUsedWholeAndABuiltOneIsCut) {
    const std::u16string longId(300, u'x');
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions(
                  {{"GlobalAppId", OptionNode::text(longId)}, {"Registry", registryMap(u"M", u"A")}})),
              longId);

    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Registry", registryMap(u"Maker", u"Game")}})),
              u"QuillmarshVersion5.GlobalAppId.Maker.Game");

    const std::u16string built = tov::makeGlobalAppId(
        *scenarioWithOptions({{"Registry", registryMap(std::u16string(200, u'm'), std::u16string(200, u'a'))}}));
    ASSERT_EQ(built.size(), 250u);
    EXPECT_EQ(built.substr(0, 31), u"QuillmarshVersion5.GlobalAppId.");
    // The 31 prefix units plus 200 'm', the dot and 18 'a' make exactly 250, so the cut falls
    // inside the application part.
    EXPECT_EQ(built.substr(31), std::u16string(200, u'm') + u"." + std::u16string(18, u'a'));
}

TEST(GlobalAppIdTest, AMissingManufacturerOrApplicationGivesNoId) {
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Registry", registryMap(u"", u"Game")}})), u"");
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Registry", registryMap(u"Maker", u"")}})), u"");
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"Title", OptionNode::text(u"t")}})), u"");
    // An empty explicit id with no registry section also gives an empty id.
    EXPECT_EQ(tov::makeGlobalAppId(*scenarioWithOptions({{"GlobalAppId", OptionNode::text(u"")}})), u"");
}
