// A refused scenario file leaves one line in the log that says which file and why.

#include <gtest/gtest.h>

#include "tests/scenario/SecFileFixture.h"

namespace {

using velmarin::test::ScenarioBuilder;

// The shared fixture captures warnings into log_ for each test.
class SecLogTest : public sectest::SecFileTest {};

TEST_F(SecLogTest, RefusalNamesTheFileAndTheReason) {
    struct Case {
        std::vector<std::uint8_t> file;
        std::u16string reason;
    };
    // Only the last reason is specific. A bad version and a patch file without its base both get
    // the same generic reason.
    const Case cases[] = {
        {ScenarioBuilder().version(110001).build(), u"the file is damaged or not a scenario file"},
        // A patch file whose first chunk does not name its base.
        {ScenarioBuilder().magic("SEP5").build(), u"the file is damaged or not a scenario file"},
        {ScenarioBuilder().types({{"a", velmarin::test::TypeNode::primitive(2)}, {"a", velmarin::test::TypeNode::primitive(2)}}).build(),
         u"Type name duplicated."},
    };
    for (const Case& c : cases) {
        // Every case in this test writes to the same log, so it is emptied first and only this
        // case's line is counted.
        log_->lines.clear();
        tov::SecReader reader;
        const std::string path = writeFile(c.file);
        EXPECT_FALSE(reader.open(lumo::text::utf8ToUtf16(path)));
        ASSERT_EQ(log_->lines.size(), 1u);
        EXPECT_EQ(log_->lines[0],
                  u"The scenario file " + lumo::text::utf8ToUtf16(path) + u" cannot be used: " + c.reason);
    }
}

// An empty path fails before any file is read, and its message names no file.
TEST_F(SecLogTest, EmptyPathLogsTheFullPathMessage) {
    tov::SecReader reader;
    EXPECT_FALSE(reader.open(u""));
    ASSERT_EQ(log_->lines.size(), 1u);
    EXPECT_EQ(log_->lines[0], u"Cannot get full-path name of the SEC file. An error occured in opening the SEC file.");
}

TEST_F(SecLogTest, ReadFileLogsNothing) {
    tov::SecReader reader;
    EXPECT_TRUE(open(reader, sectest::everyChunkScenario()));
    // A successful open leaves the warning log empty.
    EXPECT_TRUE(log_->lines.empty());
}

}  // namespace
