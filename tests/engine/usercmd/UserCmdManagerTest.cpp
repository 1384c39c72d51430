/*
 * Tests UserCmdManager's command list. Adding drops null and any object already held, lookup by
 * exact name returns the earliest entry, and executeUserCmd starts a command by name with the
 * given argument. The ScriptedCmd and StateRecorder helpers log every argument, execute call,
 * state change and finish. So an empty log after a refused execute proves nothing ran and no state
 * changed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/usercmd/UserCmdManager.h"
#include "tests/engine/usercmd/UserCmdTestSupport.h"

namespace usercmdtest {
namespace {

class UserCmdManagerTest : public testing::Test {
protected:
    Log log;
    StateRecorder recorder{log};
    tov::UserCmdManager manager;
};

TEST_F(UserCmdManagerTest, RegistersEachObjectOnceAndFindsTheFirstOfAName) {
    auto first = std::make_shared<ScriptedCmd>(log, u"MainMenu");
    auto second = std::make_shared<ScriptedCmd>(log, u"MainMenu");
    auto other = std::make_shared<ScriptedCmd>(log, u"Exit");
    manager.addUserCmd(first);
    // Null and the repeated first are dropped, but second is kept despite sharing first's name.
    // That leaves first, other, second.
    manager.addUserCmd(nullptr);
    manager.addUserCmd(other);
    manager.addUserCmd(first);
    manager.addUserCmd(second);
    ASSERT_EQ(manager.commands().size(), 3u);
    EXPECT_EQ(manager.commands()[1], other);

    EXPECT_EQ(manager.findUserCmd(u"MainMenu"), first);
    EXPECT_EQ(manager.findUserCmd(u"Exit"), other);
    // Names must match exactly: case, trailing space and prefixes all miss.
    for (const char16_t* missing : {u"mainmenu", u"MainMenu ", u"", u"Main"})
        EXPECT_EQ(manager.findUserCmd(missing), nullptr) << lumo::text::utf16ToUtf8(missing);

    // Only the earliest command of the name is started.
    ASSERT_TRUE(manager.executeUserCmd(u"MainMenu", {}));
    EXPECT_TRUE(first->isRunning());
    EXPECT_FALSE(second->isRunning());

    // Removed, the next of the name is found; removing it again changes nothing.
    manager.removeUserCmd(first);
    manager.removeUserCmd(first);
    EXPECT_EQ(manager.commands(), (std::vector<std::shared_ptr<tov::UserCmd>>{other, second}));
    EXPECT_EQ(manager.findUserCmd(u"MainMenu"), second);
}

TEST_F(UserCmdManagerTest, RefusesUnknownDisabledAndRunningCommandsAndChangesNothing) {
    auto running = std::make_shared<ScriptedCmd>(log, u"Running");
    auto disabled = std::make_shared<ScriptedCmd>(log, u"Disabled");
    auto quick = std::make_shared<ScriptedCmd>(log, u"Quick", true);
    for (const auto& c : {running, disabled, quick}) {
        c->addStateObserver(&recorder);
        manager.addUserCmd(c);
    }
    // This command stays running after start, with the recorder as its sender.
    ASSERT_TRUE(running->start({}, &recorder));
    disabled->disable();
    log.clear();

    EXPECT_FALSE(manager.executeUserCmd(u"Nothing", {}));
    EXPECT_FALSE(manager.executeUserCmd(u"Running", {}));
    EXPECT_FALSE(manager.executeUserCmd(u"Disabled", {}));
    EXPECT_TRUE(log.empty());
    // A refused execute leaves the running command's sender unchanged.
    EXPECT_EQ(running->getSender(), &recorder);

    // The manager starts without a sender, and with the argument it was given.
    EXPECT_TRUE(manager.executeUserCmd(u"Quick", std::u16string(u"/saves/a.sdt")));
    EXPECT_EQ(log, (Log{"Quick argument /saves/a.sdt", "Quick execute", "Quick enabled idle"}));
    EXPECT_EQ(quick->getSender(), nullptr);
    // Quick finished inside execute, so it is idle and can run again.
    EXPECT_TRUE(manager.executeUserCmd(u"Quick", {}));
}

}  // namespace
}  // namespace usercmdtest
