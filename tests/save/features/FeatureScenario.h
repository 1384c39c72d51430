#pragma once
// A scenario in a folder of its own whose "Features" list covers every rule
// of the table: a file found only without regard to letter case, a twin id,
// images that load, that are missing and that name no resource, names that
// leave the folder, a folder where a file is wanted, and malformed elements.
// Resources 0 to 5 are the button pictures; resource 6 names a missing archive.

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/ButtonPictures.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

namespace velmarin::test {

inline constexpr std::int32_t kMissingPicture = 6;

inline OptionNode feature(std::vector<std::pair<std::string, OptionNode>> entries) {
    return OptionNode::map(std::move(entries));
}

inline std::vector<OptionNode> texts(const std::vector<std::u16string>& values) {
    std::vector<OptionNode> nodes;
    for (const std::u16string& value : values) nodes.push_back(OptionNode::text(value));
    return nodes;
}

inline void touch(const std::string& path) { std::ofstream(path, std::ios::binary) << "x"; }

struct FeatureScenario {
    FeatureScenario() {
        TempDir::makeFolder(dir.file("game"));
        TempDir::makeFolder(dir.file("game/Extra"));
        TempDir::makeFolder(dir.file("game/folder"));
        writeButtonPictures(dir.file("game"));
        touch(dir.file("game/Extra/Episode.DAT"));
        touch(dir.file("outside.dat"));
        std::vector<ResourceDesc> resources = buttonResources();
        resources.push_back({"missing", "image", "file-iar",
                             {{"path", std::string("absent.iar")}, {"arc-index", std::int32_t(0)}}});
        const OptionNode features = OptionNode::tuple({
            feature({{"Id", OptionNode::text(u"episode")},
                     {"Desc", OptionNode::text(u"The second episode")},
                     {"Files", OptionNode::tuple(texts({u"extra\\episode.dat"}))},
                     {"Images", OptionNode::tuple({OptionNode::resource(0), OptionNode::resource(5)})}}),
            feature({{"Id", OptionNode::text(u"episode")}, {"Desc", OptionNode::text(u"A twin")}}),
            feature({{"Id", OptionNode::text(u"bare")}}),
            feature({{"Id", OptionNode::text(u"unresolved")},
                     {"Desc", OptionNode::text(u"Pictures not in this build")},
                     {"Images", OptionNode::tuple({OptionNode::resource(-1), OptionNode::resource(99)})}}),
            feature({{"Id", OptionNode::text(u"missing-picture")},
                     {"Desc", OptionNode::text(u"Gallery")},
                     {"Images", OptionNode::tuple({OptionNode::resource(1), OptionNode::resource(kMissingPicture)})}}),
            feature({{"Id", OptionNode::text(u"later")}, {"Files", OptionNode::tuple(texts({u"later.dat"}))}}),
            feature({{"Id", OptionNode::text(u"later-too")}, {"Files", OptionNode::tuple(texts({u"later.dat"}))}}),
            feature({{"Id", OptionNode::text(u"climbs")}, {"Files", OptionNode::tuple(texts({u"../outside.dat"}))}}),
            feature({{"Id", OptionNode::text(u"absolute")},
                     {"Files", OptionNode::tuple(texts({lumo::text::utf8ToUtf16(dir.file("outside.dat"))}))}}),
            feature({{"Id", OptionNode::text(u"folder")}, {"Files", OptionNode::tuple(texts({u"folder"}))}}),
            // Values of other kinds are ignored, elements that are no map or have no id too.
            feature({{"Id", OptionNode::text(u"odd")},
                     {"Desc", OptionNode::integer(7)},
                     {"Files", OptionNode::tuple({OptionNode::integer(1)})},
                     {"Images", OptionNode::text(u"btn-normal")}}),
            feature({{"Desc", OptionNode::text(u"no id")}, {"Files", OptionNode::tuple(texts({u"none.dat"}))}}),
            OptionNode::integer(3),
            feature({{"Id", OptionNode::integer(4)}}),
        });
        ScenarioBuilder()
            .codePages(65001, 65001, 1200)
            .options(OptionNode::map({{"Features", features}}))
            .resources(resources)
            .writeTo(dir.file("game/game.sec5"));
        reader = std::make_shared<tov::SecReader>();
        if (!reader->open(lumo::text::utf8ToUtf16(dir.file("game/game.sec5")))) throw std::runtime_error("not opened");
    }

    TempDir dir{"velmarin-features"};
    std::shared_ptr<tov::SecReader> reader;
};

}  // namespace velmarin::test
