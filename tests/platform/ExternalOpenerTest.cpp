/*
 * Checks that ExternalOpenerPosix starts xdg-open with the target as a single argument in the
 * given working folder, with no shell involved, and that it reports when it cannot. Each test puts
 * a folder holding a shell-script xdg-open first on PATH. The script records what it received, and
 * the test polls for that record.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/posix/ExternalOpenerPosix.h"
#include "platform/text/Utf8.h"
#include "tests/support/TempDir.h"

using lumo::core::ExternalOpenerPosix;
using lumo::text::decodeFileName;
using velmarin::test::TempDir;

namespace {

// Puts a folder of stand-in programs first on PATH for one test.
class ExternalOpenerTest : public ::testing::Test {
protected:
    // PATH is saved so TearDown can restore it, or unset it again when it was not set, after
    // installRecordingOpener replaces it.
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
        TempDir::makeFolder(bin());
        TempDir::makeFolder(work());
    }
    void TearDown() override {
        if (savedPath_) {
            setenv("PATH", savedPath_->c_str(), 1);
        } else {
            unsetenv("PATH");
        }
    }

    std::string bin() const { return root_.file("bin"); }
    std::string work() const { return root_.file("work dir"); }
    std::string record() const { return root_.file("record"); }

    // An "xdg-open" that writes its argument count, working folder and
    // arguments into the record, the whole record at once.
    void installRecordingOpener() {
        // pwd -P prints the working folder with links resolved, which is why the tests compare it
        // with the canonical path. The record is written to a .part file and then moved, so it
        // never shows up half written.
        const std::string script = bin() + "/xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "{ echo \"$#\"; pwd -P; for a in \"$@\"; do printf '[%s]' \"$a\"; done; } > '"
                              << record() << ".part' && mv '" << record() << ".part' '" << record() << "'\n";
        ASSERT_EQ(chmod(script.c_str(), 0755), 0);
        // bin comes first so its xdg-open wins, and /usr/bin and /bin stay so the script still
        // finds mv.
        setenv("PATH", (bin() + ":/usr/bin:/bin").c_str(), 1);
    }

    // The record once the stand-in has written it; empty when it never does.
    std::string awaitRecord() const {
        // Polls up to 2000 times at 10 ms, about 20 seconds, since the record may appear only
        // after open has returned.
        for (int i = 0; i < 2000; ++i) {
            std::ifstream in(record());
            if (in) {
                std::ostringstream s;
                s << in.rdbuf();
                return s.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    TempDir root_{"velmarin-opener"};
    std::optional<std::string> savedPath_;
};

TEST_F(ExternalOpenerTest, TheTargetIsOneArgumentAndNoShellSeesIt) {
    installRecordingOpener();
    ExternalOpenerPosix opener;
    // The target holds a space, a semicolon and a command substitution. The record must show
    // exactly one argument, and no file x may appear anywhere the command could have made it.
    ASSERT_TRUE(opener.open(u"a b;$(touch x)", decodeFileName(work())));
    const std::string expectedFolder = std::filesystem::canonical(work()).string();
    EXPECT_EQ(awaitRecord(), "1\n" + expectedFolder + "\n[a b;$(touch x)]");
    EXPECT_FALSE(std::filesystem::exists(work() + "/x"));
    EXPECT_FALSE(std::filesystem::exists(bin() + "/x"));
    EXPECT_FALSE(std::filesystem::exists("x"));
}

TEST_F(ExternalOpenerTest, ATargetStartingWithADashIsNoOption) {
    installRecordingOpener();
    ExternalOpenerPosix opener;
    ASSERT_TRUE(opener.open(u"--help", decodeFileName(work())));
    // A leading dash gets ./ put in front, so xdg-open cannot read the target as an option.
    EXPECT_EQ(awaitRecord(), "1\n" + std::filesystem::canonical(work()).string() + "\n[./--help]");
}

TEST_F(ExternalOpenerTest, WhatCannotBeStartedIsReported) {
    ExternalOpenerPosix opener;
    setenv("PATH", bin().c_str(), 1);  // no xdg-open there
    EXPECT_FALSE(opener.open(u"/tmp", decodeFileName(work())));

    installRecordingOpener();
    // With the script installed, a missing working folder, an empty target and a target with an
    // embedded NUL are each expected to fail without running it. The 100 ms wait gives a wrongly
    // started script time to leave its record.
    EXPECT_FALSE(opener.open(u"/tmp", decodeFileName(root_.file("missing folder"))));
    EXPECT_FALSE(opener.open(u"", decodeFileName(work())));
    EXPECT_FALSE(opener.open(std::u16string(u"a\0b", 3), decodeFileName(work())));
    // None of them ran the stand-in.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record()));
}

}  // namespace
