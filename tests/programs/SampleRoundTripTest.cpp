// The bundled sample played headless, saved, loaded and saved again at five
// points of different kinds: the title (its event loop, timer and mouse
// handler), the first page (text waiting, the spoken line sounding), the
// choice open, the page after the choice (the second chapter) and the last
// page (the music fading out). At each point the live game is saved, that
// file is loaded, and the game is saved again at once; the second file must
// be the first byte for byte but for what a load does not bring back:
//  - the summary's "date" and "use_time", the wall clock and the play time
//    at the moment of each save, which may have moved on between the two;
//  - one-shot sounds (to be removed when they end, not looping): a load
//    restores every sound but those, so the spoken line of the first page
//    and the music fading out on the last, when they still sound at the
//    save, are missing from the second.
// Every other record comes back as it was; the game then plays on from the
// loaded state to its end.

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryItems.h"
#include "game/AppSystem.h"
#include "media/manager/AudioManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/text/Utf8.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/programs/SampleSteps.h"
#include "tests/support/BodyRecordTags.h"
#include "tests/support/GameFileParts.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRunner.h"

namespace velmarin::test::sample {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes streamBytes(const lumo::io::ByteArrayOutputStream& stream) {
    return {stream.data(), stream.data() + stream.size()};
}

// Each game holder's record of the live state, in holder order.
std::vector<Bytes> holderRecords(const std::vector<tov::ContextHolder*>& holders) {
    std::vector<Bytes> records;
    for (tov::ContextHolder* holder : holders) {
        const tov::ContextBlock block = tov::ContextManager::saveHolders({holder});
        records.push_back(block ? streamBytes(*block) : Bytes{});
    }
    return records;
}

Bytes joinedRecords(const std::vector<Bytes>& records) {
    Bytes all;
    for (const Bytes& record : records) all.insert(all.end(), record.begin(), record.end());
    return all;
}

// The holder's class, for the messages.
std::string holderName(const tov::ContextHolder& holder) {
    const char* mangled = typeid(holder).name();
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr);
    std::string name = plain ? plain : mangled;
    std::free(plain);
    return name;
}

// Where two byte strings first differ, for the messages.
std::string firstDifference(const Bytes& a, const Bytes& b) {
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "first difference at byte " + std::to_string(at) + " of " + std::to_string(a.size()) + " and " +
           std::to_string(b.size());
}

// The audio manager's record without its one-shot sounds: a count, then per
// sound its channel, class, resource name (a 32-bit length and the bytes),
// remove-when-stopped and looping (a byte each), volume, pan and pitch.
Bytes withoutOneShotSounds(const Bytes& record, std::vector<std::int32_t>& dropped) {
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    const std::uint32_t count = lumo::io::readUInt32(in);
    lumo::io::ByteArrayOutputStream kept;
    std::uint32_t keptCount = 0;
    Bytes sounds;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t start = record.size() - static_cast<std::size_t>(in.remaining());
        const std::int32_t channel = lumo::io::readInt32(in);
        lumo::io::skipFully(in, 4);
        lumo::io::skipFully(in, lumo::io::readUInt32(in));
        const bool removeWhenStopped = lumo::io::readByte(in) != 0;
        const bool looping = lumo::io::readByte(in) != 0;
        lumo::io::skipFully(in, 12);
        const std::size_t end = record.size() - static_cast<std::size_t>(in.remaining());
        if (removeWhenStopped && !looping) {
            dropped.push_back(channel);
            continue;
        }
        ++keptCount;
        sounds.insert(sounds.end(), record.begin() + static_cast<std::ptrdiff_t>(start),
                      record.begin() + static_cast<std::ptrdiff_t>(end));
    }
    lumo::io::writeUInt32(kept, keptCount);
    Bytes result = streamBytes(kept);
    result.insert(result.end(), sounds.begin(), sounds.end());
    return result;
}

// The summary items whose value is the moment of the save.
bool isMomentOfSaving(const std::string& key) { return key == "date" || key == "use_time"; }

// What one round trip at a point came to.
struct Trip {
    explicit Trip(std::string at) : point(std::move(at)) {}
    std::string point;
    bool done = false;
    // The channels of one-shot sounds the first save held and the second cannot.
    std::vector<std::int32_t> oneShotChannels;
};

// Saves the live game, loads that file, saves again, and checks the second
// file against the first.
void roundTrip(tov::AppSystem& system, const std::string& folder, Trip& trip) {
    SCOPED_TRACE("at " + trip.point);
    const auto contexts = system.getContextManager();
    const auto audio = system.getAudioManager();
    ASSERT_TRUE(contexts && audio);
    const std::vector<tov::ContextHolder*>& holders = system.getGameContextHolders();
    const std::string first = folder + "/" + trip.point + "-first.sdt";
    const std::string second = folder + "/" + trip.point + "-second.sdt";

    const std::vector<Bytes> before = holderRecords(holders);
    ASSERT_TRUE(contexts->saveCurrentGame(lumo::text::utf8ToUtf16(first)));
    ASSERT_TRUE(contexts->loadGame(lumo::text::utf8ToUtf16(first)));
    const std::vector<Bytes> after = holderRecords(holders);
    ASSERT_TRUE(contexts->saveCurrentGame(lumo::text::utf8ToUtf16(second)));
    const Bytes firstFile = readAll(first);
    const Bytes secondFile = readAll(second);

    const tov::GameContextFormat format = gameFileFormat(*contexts);
    GameFileParts a;
    GameFileParts b;
    ASSERT_TRUE(readGameFileParts(firstFile.data(), firstFile.size(), format, a));
    ASSERT_TRUE(readGameFileParts(secondFile.data(), secondFile.size(), format, b));
    // The holders' records taken one by one are what the saves wrote.
    ASSERT_TRUE(streamBytes(*a.body) == joinedRecords(before));
    ASSERT_TRUE(streamBytes(*b.body) == joinedRecords(after));

    // Record by record, what the load brought back; the audio manager's
    // loses its one-shot sounds.
    std::vector<Bytes> expected = before;
    for (std::size_t i = 0; i < holders.size(); ++i) {
        if (holders[i] == static_cast<tov::ContextHolder*>(audio.get()))
            expected[i] = withoutOneShotSounds(before[i], trip.oneShotChannels);
        EXPECT_TRUE(after[i] == expected[i])
            << "the record of " << holderName(*holders[i]) << " changed: " << firstDifference(expected[i], after[i]);
    }

    // The summary as the first save's but for the moment of saving, which
    // only moves on.
    ASSERT_EQ(a.summary.size(), b.summary.size());
    tov::ContextSummary summary;
    for (std::size_t i = 0; i < a.summary.size(); ++i) {
        const std::string key = a.summary.keyAt(i);
        ASSERT_EQ(b.summary.keyAt(i), key);
        if (!isMomentOfSaving(key)) {
            summary.append(key, a.summary.itemAt(i));
            continue;
        }
        if (const auto date = a.summary.findDate(key)) {
            ASSERT_TRUE(b.summary.findDate(key));
            EXPECT_LE(date->getValue().seconds, b.summary.findDate(key)->getValue().seconds) << key;
        } else {
            ASSERT_TRUE(a.summary.findInt(key) && b.summary.findInt(key)) << key;
            EXPECT_LE(a.summary.findInt(key)->getValue(), b.summary.findInt(key)->getValue()) << key;
        }
        summary.append(key, b.summary.itemAt(i));
    }

    // The second file byte for byte: the first file's parts with those
    // differences named above.
    const auto body = std::make_shared<lumo::io::ByteArrayOutputStream>();
    const Bytes expectedBody = joinedRecords(expected);
    body->write(expectedBody.data(), expectedBody.size());
    lumo::io::ByteArrayOutputStream expectedFile;
    ASSERT_TRUE(tov::writeGameContext(expectedFile, format, summary, body, a.position, a.history));
    EXPECT_TRUE(streamBytes(expectedFile) == secondFile)
        << "the second file is not the first: " << firstDifference(streamBytes(expectedFile), secondFile);
    trip.done = true;
}

PlayerStep withRoundTrip(PlayerStep step, const std::string& folder, Trip& trip) {
    step.action = [&folder, &trip](tov::AppSystem& system) { roundTrip(system, folder, trip); };
    return step;
}

TEST(SampleRoundTrip, SavedLoadedAndSavedAgainAtFivePointsTheFilesAreTheSame) {
    TempDir home("velmarin-round-trip");
    const std::string folder = home.file("trips");
    TempDir::makeFolder(folder);
    Trip trips[] = {Trip("title"), Trip("first-page"), Trip("choice"), Trip("second-chapter"), Trip("music-fading")};
    const SampleRun run =
        playSample(home.path(),
                   {withRoundTrip(clickOnStart(), folder, trips[0]), withRoundTrip(clickAtWait(), folder, trips[1]),
                    clickAtWait(), withRoundTrip(downAtChoice(-1), folder, trips[2]), downAtChoice(0),
                    enterAtChoice(1), withRoundTrip(clickAtWait(), folder, trips[3]),
                    withRoundTrip(clickAtWait(), folder, trips[4])},
                   {.fromTheTitle = false});
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    for (const Trip& trip : trips) EXPECT_TRUE(trip.done) << trip.point;
    // The one-shot sounds: the spoken line on the first page, and on the last
    // the music, which a stop with a fade turns into a sound that ends and is
    // removed; either may have ended before the save.
    const std::vector<std::int32_t> none;
    const std::vector<std::int32_t> voice = {1};
    const std::vector<std::int32_t> music = {0};
    for (const Trip& trip : trips) {
        const std::vector<std::int32_t>& atMost =
            trip.point == "first-page" ? voice : trip.point == "music-fading" ? music : none;
        EXPECT_TRUE(trip.oneShotChannels.empty() || trip.oneShotChannels == atMost) << trip.point;
    }
    // The pages the inputs were given on, past the title: each load put the
    // game back where it was.
    const std::u16string pages[] = {kWelcomeEnd, kInvitationEnd, kQuestion, kQuestion,
                                    kQuestion,   kAfterRestEnd,  kClosingEnd};
    ASSERT_EQ(run.views.size(), std::size(pages) + 1);
    for (std::size_t i = 0; i < std::size(pages); ++i) {
        const std::u16string& text = run.views[i + 1].text;
        EXPECT_NE(text.find(pages[i]), std::u16string::npos)
            << "input " << i + 2 << ": " << lumo::text::utf16ToUtf8(text);
    }
    for (const auto& line : run.reported) ADD_FAILURE() << "reported: " << lumo::text::utf16ToUtf8(line);
}

}  // namespace
}  // namespace velmarin::test::sample
