#pragma once
// Runs assembled bytecode on an executor and describes what it left: the
// stack as text, and the log line a fault wrote.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/text/Utf8.h"
#include "scenario/vm/Executor.h"
#include "scenario/vm/TypeManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/VmAssembler.h"

namespace vmtest {

// The log's error entries, one line each (UTF-8), kept off the screen while
// a capture lives; captures alive together share their lines.
class LogCapture {
public:
    // What was written since the last take (or since the capture was made).
    std::string take() {
        std::string text;
        for (const std::u16string& line : output_->lines) text += lumo::text::utf16ToUtf8(line) + "\n";
        output_->lines.clear();
        return text;
    }

private:
    std::shared_ptr<velmarin::test::CapturingOutput> output_ =
        velmarin::test::captureLog(u"VmTest", lumo::log::kLevelError);
};

// One slot as describeStack shows it.
inline std::string describeSlot(const ystvm::Slot& slot) {
    switch (slot.tag) {
    case ystvm::kTagInt32: return std::to_string(slot.i32);
    case ystvm::kTagInt64: return std::to_string(slot.i64) + "L";
    case ystvm::kTagFloat: return std::to_string(slot.f32) + "f";
    case ystvm::kTagDouble: return std::to_string(slot.f64) + "d";
    case ystvm::kTagObject: return slot.object ? "obj" : "null";
    case ystvm::kTagRef: return slot.ref.object ? "ref" : "nullref";
    case ystvm::kTagCode: return "@" + std::to_string(slot.code);
    default: return "?";
    }
}

// Whether two slots hold what describeSlot shows alike: the same tag and value.
inline bool sameShownValue(const ystvm::Slot& a, const ystvm::Slot& b) {
    if (a.tag != b.tag) return false;
    switch (a.tag) {
    case ystvm::kTagInt32: return a.i32 == b.i32;
    case ystvm::kTagInt64: return a.i64 == b.i64;
    case ystvm::kTagFloat: return std::memcmp(&a.f32, &b.f32, sizeof a.f32) == 0;
    case ystvm::kTagDouble: return std::memcmp(&a.f64, &b.f64, sizeof a.f64) == 0;
    case ystvm::kTagObject: return (a.object == nullptr) == (b.object == nullptr);
    case ystvm::kTagRef: return (a.ref.object == nullptr) == (b.ref.object == nullptr);
    case ystvm::kTagCode: return a.code == b.code;
    default: return true;
    }
}

// Slots bottom to top, space-separated: 5 (int32), 5L (int64), 1.5f (float),
// 1.5d (double), @12 (code address), obj / null (object), ref / nullref.
// Stacks of a million slots are described here, mostly runs of one value:
// each run is formatted once and its text repeated by doubling copies.
inline std::string describeStack(const ystvm::ExecutionContext& ctx) {
    const std::uint32_t count = ctx.count();
    if (count == 0) return std::string();
    const ystvm::Slot* slots = &ctx.slotAt(0);
    struct Run {
        std::string text;  // one slot's text with the space before it
        std::uint32_t length;
    };
    std::vector<Run> runs;
    std::size_t size = 0;
    for (std::uint32_t i = 0; i < count;) {
        std::uint32_t end = i + 1;
        while (end < count && sameShownValue(slots[end], slots[i])) ++end;
        runs.push_back({" " + describeSlot(slots[i]), end - i});
        size += runs.back().text.size() * (end - i);
        i = end;
    }
    std::string text(size, ' ');
    char* out = text.data();
    for (const Run& run : runs) {
        const std::size_t piece = run.text.size();
        const std::size_t total = piece * run.length;
        std::memcpy(out, run.text.data(), piece);
        for (std::size_t done = piece; done < total;) {
            const std::size_t n = std::min(done, total - done);
            std::memcpy(out + done, out, n);
            done += n;
        }
        out += total;
    }
    return text.substr(1);
}

class VmRun {
public:
    explicit VmRun(std::shared_ptr<ystvm::TypeManager> types = std::make_shared<ystvm::TypeManager>())
        : types_(std::move(types)) {}

    // Assembles `source` and makes a new executor at `start` (a label or "").
    ystvm::Executor& load(std::string_view source, const std::string& start = "",
                          tov::NativeFunctionManager* natives = nullptr, ystvm::PresetSource* variables = nullptr) {
        velmarin::test::VmAssembler assembler;
        assembler.add(source);
        code_ = assembler.finish();
        const std::uint32_t position = start.empty() ? 0 : assembler.labelPosition(start);
        executor_ = std::make_unique<ystvm::Executor>(variables, code_.data(), static_cast<std::uint32_t>(code_.size()),
                                                      position, types_, natives);
        return *executor_;
    }

    // Runs the loaded executor, keeping what it logged.
    bool run() {
        capture_.take();
        const bool ok = executor_->run();
        log_ = capture_.take();
        return ok;
    }

    // Loads and runs; "error: <message>" when the run failed (and the stack
    // was emptied), else the stack.
    std::string outcome(std::string_view source, tov::NativeFunctionManager* natives = nullptr) {
        load(source, "", natives);
        if (run()) return describeStack(executor_->context());
        const std::string prefix = "Because: ";
        const std::size_t at = log_.find(prefix);
        std::string reason = at == std::string::npos ? "<no log>" : log_.substr(at + prefix.size());
        while (!reason.empty() && reason.back() == '\n') reason.pop_back();
        if (executor_->context().count() != 0) reason += " <stack not emptied>";
        return "error: " + reason;
    }

    ystvm::Executor& executor() { return *executor_; }
    ystvm::ExecutionContext& context() { return executor_->context(); }
    ystvm::InstructionReader& reader() { return executor_->reader(); }
    const std::string& log() const { return log_; }
    const std::vector<std::uint8_t>& code() const { return code_; }
    const std::shared_ptr<ystvm::TypeManager>& types() const { return types_; }

private:
    LogCapture capture_;  // first made, last gone: it takes what the executor logs until it goes
    std::shared_ptr<ystvm::TypeManager> types_;
    std::vector<std::uint8_t> code_;
    std::unique_ptr<ystvm::Executor> executor_;
    std::string log_;
};

}  // namespace vmtest
