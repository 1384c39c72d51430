// The summarizers and the play-time counter through a save and a summary read,
// and the two texts the save screens show.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/text/Utf8.h"
#include "save/summary/ContextSummarizerChapter.h"
#include "save/summary/ContextSummarizerComment.h"
#include "save/summary/ContextSummarizerDate.h"
#include "save/summary/ContextSummarizerTextArea.h"
#include "save/summary/SummaryDate.h"
#include "save/usetime/UseTimeCounter.h"
#include "tests/support/TempDir.h"

namespace {

// The fixed time the date summarizer reports, so the stored date can be compared exactly.
lumo::util::TimeStamp now{1700000000};

class SummarizersTest : public ::testing::Test {
protected:
    SummarizersTest() {
        manager.setContextDirectory(lumo::text::decodeFileName(dir.path() + "/"));
        manager.setFileTitle(u"TOV5 GAME CONTEXT FILE:T:1");
        // chapter is both a game holder and a summarizer, so its text goes into the saved body,
        // where a load restores it, and into the summary.
        manager.addGameHolder(&chapter);
        manager.addSummarizer(&date);
        manager.addSummarizer(&chapter);
        manager.addSummarizer(&comment);
    }
    // Saves to the slot's file, then reads that slot's summary with every item, since nullptr asks
    // for no subset.
    std::shared_ptr<tov::ContextSummary> saveAndSummarise(std::int32_t slot) {
        EXPECT_TRUE(manager.saveCurrentGame(manager.makeSlotFilePath(slot)));
        return manager.readSlotSummary(slot, nullptr);
    }

    velmarin::test::TempDir dir{"velmarin-summary"};
    tov::ContextManager manager;
    tov::ContextSummarizerChapter chapter;
    tov::ContextSummarizerComment comment;
    // The date summarizer reads its clock from this lambda, so every save here stamps now.
    tov::ContextSummarizerDate date{[] { return now; }};
};

TEST_F(SummarizersTest, TheCommentBelongsToOneSaveOnly) {
    // The comment summarizer is reached through the manager by name; the second save, with no new
    // comment set, must store an empty one.
    static_cast<tov::ContextSummarizerComment*>(manager.findSummarizer("comment"))->setComment(u"before the bridge");
    const auto first = saveAndSummarise(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->findAs<tov::ContextSummaryString>("comment")->getValue(), u"before the bridge");
    const auto second = saveAndSummarise(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->findAs<tov::ContextSummaryString>("comment")->getValue(), u"");
}

TEST_F(SummarizersTest, TheChapterTravelsWithTheGameAndInTheSummary) {
    chapter.setChapter(u"Chapter 3");
    const auto summary = saveAndSummarise(3);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->findAs<tov::ContextSummaryString>("chapter")->getValue(), u"Chapter 3");
    EXPECT_EQ(summary->findAs<tov::ContextSummaryDate>("date")->getValue().seconds, now.seconds);
    // Changing the chapter after saving and then loading shows the text came from the save;
    // resetGame then clears it to empty.
    chapter.setChapter(u"Other");
    ASSERT_TRUE(manager.loadGame(manager.makeSlotFilePath(3)));
    EXPECT_EQ(chapter.getChapter(), u"Chapter 3");
    ASSERT_TRUE(manager.resetGame());
    EXPECT_EQ(chapter.getChapter(), u"");
}

TEST_F(SummarizersTest, AnEmptyStringItemIsTwoZeroBytes) {
    lumo::io::ByteArrayOutputStream out;
    tov::ContextSummaryString empty(u"");
    empty.write(out);
    // getSize agrees with what write produces: an empty text is only its two-byte zero terminator.
    EXPECT_EQ(empty.getSize(), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out.data()[0], 0);
    EXPECT_EQ(out.data()[1], 0);
}

TEST_F(SummarizersTest, AMissingTextAreaGivesAnEmptyText) {
    // With no text area it still gives a string item holding empty text, not nothing.
    tov::ContextSummarizerTextArea text({});
    const auto item = std::dynamic_pointer_cast<tov::ContextSummaryString>(text.summarize());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getValue(), u"");
}

TEST(UseTimeCounterTest, CountsOverRunsAndStoresOneNumber) {
    lumo::util::TimeStamp clock{1000};
    // The counter reads time from clock, so the test moves time by hand.
    auto counter = std::make_shared<pwlsys::UseTimeCounter>([&clock] { return clock; });
    pwlsys::ContextSummarizerUseTime summarizer(counter);
    // 90 seconds after the counter was made, the summary item holds 90.
    clock.seconds += 90;
    auto item = std::dynamic_pointer_cast<tov::ContextSummaryInt>(summarizer.summarize());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getValue(), 90);
    lumo::io::ByteArrayOutputStream record;
    counter->save(record);
    // The whole saved record is one 4-byte number.
    ASSERT_EQ(record.size(), 4u);
    // A later run: reset at its start, then the stored seconds loaded.
    clock.seconds = 5000;
    ASSERT_TRUE(counter->reset());
    lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
    ASSERT_TRUE(counter->load(in));
    clock.seconds += 10;
    // Reset at 5000 and loaded with the stored 90, then 10 more seconds pass: 90 + 10 gives 100.
    EXPECT_EQ(counter->getTotalSeconds(), 100);
    lumo::io::MemoryInputStream shortRecord(record.data(), record.data() + 3);
    // A three-byte record must throw IOFormatException rather than yield a partial number.
    EXPECT_THROW(counter->load(shortRecord), lumo::io::IOFormatException);
}

TEST(SummaryTextTest, PlayTimeWrapsAtTenThousandHours) {
    // HHHH:MM:SS with hours modulo 10,000: 3723 is 1 h 2 min 3 s, 36,000,000 is exactly 10,000
    // hours and shows as zero, and 36,003,599 keeps its 59:59.
    EXPECT_EQ(pwlsys::formatUseTime(0), u"0000:00:00");
    EXPECT_EQ(pwlsys::formatUseTime(3723), u"0001:02:03");
    EXPECT_EQ(pwlsys::formatUseTime(3600000), u"1000:00:00");
    EXPECT_EQ(pwlsys::formatUseTime(36000000), u"0000:00:00");
    EXPECT_EQ(pwlsys::formatUseTime(36003599), u"0000:59:59");
}

TEST(SummaryTextTest, DatesInLocalTime) {
    const char* saved = std::getenv("TZ");
    // The previous TZ is kept so the test leaves the process's time zone as it found it.
    const std::string previous = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    // tzset makes local-time conversion take up the new TZ; under UTC the expected text does not
    // depend on the machine.
    tzset();
    const tov::ContextSummaryDate date(lumo::util::TimeStamp{1700000000});
    EXPECT_EQ(tov::formatSummaryDate(&date), u"2023/11/14 22:13:20");
    // A missing date keeps the same layout, in dashes.
    EXPECT_EQ(tov::formatSummaryDate(nullptr), u"----/--/-- --:--:--");
    if (saved) setenv("TZ", previous.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

}  // namespace
