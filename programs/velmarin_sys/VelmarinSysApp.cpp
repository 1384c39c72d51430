#include "VelmarinSysApp.h"

#include "engine/context/ContextManager.h"
#include "game/AppSystem.h"
#include "platform/core/App.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/log/Log.h"

namespace {

constexpr const char* kOutOfMemoryMessage = "There is not enough memory to go on. The program stops.";

// The recovery's own texts, shown as they stand.
constexpr char16_t kRecoveryCaption[] = u"自動セーブデータの復帰";
constexpr char16_t kRecoveryQuestion[] =
    u"自動セーブデータが見つかりました。\n"
    u"前回異常終了した場合は、このデータをロードすることで異常終了した場所の直前に戻れるかもしれません。\n"
    u"復帰を試みますか？";
constexpr char16_t kRecoveryFailed[] = u"申し訳ありません。復帰に失敗しました。\n";
constexpr char16_t kRecoveryDeclined[] =
    u"復帰しませんでした。\n"
    u"現在の自動セーブデータ(autosave.sdt.bak)は、ゲームを始めるか、プログラムを終了するまで変化しません。\n"
    u"必要なら今すぐファイルを別な場所にコピーしてください。";

}  // namespace

bool VelmarinSysApp::init() {
    if (!AppBase::init()) return false;
    offerAutosaveRecovery();
    return true;
}

void VelmarinSysApp::offerAutosaveRecovery() {
    const auto contexts = getSystem() ? getSystem()->getContextManager() : nullptr;
    if (!contexts) return;
    const std::u16string path = contexts->makeContextFilePath(kAutosaveFileName);
    if (!contexts->readFileSummary(path, nullptr)) return;
    using Box = tov::StartUpBox;
    Box question{kRecoveryCaption, kRecoveryQuestion, Box::Buttons::YesNo, Box::Answer::Yes};
    const Box::Answer answer = getSystem()->ask(question);
    // Asked to end while the question waited: it goes unanswered, and the
    // automatic save stays for the next start to offer.
    if (lumo::core::isTerminationRequested()) return;
    if (answer == Box::Answer::Yes) {
        if (contexts->loadGame(path)) return;
        getSystem()->ask(Box{kRecoveryCaption, kRecoveryFailed, Box::Buttons::Ok, Box::Answer::Ok});
        contexts->resetGame();
        return;
    }
    getSystem()->ask(Box{kRecoveryCaption, kRecoveryDeclined, Box::Buttons::Ok, Box::Answer::Ok});
}

void VelmarinSysApp::onMainWindowDestroyed() {
    AppBase::onMainWindowDestroyed();
    // A failed start, one ended by a termination request or a fault keeps
    // it: the next start offers it back.
    if (!isStarted() || endedDuringStartUp() || stoppedByFault() || !getSystem()) return;
    // A normal end: the automatic save has served its purpose.
    if (const auto contexts = getSystem()->getContextManager())
        lumo::io::fs::remove(contexts->makeContextFilePath(kAutosaveFileName));
}

int VelmarinSysApp::play() {
    // A start-up that failed never ran the main loop: no quit request
    // carries its result. A copy that handed its requests over is done.
    if (!run()) return handedOver() ? 0 : 1;
    return stoppedByFault() ? 1 : getPlatform().getExitCode();
}

void VelmarinSysApp::logOutOfMemory() {
    lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate(kOutOfMemoryMessage));
}
