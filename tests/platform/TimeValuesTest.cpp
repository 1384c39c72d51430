/*
 * Checks the conversion of a timestamp in seconds to local calendar fields, the current clock, and
 * formatToBuffer's cutting of text to its fixed buffer.
 */
#include <gtest/gtest.h>

#include "platform/util/FormatToBuffer.h"
#include "platform/util/TimeValues.h"

using namespace lumo::util;

TEST(TimeValuesTest, EpochInUtcIsAThursday) {
    const LocalDateTime t = toLocalDateTime(TimeStamp{0});  // the test main pins TZ=UTC
    EXPECT_EQ(t.year, 1970);
    EXPECT_EQ(t.month, 1);
    EXPECT_EQ(t.day, 1);
    EXPECT_EQ(t.hour, 0);
    // Weekdays count from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(t.weekday, 4);
    const LocalDateTime leap = toLocalDateTime(TimeStamp{951782400});  // 2000-02-29
    EXPECT_EQ(leap.month, 2);
    EXPECT_EQ(leap.day, 29);
    EXPECT_GT(getCurrentTime().seconds, 1700000000);
}

TEST(FormatToBufferTest, FormatsAndCutsWhatDoesNotFit) {
    char buffer[kFormatBufferSize];
    // 18 is the length of "sound-class3-panel", the format with 3 put in.
    EXPECT_EQ(formatToBuffer(buffer, "sound-class%d-panel", 3), 18);
    EXPECT_STREQ(buffer, "sound-class3-panel");
    const std::string longText(300, 'x');
    // The return value is the full formatted length, 300, while the buffer keeps only its first
    // 255 characters and a terminator.
    EXPECT_EQ(formatToBuffer(buffer, "%s", longText.c_str()), 300);
    EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
}
