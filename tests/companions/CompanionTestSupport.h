#pragma once
// Fakes and fixtures of the companion tests: boxes that record what they were
// asked and answer from a script, and scenario files written to a scratch folder.

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/Utf8.h"
#include "programs/companion/CompanionBoxes.h"
#include "tests/support/ScenarioBuilder.h"

namespace companiontest {

using velmarin::test::OptionNode;
using OptionEntries = std::vector<std::pair<std::string, OptionNode>>;

struct BoxCall {
    std::u16string caption;
    std::u16string text;
    bool okCancel = false;
    bool operator==(const BoxCall&) const = default;
};

inline void PrintTo(const BoxCall& call, std::ostream* out) {
    *out << (call.okCancel ? "OK/Cancel box \"" : "OK box \"") << lumo::text::utf16ToUtf8(call.caption) << "\": \""
         << lumo::text::utf16ToUtf8(call.text) << '"';
}

class FakeBoxes final : public companion::CompanionBoxes {
public:
    void showMessage(std::u16string_view caption, std::u16string_view text) override {
        calls.push_back({std::u16string(caption), std::u16string(text), false});
    }
    bool askOkCancel(std::u16string_view caption, std::u16string_view text) override {
        calls.push_back({std::u16string(caption), std::u16string(text), true});
        if (onAsk) onAsk();
        if (answers.empty()) return false;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }

    std::vector<BoxCall> calls;
    // The answers of the OK/Cancel boxes in turn; Cancel once they run out.
    std::deque<bool> answers;
    // Runs while a box is open, before it is answered.
    std::function<void()> onAsk;
};

inline void writeScenario(const std::string& path, OptionEntries options) {
    velmarin::test::ScenarioBuilder builder;
    builder.codePages(932, 932, 1200).options(OptionNode::map(std::move(options))).code({26});
    builder.writeTo(path);
}

inline OptionNode registryMap(std::u16string manufacturer, std::u16string application, std::u16string category = {}) {
    OptionEntries entries{{"Manufacturer", OptionNode::text(std::move(manufacturer))},
                          {"Application", OptionNode::text(std::move(application))}};
    if (!category.empty()) entries.push_back({"Category", OptionNode::text(std::move(category))});
    return OptionNode::map(std::move(entries));
}

inline std::u16string u16(const std::string& path) { return lumo::text::decodeFileName(path); }

}  // namespace companiontest
