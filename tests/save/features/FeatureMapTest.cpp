// The feature table from "Features" and the availability of its features,
// tested once each.

#include <gtest/gtest.h>

#include <string>

#include "save/features/FeatureMap.h"
#include "tests/save/features/FeatureScenario.h"
#include "tests/support/LogCapture.h"

namespace {

using velmarin::test::FeatureScenario;

// Base classes are built before members, so FeatureScenario has already written and opened the
// scenario when features is initialized from *reader.
class FeatureMapTest : public testing::Test, public FeatureScenario {
protected:
    std::shared_ptr<tov::FeatureMap> features = tov::FeatureMap::create(*reader);
};

// The expected ids are in sorted order, so the check relies on entries() iterating by id. The twin
// "episode", the element without an id, the bare integer and the integer id are all absent.
TEST_F(FeatureMapTest, TheTableKeepsTheFirstEntryOfAnIdAndOnlyWhatResolves) {
    std::vector<std::u16string> ids;
    for (const auto& [id, entry] : features->entries()) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::u16string>{u"absolute", u"bare", u"climbs", u"episode", u"folder", u"later",
                                                u"later-too", u"missing-picture", u"odd", u"unresolved"}));
    const tov::FeatureMap::Entry& episode = features->entries().at(u"episode");
    EXPECT_EQ(episode.desc, u"The second episode");
    // Files keep the name as the scenario writes it, with its backslash and lower case, not the
    // name found on disk.
    EXPECT_EQ(episode.files, (std::set<std::u16string>{u"extra\\episode.dat"}));
    EXPECT_EQ(episode.images, (std::set<std::int32_t>{0, 5}));
    // References to no resource are left out; what is left is nothing to miss.
    EXPECT_TRUE(features->entries().at(u"unresolved").images.empty());
    // Each of odd's values has the wrong kind: an integer Desc, an integer in Files and a text for
    // Images. Each is dropped, and the entry still stands.
    const tov::FeatureMap::Entry& odd = features->entries().at(u"odd");
    EXPECT_EQ(odd.desc, u"");
    EXPECT_TRUE(odd.files.empty());
    EXPECT_TRUE(odd.images.empty());
    // Nothing in this test has asked about availability yet, so no entry is marked tested.
    EXPECT_FALSE(episode.tested);

    EXPECT_EQ(features->getFeatureDesc(u"episode"), u"The second episode");
    // An entry without Desc and an id missing from the table both give the empty string.
    EXPECT_EQ(features->getFeatureDesc(u"bare"), u"");
    EXPECT_EQ(features->getFeatureDesc(u"unlisted"), u"");
}

TEST_F(FeatureMapTest, FeaturesAreAvailableWhenTheirFilesAndPicturesAreThere) {
    // Warnings are captured to show that none of these ordinary outcomes writes a log line.
    const auto log = velmarin::test::captureLog(u"FeatureMapTest", lumo::log::kLevelWarning);
    const struct {
        const char16_t* id;
        bool available;
    } cases[] = {
        {u"episode", true},  // its file found without regard to letter case
        {u"bare", true},
        {u"odd", true},
        {u"unresolved", true},
        {u"missing-picture", false},
        {u"later", false},
        {u"folder", false},
        {u"unlisted", false},
        {u"", false},
    };
    // missing-picture fails on resource 6, which names a missing archive. later fails because its
    // file is not made yet, and folder because its name is a folder. unresolved passes because its
    // dropped images leave nothing to check.
    for (const auto& c : cases) EXPECT_EQ(features->isFeatureAvailable(c.id, reader.get()), c.available) << lumo::text::utf16ToUtf8(c.id);
    EXPECT_TRUE(log->lines.empty());
    // Without a reader nothing is found, so even bare, with no files or images, is unavailable.
    EXPECT_FALSE(features->isFeatureAvailable(u"bare", nullptr));
    // An empty list counts as all available, even with no reader.
    EXPECT_TRUE(features->areAllAvailable({}, nullptr));
    EXPECT_TRUE(features->areAllAvailable({u"episode", u"bare"}, reader.get()));
    EXPECT_FALSE(features->areAllAvailable({u"episode", u"unlisted"}, reader.get()));
}

TEST_F(FeatureMapTest, NamesThatLeaveTheScenarioFolderMakeTheFeatureUnavailableWithALogLine) {
    const auto log = velmarin::test::captureLog(u"FeatureMapTest", lumo::log::kLevelWarning);
    EXPECT_FALSE(features->isFeatureAvailable(u"climbs", reader.get()));
    EXPECT_FALSE(features->isFeatureAvailable(u"absolute", reader.get()));
    // Each refused feature logs one warning, in the order asked. The absolute name is logged as
    // its full path, which ends in outside.dat.
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_NE(log->lines[0].find(u"../outside.dat"), std::u16string::npos);
    EXPECT_NE(log->lines[1].find(u"outside.dat"), std::u16string::npos);
    // Tested once: asking again neither tests nor logs.
    EXPECT_FALSE(features->isFeatureAvailable(u"climbs", reader.get()));
    EXPECT_EQ(log->lines.size(), 2u);
}

TEST_F(FeatureMapTest, AvailabilityIsTestedOnceSoAFileMadeLaterCountsAfterARestart) {
    EXPECT_FALSE(features->isFeatureAvailable(u"later", reader.get()));
    velmarin::test::touch(dir.file("game/later.dat"));
    // The first answer was kept, so the new file goes unseen.
    EXPECT_FALSE(features->isFeatureAvailable(u"later", reader.get()));
    EXPECT_TRUE(features->entries().at(u"later").tested);
    // A feature not asked about before sees the file; so does a new table.
    EXPECT_TRUE(features->isFeatureAvailable(u"later-too", reader.get()));
    EXPECT_TRUE(tov::FeatureMap::create(*reader)->isFeatureAvailable(u"later", reader.get()));
}

TEST(FeatureMapWithoutListTest, AScenarioWithoutFeaturesHasAnEmptyTable) {
    tov::SecReader reader;
    EXPECT_TRUE(tov::FeatureMap::create(reader)->entries().empty());
}

}  // namespace
