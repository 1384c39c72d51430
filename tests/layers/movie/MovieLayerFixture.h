#pragma once
// Movie layers over movies made at test time by ffmpeg, in a scenario folder
// whose resource table names them: 0 "long" (7 s, 320 x 240, 25 frames a
// second, a key frame each second), 1 "tone" (2 s), 2 "small" (5 frames),
// 3 "gar" (tone.mpg inside movies.gar, behind other bytes), 4 "gar-bin" (the
// same bytes as tone.bin), 5 "missing" (no file), 6 "picture" (an image).
// A decoder over the executor tests' scenario steps the commands.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "layers/movie/MovieLayer.h"
#include "media/manager/AudioManager.h"
#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/layers/LayerCommandRunner.h"
#include "tests/media/MovieFixtures.h"
#include "tests/support/ExecutorScenario.h"
#include "tests/support/GarWriter.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

enum MovieResource : std::int32_t {
    kLongMovie = 0,
    kToneMovie = 1,
    kSmallMovie = 2,
    kGarMovie = 3,
    kGarBinMovie = 4,
    kMissingMovie = 5,
    kPictureResource = 6,
};

inline std::string longMovie() {
    return makeSound("layer-long.mpg", std::string(kFfmpeg) +
                                           " -f lavfi -i testsrc=size=320x240:rate=25:duration=7"
                                           " -c:v mpeg1video -g 25 -an -f mpeg {out}");
}

// The scenario folder with the movies and a reader of its resource table.
struct MovieResources {
    MovieResources() {
        using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
        const Bytes tone = readAll(toneMovie());
        GarWriter writer;
        writer.root().file("before.bin", Bytes(3000, 7));
        GarWriter::Folder& movies = writer.root().folder("movies");
        movies.file("tone.mpg", tone);
        movies.file("tone.bin", tone);
        EXPECT_TRUE(writeAll(dir.file("movies.gar"), writer.build()));
        EXPECT_TRUE(writeAll(dir.file("long.mpg"), readAll(longMovie())));
        EXPECT_TRUE(writeAll(dir.file("tone.mpg"), tone));
        EXPECT_TRUE(writeAll(dir.file("small.mpg"), readAll(silentMovie("small.mpg"))));
        ScenarioBuilder()
            .codePages(65001, 0, 0)
            .resources({
                {"long", "video", "file-mpg", P{{"path", "long.mpg"}}},
                {"tone", "video", "file-mpg", P{{"path", "tone.mpg"}}},
                {"small", "video", "file-avi", P{{"path", "small.mpg"}}},
                {"gar", "video", "file-gar", P{{"path", "movies.gar"}, {"arc-path", "/movies/tone.mpg"}}},
                {"gar-bin", "video", "file-gar", P{{"path", "movies.gar"}, {"arc-path", "/movies/tone.bin"}}},
                {"missing", "video", "file-mpg", P{{"path", "nothere.mpg"}}},
                {"picture", "image", "file-mpg", P{{"path", "tone.mpg"}}},
            })
            .writeTo(dir.file("game.sec5"));
        EXPECT_TRUE(reader.open(lumo::text::utf8ToUtf16(dir.file("game.sec5"))));
    }

    TempDir dir;
    tov::SecReader reader;
};

// Made before the layer manager: its layers use the resources, the cameras
// and the audio manager.
struct MovieServices : CameraManagerHolder {
    MovieResources resources;
    tov::AudioManager audio{resources.reader};
};

class MovieLayerTest : public MovieServices, public LayerManagerTest {
protected:
    explicit MovieLayerTest(lumo::movie::MoviePacing pacing = lumo::movie::MoviePacing::kFreeRun) {
        manager.registerLayerType(
            std::make_shared<tov::MovieLayerType>(resources.reader, cameras, &audio, nullptr, pacing));
        manager.registerLayerType(std::make_shared<FakeLayerType>("ImageLayer"));
    }

    tov::MovieLayer* movie(std::int32_t id) const {
        return dynamic_cast<tov::MovieLayer*>(manager.findLayer(id).get());
    }
    // Delivers the graph's events and the queued messages until done holds.
    template <class Done>
    bool pump(tov::MovieLayer& layer, Done done, std::chrono::milliseconds timeout = std::chrono::milliseconds(10000)) {
        return pumpUntil(layer.graph(), done, timeout);
    }
    // Pumps for a while, whatever happens.
    void pumpFor(tov::MovieLayer& layer, std::chrono::milliseconds time) {
        pumpUntil(layer.graph(), [] { return false; }, time);
    }
};

// Records the end of the movies it listens to.
struct EndRecorder : lumo::movie::MovieListener {
    void onMovieEnded(const lumo::movie::MovieEvent& event) override { ended.push_back(event); }
    std::vector<lumo::movie::MovieEvent> ended;
};

}  // namespace velmarin::test
