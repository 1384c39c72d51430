// The bundled sample with its picture archive renamed away, played on as a
// player would after choosing "Continue" in the box that names it (here no
// display shows the box, and the start goes on as it does then): the game
// plays to its end without the pictures, and its log names the archive, with
// where it was looked for, once, though the frame, the landscape, the figure
// and the wait mark all come from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "tests/programs/SampleFlows.h"
#include "tests/programs/SampleRun.h"
#include "tests/support/SampleCopy.h"
#include "tests/support/TempDir.h"

namespace velmarin::test::sample {
namespace {

TEST(SampleWithoutPictures, TheLogNamesTheArchiveThatCannotBeOpenedOnce) {
    TempDir home("velmarin-without-pictures");
    const std::string game = home.file("game");
    SampleRunOptions options;
    options.scenario = copySample(VELMARIN_SAMPLE, game, "sample.iar");
    Steps steps = toSecondChapter(1);
    steps.push_back(clickAtWait());
    steps.push_back(clickAtWait());
    const SampleRun run = playSample(home.path(), std::move(steps), options);
    EXPECT_EQ(run.failure, "");
    EXPECT_EQ(run.exitCode, 0);
    const std::u16string archive = lumo::text::utf8ToUtf16(game + "/sample.iar");
    EXPECT_EQ(run.reported, std::vector<std::u16string>{u"The resource file " + archive + u" cannot be opened."});
}

}  // namespace
}  // namespace velmarin::test::sample
