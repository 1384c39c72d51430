/*
 * Checks the contracts that scenario executors and context holders share. It covers how an
 * executor's handled codes are collected, how a context manager saves, resets and loads its
 * registered holders in order, and the four-byte record tag each holder record starts with.
 * MockContextManager stands in for the context manager. It is given three logging holders whose
 * calls go into one shared log, so the tests can compare call order and failure cut-offs.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/CodeCmdExecutor.h"
#include "scenario/exec/ContextHolder.h"
#include "tests/support/MockContextManager.h"

namespace {

using velmarin::test::MockContextManager;
using Bytes = std::vector<std::uint8_t>;

// An executor whose only behaviour is answering code queries from a list. It counts every query,
// and beyond the list it answers a nonzero 0x7777.
class ListedExecutor : public tov::CodeCmdExecutor {
public:
    explicit ListedExecutor(std::vector<std::int32_t> codes) : codes_(std::move(codes)) {}

    std::int32_t code(std::int32_t index) override {
        ++asked;
        return index >= 0 && static_cast<std::size_t>(index) < codes_.size() ? codes_[static_cast<std::size_t>(index)]
                                                                              : 0x7777;
    }
    void execute(std::int32_t, tov::CodeReader*, tov::Decoder*) override {}
    void pause() override {}
    void resume() override {}
    void skip() override {}
    void abort() override {}
    // Saving and loading always fail, so these tests never depend on executor state.
    void saveState(lumo::io::OutputStream&) override { throw lumo::io::IOException(); }
    void loadState(lumo::io::InputStream&, std::int32_t, tov::CodeReader*, tov::Decoder*, bool) override {
        throw lumo::io::IOException();
    }

    int asked = 0;

private:
    std::vector<std::int32_t> codes_;
};

// handledCodes asks for codes by index and stops at the first 0, which is counted as a query. {5,
// kTextRunCode, 900, 0, 6} gives 5, -1 and 900 after 4 queries, and the 6 is never asked for.
TEST(CodeCmdExecutorTest, CodesAreAskedUpToTheFirstZero) {
    struct Case {
        std::vector<std::int32_t> listed;
        std::vector<std::int32_t> handled;
        int asked;
    };
    const Case cases[] = {
        {{0x10, 0x11, 0}, {0x10, 0x11}, 3},
        {{0, 0x10}, {}, 1},
        {{5, tov::kTextRunCode, 900, 0, 6}, {5, -1, 900}, 4},
    };
    for (const Case& c : cases) {
        ListedExecutor executor(c.listed);
        EXPECT_EQ(tov::handledCodes(executor), c.handled);
        EXPECT_EQ(executor.asked, c.asked);
    }
}

// A holder that logs its calls as "<name>.<call>" and keeps one number.
class LoggingHolder : public tov::ContextHolder {
public:
    LoggingHolder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

    bool reset() override {
        log_.push_back(name_ + ".reset");
        value = 0;
        return resetResult;
    }
    // A record is the 4-byte tag followed by the 4-byte value, so each holder saves 8 bytes.
    void save(lumo::io::OutputStream& out) override {
        log_.push_back(name_ + ".save");
        if (throwOnSave) throw lumo::io::IOException();
        tov::writeRecordTag(out, "Test");
        lumo::io::writeUInt32(out, value);
    }
    bool load(lumo::io::InputStream& in) override {
        log_.push_back(name_ + ".load");
        // A wrong tag fails the load before the value is read, and value keeps what reset left.
        if (!tov::readRecordTag(in, "Test")) return false;
        value = lumo::io::readUInt32(in);
        return loadResult;
    }
    bool afterLoad() override {
        log_.push_back(name_ + ".afterLoad");
        return true;
    }

    std::uint32_t value = 0;
    bool resetResult = true;
    bool loadResult = true;
    bool throwOnSave = false;

private:
    std::string name_;
    // The log is held by reference, so it must outlive the holder. The fixture declares log_
    // before the holders for this reason.
    std::vector<std::string>& log_;
};

class ContextHolderTest : public ::testing::Test {
protected:
    ContextHolderTest() {
        // The holders are registered in the order a, b, c, and every call sequence the tests
        // expect follows that order.
        for (LoggingHolder* holder : {&a_, &b_, &c_}) contexts_.addHolder(MockContextManager::Context::Game, holder);
    }

    std::vector<std::string> log_;
    LoggingHolder a_{"a", log_}, b_{"b", log_}, c_{"c", log_};
    MockContextManager contexts_;
};

TEST_F(ContextHolderTest, LoadResetsThenLoadsThenRunsAfterLoadsInOrder) {
    a_.value = 1;
    b_.value = 2;
    c_.value = 3;
    Bytes body;
    ASSERT_TRUE(contexts_.save(MockContextManager::Context::Game, body));
    // Three records of 8 bytes each give 24 bytes.
    EXPECT_EQ(body.size(), 24u);
    log_.clear();
    ASSERT_TRUE(contexts_.load(MockContextManager::Context::Game, body));
    EXPECT_EQ(log_, (std::vector<std::string>{"a.reset", "b.reset", "c.reset", "a.load", "b.load", "c.load",
                                              "a.afterLoad", "b.afterLoad", "c.afterLoad"}));
    // Reset set c's value to 0, so 3 here shows that its load restored the saved value.
    EXPECT_EQ(c_.value, 3u);
}

TEST_F(ContextHolderTest, FailedLoadStopsTheLoadsAfterItAndEveryAfterLoad) {
    Bytes body;
    ASSERT_TRUE(contexts_.save(MockContextManager::Context::Game, body));
    b_.loadResult = false;
    log_.clear();
    EXPECT_FALSE(contexts_.load(MockContextManager::Context::Game, body));
    // Every holder is reset before any load. After b's load fails, c is not loaded and no
    // afterLoad runs, even for a, whose load succeeded.
    EXPECT_EQ(log_, (std::vector<std::string>{"a.reset", "b.reset", "c.reset", "a.load", "b.load"}));
}

TEST_F(ContextHolderTest, ForeignTagOrShortRecordFailsTheLoad) {
    Bytes body;
    ASSERT_TRUE(contexts_.save(MockContextManager::Context::Game, body));
    Bytes foreign = body;
    // Each record is 8 bytes, so byte 8 is the first tag byte of b's record.
    foreign[8] = 'X';  // b's tag
    log_.clear();
    EXPECT_FALSE(contexts_.load(MockContextManager::Context::Game, foreign));
    EXPECT_EQ(log_.back(), "b.load");
    // 14 bytes hold a's whole record, b's tag and only 2 of b's 4 value bytes.
    Bytes truncated(body.begin(), body.begin() + 14);
    log_.clear();
    EXPECT_FALSE(contexts_.load(MockContextManager::Context::Game, truncated));
    EXPECT_EQ(log_.back(), "b.load");
}

TEST_F(ContextHolderTest, ExceptionInOneSaveDiscardsTheWholeBody) {
    b_.throwOnSave = true;
    Bytes body = {1, 2, 3};
    // After b throws, c is never saved, and the body loses even the bytes it held before the call.
    EXPECT_FALSE(contexts_.save(MockContextManager::Context::Game, body));
    EXPECT_TRUE(body.empty());
    EXPECT_EQ(log_, (std::vector<std::string>{"a.save", "b.save"}));
}

TEST_F(ContextHolderTest, ResetCallsEveryHolderAndNeedsAllToSucceed) {
    b_.resetResult = false;
    // One failed reset does not stop the others, but it makes the whole reset fail.
    EXPECT_FALSE(contexts_.reset(MockContextManager::Context::Game));
    EXPECT_EQ(log_, (std::vector<std::string>{"a.reset", "b.reset", "c.reset"}));
}

TEST(RecordTagTest, TagIsFourCharactersLittleEndian) {
    lumo::io::ByteArrayOutputStream out;
    // The four characters are written in the order given, with no length or terminator.
    tov::writeRecordTag(out, "CoRd");
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(Bytes(out.data(), out.data() + 4), (Bytes{'C', 'o', 'R', 'd'}));
    // A stream three bytes long cannot hold a tag, and reading one throws rather than returning
    // false.
    lumo::io::MemoryInputStream in(out.data(), out.data() + 3);
    EXPECT_THROW(tov::readRecordTag(in, "CoRd"), lumo::io::IOFormatException);
}

}  // namespace
