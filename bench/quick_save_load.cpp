// Quick save and quick load in the running bundled sample: the game
// program's own application inside this program, over SDL's offscreen video
// and dummy audio, played by the headless player through SDL's event queue.
// On the second page the player quick-saves kRounds times (Ctrl+S, then
// Return on the confirmation) and then quick-loads kRounds times (Ctrl+L,
// then Return), and plays the sample to its end. The game is played once, by
// the first benchmark; each benchmark iteration stands for one save or load
// of that play, its time the one measured there. Counters are medians over
// the rounds, in milliseconds.
//
// BM_QuickSave: Return on the confirmation to the file written and flushed
// (the command's end; the iteration time, "save_ms"); the time spent in
// fsync over that stretch, for the file and its folder ("fsync_ms"), and the
// rest ("save_without_fsync_ms"); Ctrl+S to the first frame presented with
// the confirmation open ("key_to_confirmation_frame_ms"). Next to it GLib's
// g_file_set_contents of the same bytes, replacing a file in the same folder
// ("g_file_set_contents_ms", its own fsync in
// "g_file_set_contents_fsync_ms"); "ratio" is save_ms over
// g_file_set_contents_ms, "ratio_without_fsync" the same without the fsyncs.
// BM_QuickLoad: Return on the confirmation to the next frame presented after
// the load (the iteration time, "to_frame_ms"); to the load's end
// ("load_ms"), with the time spent in fsync over that stretch ("fsync_ms");
// Ctrl+L to the first frame presented with the confirmation open
// ("key_to_confirmation_frame_ms").
//
// The saves go to the run's data folder under TMPDIR (default /tmp): point
// TMPDIR at a tmpfs folder to leave the disk's flush out of the fsyncs.
//
// This program's own SDL_RenderPresent, SDL_UpdateWindowSurface and
// SDL_UpdateWindowSurfaceRects (the screen presents through the renderer or,
// when the window holds pixels the canvas can be copied into, through the
// window's surface), fsync and fdatasync pass through to the libraries' and
// note when frames are presented and how long the flushes take.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <glib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "VelmarinSysApp.h"
#include "bench/Iterations.h"
#include "bench/ProgramTimes.h"
#include "engine/usercmd/UserCmd.h"
#include "engine/usercmd/UserCmdManager.h"
#include "game/AppSystem.h"
#include "platform/core/App.h"
#include "save/usercmd/UserCmdQuickLoad.h"
#include "tests/programs/SampleSteps.h"
#include "tests/programs/ScriptedPlayer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace {

std::mutex presentsMutex;
std::vector<std::int64_t> presents;  // steady-clock microseconds of every frame presented
std::atomic<std::int64_t> flushNanoseconds{0};

std::int64_t steadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <typename Function>
Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void notePresent() {
    const std::int64_t now = velmarin::bench::nowMicroseconds();
    std::lock_guard<std::mutex> lock(presentsMutex);
    presents.push_back(now);
}

int timedFlush(int (*flush)(int), int fd) {
    const std::int64_t start = steadyNanoseconds();
    const int result = flush ? flush(fd) : 0;
    flushNanoseconds += steadyNanoseconds() - start;
    return result;
}

}  // namespace

extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const Present real = next<Present>("SDL_RenderPresent");
    if (real) real(renderer);
    notePresent();
}

extern "C" int SDL_UpdateWindowSurface(SDL_Window* window) {
    using Update = int (*)(SDL_Window*);
    static const Update real = next<Update>("SDL_UpdateWindowSurface");
    const int result = real ? real(window) : -1;
    notePresent();
    return result;
}

extern "C" int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const SDL_Rect* rects, int count) {
    using Update = int (*)(SDL_Window*, const SDL_Rect*, int);
    static const Update real = next<Update>("SDL_UpdateWindowSurfaceRects");
    const int result = real ? real(window, rects, count) : -1;
    notePresent();
    return result;
}

extern "C" int fsync(int fd) {
    static const auto real = next<int (*)(int)>("fsync");
    return timedFlush(real, fd);
}

extern "C" int fdatasync(int fd) {
    static const auto real = next<int (*)(int)>("fdatasync");
    return timedFlush(real, fd);
}

namespace {

using velmarin::bench::nowMicroseconds;
using velmarin::test::PlayerStep;
using Awaits = PlayerStep::Awaits;

constexpr int kRounds = 15;
constexpr auto kStepDeadline = std::chrono::seconds(20);
// A point on the picture, away from the text area and the history button.
constexpr int kClickX = 120;
constexpr int kClickY = 160;
constexpr int kPeerWrites = 15;

// The times of one quick save or quick load, in steady-clock microseconds.
struct Round {
    std::int64_t key = -1;      // Ctrl+S or Ctrl+L sent
    std::int64_t opened = -1;   // the command runs with its confirmation open
    std::int64_t confirm = -1;  // Return sent
    std::int64_t ended = -1;    // the command ended
    std::int64_t flushAtConfirm = 0;  // the flush time so far, when Return was sent
    std::int64_t flushNs = 0;         // fsync time between Return and the end
    bool failed = false;              // the command ended with a message
};

// Follows one command: when it starts running and when it ends, for the
// round under way.
class RoundWatch final : public tov::UserCmdStateObserver {
public:
    std::vector<Round> rounds;

    void onUserCmdStateChanged(tov::UserCmd* command) override {
        if (rounds.empty()) return;
        Round& round = rounds.back();
        if (command->isRunning() && round.opened < 0) {
            round.opened = nowMicroseconds();
        } else if (!command->isRunning() && round.confirm >= 0 && round.ended < 0) {
            round.ended = nowMicroseconds();
            round.flushNs = flushNanoseconds - round.flushAtConfirm;
            // A failed load tells so in a message box before it ends.
            const auto* load = dynamic_cast<const pwlsys::UserCmdQuickLoad*>(command);
            round.failed = load && load->getMessageBox();
        }
    }
    void keySent() { rounds.push_back({nowMicroseconds()}); }
    void confirmSent() {
        rounds.back().flushAtConfirm = flushNanoseconds;
        rounds.back().confirm = nowMicroseconds();
    }
};

struct Session {
    std::string failure;
    std::vector<Round> saves;
    std::vector<Round> loads;
    std::vector<std::int64_t> presents;
    std::size_t fileBytes = 0;
    std::vector<double> peerMs;
    std::vector<double> peerFlushMs;
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

double milliseconds(std::int64_t microseconds) { return static_cast<double>(microseconds) / 1000.0; }

// The first frame presented after the time, or -1.
std::int64_t firstPresentAfter(const std::vector<std::int64_t>& frames, std::int64_t time) {
    const auto at = std::upper_bound(frames.begin(), frames.end(), time);
    return at == frames.end() ? -1 : *at;
}

std::optional<std::filesystem::path> findFile(const std::string& folder, const std::string& name) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().filename() == name) return entry.path();
    return std::nullopt;
}

PlayerStep click(Awaits awaits) { return PlayerStep::click(awaits, kClickX, kClickY); }
PlayerStep returnAt(Awaits awaits) { return PlayerStep::key(awaits, -1, SDLK_RETURN, SDL_SCANCODE_RETURN); }

std::vector<PlayerStep> steps(RoundWatch& saves, RoundWatch& loads) {
    std::vector<PlayerStep> list = velmarin::test::throughTheTitle();
    // The first page away; the observers join the two commands.
    PlayerStep first = click(Awaits::kClickWait);
    first.action = [&saves, &loads](tov::AppSystem& system) {
        const auto commands = system.getUserCmdManager();
        if (!commands) return;
        if (const auto save = commands->findUserCmd(u"QuickSave")) save->addStateObserver(&saves);
        if (const auto load = commands->findUserCmd(u"QuickLoad")) load->addStateObserver(&loads);
    };
    list.push_back(std::move(first));
    for (int i = 0; i < kRounds; ++i) {
        PlayerStep key = PlayerStep::ctrlKey(i == 0 ? Awaits::kClickWait : Awaits::kQuickSaveDone, SDLK_s,
                                             SDL_SCANCODE_S);
        key.action = [&saves](tov::AppSystem&) { saves.keySent(); };
        PlayerStep confirm = returnAt(Awaits::kQuickSaveConfirmation);
        confirm.action = [&saves](tov::AppSystem&) { saves.confirmSent(); };
        list.push_back(std::move(key));
        list.push_back(std::move(confirm));
    }
    for (int i = 0; i < kRounds; ++i) {
        PlayerStep key = PlayerStep::ctrlKey(i == 0 ? Awaits::kQuickSaveDone : Awaits::kQuickLoadDone, SDLK_l,
                                             SDL_SCANCODE_L);
        key.action = [&loads](tov::AppSystem&) { loads.keySent(); };
        PlayerStep confirm = returnAt(Awaits::kQuickLoadConfirmation);
        confirm.action = [&loads](tov::AppSystem&) { loads.confirmSent(); };
        list.push_back(std::move(key));
        list.push_back(std::move(confirm));
    }
    // On to the end: the choice, its second answer, and the last two pages.
    list.push_back(click(Awaits::kQuickLoadDone));
    list.push_back(PlayerStep::key(Awaits::kChoice, -1, SDLK_DOWN, SDL_SCANCODE_DOWN));
    list.push_back(PlayerStep::key(Awaits::kChoice, 0, SDLK_DOWN, SDL_SCANCODE_DOWN));
    list.push_back(PlayerStep::key(Awaits::kChoice, 1, SDLK_RETURN, SDL_SCANCODE_RETURN));
    list.push_back(click(Awaits::kClickWait));
    list.push_back(click(Awaits::kClickWait));
    return list;
}

// g_file_set_contents of the bytes, replacing a file in the folder, kPeerWrites times.
void writeWithGlib(const std::filesystem::path& folder, const std::vector<std::uint8_t>& bytes, Session& session) {
    const std::string path = (folder / "glib-peer.sdt").string();
    auto write = [&]() {
        GError* error = nullptr;
        if (g_file_set_contents(path.c_str(), reinterpret_cast<const gchar*>(bytes.data()),
                                static_cast<gssize>(bytes.size()), &error))
            return true;
        session.failure = error ? error->message : "g_file_set_contents failed";
        if (error) g_error_free(error);
        return false;
    };
    // GLib flushes only when it replaces a file that is there, as a save does.
    if (!write()) return;
    for (int i = 0; i < kPeerWrites; ++i) {
        const std::int64_t flushBefore = flushNanoseconds;
        const std::int64_t start = nowMicroseconds();
        if (!write()) return;
        session.peerMs.push_back(milliseconds(nowMicroseconds() - start));
        session.peerFlushMs.push_back(static_cast<double>(flushNanoseconds - flushBefore) / 1e6);
    }
}

Session play() {
    Session session;
    velmarin::test::TempDir home("velmarin-bench-quick");
    RoundWatch saves, loads;
    {
        velmarin::test::ScopedEnvironment environment;
        for (const auto& [name, value] : velmarin::bench::headlessEnvironment(home.path()))
            environment.set(name.c_str(), value);
        std::string program = VELMARIN_SYS_PROGRAM;
        std::string option = "-s";
        std::string path = VELMARIN_SAMPLE;
        char* argv[] = {program.data(), option.data(), path.data()};
        lumo::core::initFromMain(3, argv);
        {
            std::lock_guard<std::mutex> lock(presentsMutex);
            presents.clear();
        }
        VelmarinSysApp app;
        velmarin::test::ScriptedPlayer player(app, steps(saves, loads), {}, kStepDeadline);
        player.start();
        const int status = app.play();
        if (!player.failure().empty())
            session.failure = "the player failed: " + player.failure();
        else if (status != 0)
            session.failure = "the game ended with status " + std::to_string(status);
        std::lock_guard<std::mutex> lock(presentsMutex);
        session.presents = presents;
    }
    session.saves = saves.rounds;
    session.loads = loads.rounds;
    const auto quickSave = findFile(home.path(), "quick0.sdt");
    if (session.failure.empty() && !quickSave) session.failure = "no quick0.sdt was written";
    if (!session.failure.empty()) return session;
    const std::vector<std::uint8_t> bytes = velmarin::test::readAll(quickSave->string());
    session.fileBytes = bytes.size();
    writeWithGlib(quickSave->parent_path(), bytes, session);
    return session;
}

// The sample is played once, by the first benchmark that needs it.
const Session& session() {
    static const Session played = play();
    return played;
}

// Whether every round has its times; the failure otherwise.
std::string incomplete(const std::vector<Round>& rounds, const std::vector<std::int64_t>& frames) {
    if (rounds.size() != static_cast<std::size_t>(kRounds)) return "not every round was played";
    for (const Round& round : rounds) {
        if (round.opened < 0 || round.confirm < 0 || round.ended < 0) return "a round did not end";
        if (round.failed) return "a load failed";
        if (firstPresentAfter(frames, round.opened) < 0 || firstPresentAfter(frames, round.ended) < 0)
            return "no frame was presented after a round";
    }
    return {};
}

void BM_QuickSave(benchmark::State& state) {
    const Session& played = session();
    std::string failure = played.failure.empty() ? incomplete(played.saves, played.presents) : played.failure;
    // Every save replaces the file through a flushed temporary one.
    for (const Round& round : played.saves)
        if (failure.empty() && round.flushNs == 0) failure = "a save flushed nothing";
    if (failure.empty() && played.peerMs.size() != static_cast<std::size_t>(kPeerWrites))
        failure = "g_file_set_contents did not run";
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    std::vector<double> saveMs, flushMs, restMs, confirmationMs;
    for (const Round& round : played.saves) {
        saveMs.push_back(milliseconds(round.ended - round.confirm));
        flushMs.push_back(static_cast<double>(round.flushNs) / 1e6);
        restMs.push_back(saveMs.back() - flushMs.back());
        confirmationMs.push_back(milliseconds(firstPresentAfter(played.presents, round.opened) - round.key));
    }
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(saveMs[i++ % saveMs.size()] / 1000.0);
    std::vector<double> peerRestMs;
    for (std::size_t k = 0; k < played.peerMs.size(); ++k)
        peerRestMs.push_back(played.peerMs[k] - played.peerFlushMs[k]);
    state.counters["save_ms"] = median(saveMs);
    state.counters["fsync_ms"] = median(flushMs);
    state.counters["save_without_fsync_ms"] = median(restMs);
    state.counters["key_to_confirmation_frame_ms"] = median(confirmationMs);
    state.counters["g_file_set_contents_ms"] = median(played.peerMs);
    state.counters["g_file_set_contents_fsync_ms"] = median(played.peerFlushMs);
    state.counters["ratio"] = median(saveMs) / median(played.peerMs);
    state.counters["ratio_without_fsync"] = median(restMs) / median(peerRestMs);
    state.counters["file_bytes"] = static_cast<double>(played.fileBytes);
}
BENCHMARK(BM_QuickSave)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(velmarin::bench::iterations(kRounds));

void BM_QuickLoad(benchmark::State& state) {
    const Session& played = session();
    const std::string failure = played.failure.empty() ? incomplete(played.loads, played.presents) : played.failure;
    if (!failure.empty()) {
        state.SkipWithError(failure.c_str());
        return;
    }
    std::vector<double> frameMs, loadMs, flushMs, confirmationMs;
    for (const Round& round : played.loads) {
        frameMs.push_back(milliseconds(firstPresentAfter(played.presents, round.ended) - round.confirm));
        loadMs.push_back(milliseconds(round.ended - round.confirm));
        flushMs.push_back(static_cast<double>(round.flushNs) / 1e6);
        confirmationMs.push_back(milliseconds(firstPresentAfter(played.presents, round.opened) - round.key));
    }
    std::size_t i = 0;
    for (auto _ : state) state.SetIterationTime(frameMs[i++ % frameMs.size()] / 1000.0);
    state.counters["to_frame_ms"] = median(frameMs);
    state.counters["load_ms"] = median(loadMs);
    state.counters["fsync_ms"] = median(flushMs);
    state.counters["key_to_confirmation_frame_ms"] = median(confirmationMs);
}
BENCHMARK(BM_QuickLoad)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(velmarin::bench::iterations(kRounds));

}  // namespace
