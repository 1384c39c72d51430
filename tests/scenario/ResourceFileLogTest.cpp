// The data files that resources name, as the loaders of pictures, sounds,
// movies and models find them: one that is there opens whatever the letter
// case of its name; one that cannot be opened (missing, or a folder in its
// place) is named in the log with where it was looked for, once in the run
// however often it is asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "scenario/file/ResourceFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace {

std::u16string widePath(const std::string& text) { return lumo::text::utf8ToUtf16(text); }

std::u16string unopenedFileLine(const std::string& path) {
    return u"The resource file " + widePath(path) + u" cannot be opened.";
}

TEST(ResourceFileLogTest, EachFileThatCannotBeOpenedIsNamedOnceARun) {
    const velmarin::test::TempDir folder("velmarin-resource-files");
    std::filesystem::create_directories(folder.file("Pics"));
    std::ofstream(folder.file("Pics/Sample.IAR")) << "pictures";
    std::filesystem::create_directories(folder.file("opening.mpg"));
    const std::u16string base = widePath(folder.path());

    struct Case {
        const char16_t* name;
        std::optional<std::string> found;  // the file read, relative to the folder
        std::optional<std::string> named;  // the file the log names, relative to the folder
    };
    const std::vector<Case> cases = {
        {u"pics\\sample.iar", "Pics/Sample.IAR", std::nullopt},
        {u"buttons.iar", std::nullopt, "buttons.iar"},
        {u"opening.mpg", std::nullopt, "opening.mpg"},
        {u"sounds\\voice.wav", std::nullopt, "sounds/voice.wav"},
        {u"", std::nullopt, std::nullopt},
    };
    const auto log = velmarin::test::captureLog(u"ResourceFileLogTest", lumo::log::kLevelWarning);
    // Many resources come from one archive: each asks for its file.
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(lumo::text::utf16ToUtf8(c.name));
            const std::optional<std::u16string> found = tov::findReadableDataFile(base, c.name);
            EXPECT_EQ(found, c.found ? std::optional(widePath(folder.file(*c.found))) : std::nullopt);
        }
    }
    std::vector<std::u16string> expected;
    for (const Case& c : cases)
        if (c.named) expected.push_back(unopenedFileLine(folder.file(*c.named)));
    EXPECT_EQ(log->lines, expected);
}

}  // namespace
