/*
 * Checks how a locale name picks the starting code page and which values setSystemCodePage
 * accepts, putting back the original setting at the end.
 */
#include <gtest/gtest.h>

#include "platform/text/SystemCodePage.h"

using lumo::text::codePageForLocale;
using lumo::text::setSystemCodePage;
using lumo::text::systemCodePage;

TEST(SystemCodePageTest, LocaleChoosesTheStartingCodePage) {
    struct Case {
        const char* locale;
        std::uint32_t codePage;
    };
    // Only a zh_TW or zh_HK language part, with any encoding or modifier, gives 950; zh_TWX does
    // not match, and every other locale, the empty one included, gives 932.
    const Case cases[] = {
        {"zh_TW", 950},        {"zh_TW.UTF-8", 950}, {"zh_HK.Big5-HKSCS", 950}, {"zh_TW@radical", 950},
        {"zh_CN.UTF-8", 932},  {"zh_TWX", 932},      {"ja_JP.UTF-8", 932},      {"C.UTF-8", 932},
        {"en_US.UTF-8", 932},  {"", 932},
    };
    for (const Case& c : cases) EXPECT_EQ(codePageForLocale(c.locale), c.codePage) << c.locale;
}

TEST(SystemCodePageTest, OnlyConvertibleByteCodePagesCanBeSet) {
    const std::uint32_t saved = systemCodePage();
    for (std::uint32_t refused : {0u, 1200u, 12000u, 4000000000u}) {
        EXPECT_FALSE(setSystemCodePage(refused)) << refused;
        // A refused value leaves the current code page unchanged.
        EXPECT_EQ(systemCodePage(), saved);
    }
    for (std::uint32_t accepted : {950u, 65001u, 1252u, 932u}) {
        EXPECT_TRUE(setSystemCodePage(accepted)) << accepted;
        EXPECT_EQ(systemCodePage(), accepted);
    }
    // Restores the value saved at the start, so later tests see it.
    setSystemCodePage(saved);
}
