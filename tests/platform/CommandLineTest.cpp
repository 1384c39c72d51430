/*
 * Checks splitCommandLine against a table of command lines and the arguments expected from each,
 * following the Windows rules for quotes and backslashes.
 */
#include <gtest/gtest.h>

#include "platform/core/CommandLine.h"

using lumo::core::splitCommandLine;

namespace {

// Q stands for a double quote and B for a backslash, to keep the table legible.
std::u16string expand(std::u16string s) {
    for (char16_t& c : s) {
        if (c == u'Q') c = u'"';
        else if (c == u'B') c = u'\\';
    }
    return s;
}

TEST(CommandLineTest, SplitsTheWindowsWay) {
    struct Case {
        std::u16string line;
        std::vector<std::u16string> args;
    };
    // Backslashes are literal unless a quote follows them: 2n of them give n backslashes and the
    // quote toggles quoting, while 2n+1 give n and a literal quote, as BBBQ gives BQ.
    const Case cases[] = {
        {u"prog.exe a Qb cQ d", {u"prog.exe", u"a", u"b c", u"d"}},
        {u"  prog.exe \t a   b \t ", {u"prog.exe", u"a", u"b"}},
        {u"prog.exe QaBQbQ", {u"prog.exe", u"aQb"}},
        {u"prog.exe QaBBQ b", {u"prog.exe", u"aB", u"b"}},
        {u"prog.exe C:BdirB next", {u"prog.exe", u"C:BdirB", u"next"}},
        {u"prog.exe QQ x", {u"prog.exe", u"", u"x"}},
        {u"prog.exe x QQ", {u"prog.exe", u"x"}},
        {u"prog.exe x Q", {u"prog.exe", u"x", u""}},
        {u"prog.exe BBBBQa bQ", {u"prog.exe", u"BBa b"}},
        {u"prog.exe BBBQ", {u"prog.exe", u"BQ"}},
        {u"prog.exe aQb cQd", {u"prog.exe", u"ab cd"}},
        {u"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string> expected;
        for (const auto& a : c.args) expected.push_back(expand(a));
        // The message prints the unexpanded line narrowed to char, which stays legible because the
        // table is plain ASCII.
        EXPECT_EQ(splitCommandLine(expand(c.line)), expected)
            << std::string(c.line.begin(), c.line.end());
    }
}

}  // namespace
