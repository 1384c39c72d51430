#pragma once
// The bundled sample (or another scenario) played inside this test program
// by a scripted player, as "velmarin_sys -s sample" plays it, on a home
// folder that outlives the run: its settings, saves and runtime folders lie
// under the home, so that a later run starts over what an earlier one left.
// Headless video; silent audio, or SDL's disk audio when the player hears
// channels out.

#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/StartUpBox.h"
#include "tests/programs/ScriptedPlayer.h"

namespace velmarin::test {

struct SampleRun {
    int exitCode = -1;
    std::string failure;  // the player's
    std::vector<PlayerView> views;
    // The log's entries at warning level and above, and what came on standard error.
    std::vector<std::u16string> reported;
    std::vector<std::string> errorLines;
    // The boxes shown before the main window, in order.
    std::vector<tov::StartUpBox> boxes;
    // Whether the message history was open at any time the player looked.
    bool sawHistory = false;
    // What was heard, as the disk audio driver wrote it; empty unless
    // channels were heard out.
    std::vector<std::uint8_t> heard;
};

// answers: the answers to the boxes before the main window, in turn; a box
// past them takes its default. A run that will be killed leaves standard
// error as it is (its capture would be a file left behind). A run from the
// scenario's start passes the title before the steps, and its views are those
// of the pages; one that begins with a game loaded at start-up has no title.
// scenario: the file after "-s", the bundled sample when empty; arguments
// follow it on the command line (a save file to load, say). channels: the
// sound channels the player hears out before each input; with any, the audio
// goes through SDL's disk driver into a file below the home, read back as
// what was heard and removed, and SDL's notice of that file is left out of
// the lines of standard error.
struct SampleRunOptions {
    std::deque<tov::StartUpBox::Answer> answers = {};
    std::chrono::milliseconds stepDeadline = std::chrono::seconds(30);
    bool captureErrors = true;
    bool fromTheTitle = true;
    std::string scenario = {};
    std::vector<std::string> arguments = {};
    std::vector<std::int32_t> channels = {};
};
SampleRun playSample(const std::string& home, std::vector<PlayerStep> steps, SampleRunOptions options = {});

// The environment of a run on the home, for a child process too.
std::vector<std::pair<std::string, std::string>> sampleEnvironment(const std::string& home);

// The names of the files below the folder, sorted.
std::vector<std::string> fileNamesUnder(const std::string& folder);
// The path of the first file of the name below the folder, or empty.
std::string findFileUnder(const std::string& folder, const std::string& name);

}  // namespace velmarin::test
