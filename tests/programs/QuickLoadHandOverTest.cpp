// A second copy of the game started with a save file hands it to the first,
// which offers it in a load confirmation and, confirmed with Enter, loads
// it: the game goes back to the click wait it was saved at. The first copy
// is the program's application inside this test, the second the game
// program itself, both on one temporary runtime folder; the file lies in a
// folder named in Japanese and in one whose name holds a byte that is not
// UTF-8. A file that is no saved game is only answered with a message, and
// so is a file handed over while the game does not load (at the sample's
// title).

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/shell/AppExternalCommandReceiver.h"
#include "engine/usercmd/UserCmdManager.h"
#include "game/AppSystem.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "save/commands/ContextCmdExecutor.h"
#include "save/usercmd/UserCmdQuickLoad.h"
#include "save/window/SaveConfirmWindow.h"
#include "scenario/decoder/Decoder.h"
#include "tests/game/GameScenario.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/CodeStream.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TempDir.h"
#include "toolkit/dialogs/MessageBoxZaf.h"
#include "toolkit/widgets/TextLabel.h"

namespace velmarin::test {
namespace {

using Awaits = PlayerStep::Awaits;
using sample::clickAtWait;

constexpr std::uint16_t kWaitClick = 0x60;

// Loading on, two click waits, the end.
void writeScenario(const std::string& path) {
    CodeStream code;
    code.command(tov::ContextCmdExecutor::kSetLoadEnabled).intOperand(0, 1).end();
    code.command(kWaitClick).end();
    code.command(kWaitClick).end();
    code.unit(26);
    auto builder = gametest::scenarioBuilder();
    builder.options(gametest::OptionNode::map(gametest::gameOptions()));
    builder.code(code.bytes);
    builder.writeTo(path);
}

// The second copy hands its file over without opening a window.
std::vector<std::pair<std::string, std::string>> secondCopyEnvironment(const TempDir& home) {
    return {{"XDG_RUNTIME_DIR", home.path()},
            {"XDG_CONFIG_HOME", home.path() + "/config"},
            {"XDG_DATA_HOME", home.path() + "/data"},
            {"SDL_VIDEODRIVER", "no-such-driver"},
            {"SDL_AUDIODRIVER", "dummy"}};
}

// The caption of the confirmation "QuickLoad" has open, or empty.
std::u16string quickLoadCaption(tov::AppSystem& system) {
    const auto command = system.getUserCmdManager()->findUserCmd(u"QuickLoad");
    const auto* quickLoad = dynamic_cast<const pwlsys::UserCmdQuickLoad*>(command.get());
    return quickLoad && quickLoad->getConfirmWindow() ? quickLoad->getConfirmWindow()->getCaption().getText()
                                                      : std::u16string();
}

TEST(QuickLoadHandOver, ASaveFileGivenToASecondCopyIsLoadedByTheFirst) {
    TempDir home("velmarin-quickload-handover");
    chmod(home.path().c_str(), 0700);
    const std::string scenario = home.file("game.sec5");
    writeScenario(scenario);
    const std::string folders[] = {home.file("セーブ"), home.file("bad\xff" "folder")};
    std::vector<std::string> paths;
    for (const std::string& folder : folders) {
        TempDir::makeFolder(folder);
        paths.push_back(folder + "/スロット001.sdt");
    }

    std::int32_t savedPosition = -1;
    std::vector<std::unique_ptr<ChildProgram>> seconds;
    const std::vector<std::pair<std::string, std::string>> secondEnvironment = secondCopyEnvironment(home);
    // At the first wait the game is saved into both files; the player goes on
    // to the second wait.
    std::vector<PlayerStep> steps;
    steps.push_back(clickAtWait());
    steps.back().action = [&](tov::AppSystem& system) {
        savedPosition = system.getDecoder()->runningPosition();
        for (const std::string& path : paths)
            EXPECT_TRUE(system.getContextManager()->saveCurrentGame(lumo::text::decodeFileName(path))) << path;
    };
    // For each file: a second copy hands it over at the second wait; Enter
    // confirms the load, which is asked as one of a file, not of a quick
    // save; the game is back at the first wait, and goes on to the second.
    std::vector<std::u16string> captions;
    for (const std::string& path : paths) {
        steps.push_back(PlayerStep::act(Awaits::kClickWait, [&seconds, &secondEnvironment, &scenario, path](
                                                                tov::AppSystem&) {
            seconds.push_back(std::make_unique<ChildProgram>(
                VELMARIN_SYS_PROGRAM, std::vector<std::string>{"-s", scenario, "-na", path}, secondEnvironment));
        }));
        steps.push_back(
            PlayerStep::key(Awaits::kQuickLoadConfirmation, -1, SDLK_RETURN, SDL_SCANCODE_RETURN));
        steps.back().action = [&captions](tov::AppSystem& system) { captions.push_back(quickLoadCaption(system)); };
        steps.push_back(clickAtWait());
    }
    // A file that is no saved game: only the message, and the game stays at
    // the second wait until the window is closed.
    const std::string notAGame = home.file("セーブ/メモ.sdt");
    std::ofstream(notAGame) << "not a saved game\n";
    steps.push_back(PlayerStep::act(Awaits::kClickWait, [&seconds, &secondEnvironment, &scenario, notAGame](
                                                            tov::AppSystem&) {
        seconds.push_back(std::make_unique<ChildProgram>(
            VELMARIN_SYS_PROGRAM, std::vector<std::string>{"-s", scenario, "-na", notAGame}, secondEnvironment));
    }));
    steps.push_back(PlayerStep::act(Awaits::kQuickLoadMessage, [](tov::AppSystem&) {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }));

    const SampleRun first =
        playSample(home.path(), std::move(steps), {.captureErrors = false, .fromTheTitle = false, .scenario = scenario});
    const std::vector<PlayerView>& views = first.views;
    EXPECT_EQ(first.failure, "");
    EXPECT_EQ(first.exitCode, 0);
    ASSERT_EQ(seconds.size(), 3u);
    for (auto& second : seconds) {
        const ProgramRun run = second->finish(20);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
    }
    // Steps: the save and a click at wait 1; per file: the hand-over at
    // wait 2, Enter, a click at wait 1 again; the hand-over of the scenario
    // at wait 2 and its message.
    ASSERT_EQ(views.size(), 9u);
    ASSERT_GE(savedPosition, 0);
    EXPECT_EQ(views[0].position, savedPosition);
    for (const std::size_t loaded : {3u, 6u}) EXPECT_EQ(views[loaded].position, savedPosition) << loaded;
    for (const std::size_t later : {1u, 2u, 4u, 5u, 7u, 8u})
        EXPECT_NE(views[later].position, savedPosition) << later;
    EXPECT_EQ(views[8].position, views[7].position) << "nothing was loaded";
    const std::u16string fileCaption = lumo::i18n::translate(pwlsys::kFileLoadCaption);
    EXPECT_EQ(captions, std::vector<std::u16string>(paths.size(), fileCaption));
}

// The sample's title switches loading off: a saved game handed over there
// is refused in a message, and the title goes on.
TEST(QuickLoadHandOver, ASaveFileHandedOverWhileTheGameDoesNotLoadIsRefusedInAMessage) {
    TempDir home("velmarin-quickload-refused");
    chmod(home.path().c_str(), 0700);
    const std::string saved = home.file("タイトル.sdt");
    std::unique_ptr<ChildProgram> second;
    std::vector<PlayerStep> steps;
    steps.push_back(PlayerStep::act(Awaits::kEventLoop, [&](tov::AppSystem& system) {
        EXPECT_TRUE(system.getContextManager()->saveCurrentGame(lumo::text::decodeFileName(saved)));
        second = std::make_unique<ChildProgram>(VELMARIN_SYS_PROGRAM,
                                                std::vector<std::string>{"-s", VELMARIN_SAMPLE, "-na", saved},
                                                secondCopyEnvironment(home));
    }));
    std::u16string message;
    bool confirmationOpened = true;
    const auto refusal = [](tov::AppSystem& system) {
        const auto receiver = system.getExternalCommandReceiver();
        return receiver ? dynamic_cast<tov::MessageBoxZaf*>(receiver->getMessageBox()) : nullptr;
    };
    PlayerStep refused = PlayerStep::act(Awaits::kEventLoop, [&](tov::AppSystem& system) {
        if (auto* box = refusal(system); box && box->getFrame().getTextLabel())
            message = box->getFrame().getTextLabel()->getText();
        confirmationOpened = !quickLoadCaption(system).empty();
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });
    refused.when([&refusal](tov::AppSystem& system) { return refusal(system) != nullptr; });
    steps.push_back(std::move(refused));

    const SampleRun run = playSample(home.path(), std::move(steps), {.captureErrors = false, .fromTheTitle = false});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    ASSERT_TRUE(second);
    const ProgramRun secondRun = second->finish(20);
    EXPECT_EQ(secondRun.exitCode, 0) << secondRun.errors;
    EXPECT_EQ(message, lumo::i18n::translate(tov::kHandedOverLoadRefused));
    EXPECT_FALSE(confirmationOpened);
    ASSERT_EQ(run.reported.size(), 1u);
    EXPECT_NE(run.reported[0].find(lumo::text::decodeFileName(saved)), std::u16string::npos);
}

}  // namespace
}  // namespace velmarin::test
