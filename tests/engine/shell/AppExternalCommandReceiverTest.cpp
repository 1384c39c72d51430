/*
 * Tests both ends of the hand-over between copies of the program. On the running copy's side, a
 * payload of NUL-separated UTF-16 parts is split and the command it names is carried out. On the
 * second copy's side, requests are turned into payloads sent in a fixed order over a channel.
 * RecordingChannel decodes each payload back into text joined by '|' and can be set to report
 * failure on a chosen send.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/shell/HandOverPayload.h"
#include "engine/shell/HandOverSender.h"
#include "tests/engine/shell/HandOverTestSupport.h"

using usercmdtest::Log;

namespace {

// Encodes each UTF-16 unit low byte first; for example, u'A' (0x0041) becomes 0x41, 0x00.
std::vector<std::uint8_t> bytesOf(std::u16string_view text) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

TEST(AppExternalCommandReceiverTest, PayloadsAreSplitAndCarriedOut) {
    using namespace std::string_view_literals;
    struct Case {
        std::u16string_view text;
        Log expected;
    } cases[] = {
        {u"UserCmdExec"sv, {}},
        {u"UserCmdExec\0A"sv, {"A argument none", "A execute"}},
        {u"UserCmdExec\0A\0"sv, {"A argument none", "A execute"}},
        {u"UserCmdExec\0B\0ignored\0more"sv, {"B argument none", "B execute"}},
        {u"UserCmdExec\0"sv, {}},  // no command has the empty name
        {u"UserCmdExec\0Unknown"sv, {}},
        {u"QuickLoad\0/saves/s1.sav"sv, {"QuickLoad argument /saves/s1.sav", "QuickLoad execute"}},
        {u"MainWindow\0Active"sv, {"window activate"}},
        {u"MainWindow\0Other"sv, {}},
        {u"userCmdExec\0A"sv, {}},
        {u""sv, {}},
    };
    // A fresh running copy per case keeps the logs apart. The first part picks the handler and is
    // matched case-sensitively. UserCmdExec runs its second part as a command name and ignores
    // later parts, and a trailing NUL adds nothing.
    for (const Case& c : cases) {
        shelltest::RunningCopy copy;
        const std::vector<std::uint8_t> bytes = bytesOf(c.text);
        copy.receiver.onPayload(bytes.data(), bytes.size());
        EXPECT_EQ(copy.log, c.expected) << lumo::text::utf16ToUtf8(c.text);
    }
}

TEST(AppExternalCommandReceiverTest, AnOddByteCountIsRoundedDown) {
    shelltest::RunningCopy copy;
    // 13 units make 26 bytes; the extra byte makes 27, which is read as 26. Likewise, 3 bytes hold
    // one whole unit.
    std::vector<std::uint8_t> bytes = bytesOf(std::u16string_view(u"UserCmdExec\0A", 13));
    bytes.push_back(0x42);
    copy.receiver.onPayload(bytes.data(), bytes.size());
    EXPECT_EQ(copy.log, (Log{"A argument none", "A execute"}));
    EXPECT_EQ(tov::splitHandOverPayload(bytes.data(), 3), (std::vector<std::u16string>{u"U"}));
    // Parts are joined by a single NUL, with none at the end.
    EXPECT_EQ(tov::makeHandOverPayload(u"QuickLoad", u"x"), bytesOf(std::u16string_view(u"QuickLoad\0x", 11)));
}

class RecordingChannel : public tov::HandOverChannel {
public:
    bool send(const std::vector<std::uint8_t>& payload) override {
        std::u16string text;
        for (const std::u16string& part : tov::splitHandOverPayload(payload.data(), payload.size())) {
            if (!text.empty()) text += u'|';
            text += part;
        }
        sent.push_back(lumo::text::utf16ToUtf8(text));
        // failAt 0 never matches because sent is non-empty after the push, so by default every
        // send reports success.
        return sent.size() != failAt;
    }
    std::vector<std::string> sent;
    std::size_t failAt = 0;
};

TEST(AppExternalCommandReceiverTest, SecondCopySendsItsCommandLineInOrder) {
    using Outcome = tov::HandOverOutcome;
    struct Case {
        tov::HandOverRequests requests;
        std::vector<std::string> expected;
        Outcome outcome;
    } cases[] = {
        {{{u"A", u"", u"B"}, true, false, u"/home/me/s.sav"},
         {"UserCmdExec|A", "UserCmdExec|B", "QuickLoad|/home/me/s.sav"},
         Outcome::Received},
        {{{}, false, true, u""}, {"MainWindow|Active", "UserCmdExec|ReloadSec"}, Outcome::Received},
        {{{u"A"}, false, true, u"/s"},
         {"UserCmdExec|A", "MainWindow|Active", "UserCmdExec|ReloadSec", "QuickLoad|/s"},
         Outcome::Received},
        {{{}, true, false, u""}, {}, Outcome::NothingToSend},
    };
    // Empty command names are skipped. Requests go out as commands, window activation, reload,
    // then the load path.
    for (const Case& c : cases) {
        RecordingChannel channel;
        EXPECT_EQ(tov::sendToRunningInstance(channel, c.requests), c.outcome);
        EXPECT_EQ(channel.sent, c.expected);
    }
    // A request nobody received ends the rest, whichever it is.
    for (std::size_t failAt = 1; failAt <= 4; ++failAt) {
        RecordingChannel failing;
        failing.failAt = failAt;
        EXPECT_EQ(tov::sendToRunningInstance(failing, {{u"A"}, false, true, u"/s"}), Outcome::NotReceived);
        // That request set yields four sends, and sending stops at the failed one, so sent always
        // ends with the send that failed.
        EXPECT_EQ(failing.sent.size(), failAt);
    }
}

}  // namespace
