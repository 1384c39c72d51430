// What the game's built-in sheet must hold: a rule for every widget and
// window it styles, and legible text colours.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/toolkit/BuiltInSheetFixture.h"
#include "toolkit/style/StyleSheet.h"

namespace {

using velmarin::test::builtInSheetText;

// The rule selectors, as written, of every line that opens a rule.
std::set<std::string> ruleSelectors(std::string_view text) {
    std::set<std::string> selectors;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, 2, "//") == 0) continue;
        const auto open = line.find(" {");
        // Constants ("name = ...") and object values ("view: Type {") are no rules.
        if (open == std::string::npos || line.find_first_of("=:") < open) continue;
        selectors.insert(line.substr(start, open - start));
    }
    return selectors;
}

TEST(BuiltInSheetTest, IsPlainAsciiWithCrLfLineEnds) {
    const std::string_view text = builtInSheetText();
    ASSERT_FALSE(text.empty());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        ASSERT_LT(byte, 0x80u) << "at byte " << i;
        if (byte == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at byte " << i;
        }
    }
}

TEST(BuiltInSheetTest, StylesEveryWidgetAndWindowOfTheToolkit) {
    const std::set<std::string> found = ruleSelectors(builtInSheetText());
    const char* const expected[] = {
        // Frames and panels.
        "Frame", "Frame > Panel#header", "Frame > Panel#body", "Frame > Panel#footer", "Panel#header > #caption",
        "Frame > TextLabel", "Panel",
        // Buttons and labels.
        "PushButton", "ToggleButton", "RadioButton", "TextLabel", "ImageLabel",
        // Edit box and slider.
        "EditBox", "Slider", "SliderTip",
        // Scroll bars.
        "ScrollTrack.-zaf-v-scrollbar-track", "ScrollTrack.-zaf-h-scrollbar-track", "Scrollbar",
        "Scrollbar.-zaf-scrollablepanel-hscroll", ".-zaf-v-scrollbar-track", ".-zaf-v-scrollbar-up",
        ".-zaf-v-scrollbar-down", ".-zaf-h-scrollbar-track", ".-zaf-h-scrollbar-up", ".-zaf-h-scrollbar-down",
        // List box and drop-down list.
        "ListBox", ".-zaf-listbox-vscroll", ".-zaf-listbox-content", ".-zaf-listbox-item-button", "DropDownList",
        ".-zaf-dropdownlist-selected-text", ".-zaf-dropdownlist-button",
        ".-zaf-dropdownlist-listbox > Panel > .-zaf-listbox-item-button",
        // Message box and text-input window.
        ".tov-msgbox", ".tov-msgbox-text", ".tov-msgbox-button-panel", "#yes-button.tov-msgbox-button",
        "#no-button.tov-msgbox-button", "#ok-button.tov-msgbox-button", ".tov-inputs-edit",
        // Message history window.
        ".tov-msghist", ".tov-msghist-header", ".tov-msghist-caption", ".tov-msghist-body", ".tov-msghist-box",
        ".tov-msghist-scroll", ".tov-msghist-footer", "#close-button.tov-msghist-close",
        ".tov-msghist-page-button-active", ".tov-msghist-page-button-inactive", ".tov-msghist-load-button",
        ".tov-msghist-msgsync-button"};
    for (const char* selector : expected) EXPECT_TRUE(found.count(selector)) << selector;
}

TEST(BuiltInSheetTest, ParsesWithoutAnyImage) {
    lumo::zaf::StyleSheet::getInstance().clear();
    velmarin::test::loadBuiltInSheet();
    EXPECT_EQ(lumo::zaf::StyleSheet::getInstance().getRuleCount(), ruleSelectors(builtInSheetText()).size());
    lumo::zaf::StyleSheet::getInstance().clear();
}

// The colour constants ("name = #aarrggbb;") of the sheet.
std::map<std::string, std::uint32_t> colourConstants(std::string_view text) {
    std::map<std::string, std::uint32_t> colours;
    const std::regex constant(R"(^([a-z][a-z0-9-]*) = #([0-9a-f]{8});)");
    std::istringstream lines{std::string(text)};
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_search(line, m, constant)) colours[m[1]] = static_cast<std::uint32_t>(std::stoul(m[2], nullptr, 16));
    return colours;
}

// Relative luminance of an sRGB colour, as the accessibility guidelines define it.
double luminance(std::uint32_t argb) {
    const auto channel = [](std::uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((argb >> 16) & 0xFF) + 0.7152 * channel((argb >> 8) & 0xFF) +
           0.0722 * channel(argb & 0xFF);
}

double contrast(std::uint32_t a, std::uint32_t b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(BuiltInSheetTest, EveryTextColourContrastsWithWhatItIsDrawnOn) {
    const std::map<std::string, std::uint32_t> colours = colourConstants(builtInSheetText());
    // Text colour and the surface under it, by where the sheet uses them.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"color-text", "color-surface"},                 // window labels, check box and radio captions
        {"color-text", "color-button"},                  // push buttons
        {"color-text", "color-button-hover"},            // hovered or focused buttons, list items, history pages
        {"color-text", "color-button-pressed"},          // pressed buttons, list items and history pages
        {"color-text", "color-well"},                    // edit boxes, list items, drop-downs, slider tips, history
        {"color-text-disabled", "color-button-disabled"},  // disabled buttons and edit boxes
        {"color-text-disabled", "color-surface"},        // disabled check boxes and radio buttons
        {"color-text-disabled", "color-well"},           // disabled list items
        {"color-text-selected", "color-selected"},       // the chosen list item
        {"color-text-selected", "color-selected-hover"},
        {"color-text-header", "color-header"},           // window captions
        // The load window's slot captions, on the slot in each of its looks.
        {"color-text-header", "color-button"},
        {"color-text-header", "color-button-hover"},
        {"color-text-header", "color-button-pressed"},
        {"color-text-header", "color-button-disabled"},
        {"color-text-header", "color-selected"},
        {"color-text-header", "color-selected-hover"},
    };
    std::set<std::string> checked;
    for (const auto& [text, background] : pairs) {
        SCOPED_TRACE(text + " on " + background);
        ASSERT_TRUE(colours.count(text));
        ASSERT_TRUE(colours.count(background));
        EXPECT_EQ(colours.at(text) >> 24, 0xFFu);
        EXPECT_EQ(colours.at(background) >> 24, 0xFFu) << "text needs an opaque surface";
        EXPECT_GE(contrast(colours.at(text), colours.at(background)), 4.5);
        checked.insert(text);
    }
    // A text colour added to the sheet must be added above.
    for (const auto& [name, value] : colours)
        if (name.rfind("color-text", 0) == 0) {
            EXPECT_TRUE(checked.count(name)) << name << " is not checked";
        }
}

}  // namespace
