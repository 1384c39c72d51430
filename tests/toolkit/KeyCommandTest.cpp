/*
 * Checks the process-wide registry of key commands. find only looks up. getOrCreate returns one
 * shared command per name, starting with an empty description. registerKeyCommand sets or replaces
 * that description on the same object. An empty name is never registered.
 */
#include <gtest/gtest.h>

#include "toolkit/keys/KeyCommand.h"

namespace lumo::zaf {
namespace {

TEST(KeyCommandTest, RegistryKeepsOneSharedCommandPerName) {
    EXPECT_EQ(KeyCommand::find(u"Test.Never"), nullptr);
    // The registry's count confirms that the failed find added no entry.
    EXPECT_EQ(KeyCommand::getRegistry().count(u"Test.Never"), 0u);  // find creates nothing

    const auto first = KeyCommand::getOrCreate(u"Test.Open");
    EXPECT_EQ(first->getName(), u"Test.Open");
    EXPECT_EQ(first->getDescription(), u"");
    EXPECT_EQ(KeyCommand::getOrCreate(u"Test.Open"), first);
    EXPECT_EQ(KeyCommand::find(u"Test.Open"), first);

    registerKeyCommand(u"Test.Open", u"Open the menu");
    EXPECT_EQ(first->getDescription(), u"Open the menu");
    registerKeyCommand(u"Test.Open", u"Menu");  // a later registration replaces only the label
    EXPECT_EQ(KeyCommand::find(u"Test.Open"), first);
    EXPECT_EQ(first->getDescription(), u"Menu");

    registerKeyCommand(u"Scenario.Save", u"\u30BB\u30FC\u30D6");
    EXPECT_EQ(KeyCommand::find(u"Scenario.Save")->getDescription(), u"\u30BB\u30FC\u30D6");

    const std::size_t count = KeyCommand::getRegistry().size();
    // The size is unchanged: a registration under an empty name adds nothing.
    registerKeyCommand(u"", u"Nothing");
    EXPECT_EQ(KeyCommand::getRegistry().size(), count);
    EXPECT_EQ(KeyCommand::find(u""), nullptr);
}

}  // namespace
}  // namespace lumo::zaf
