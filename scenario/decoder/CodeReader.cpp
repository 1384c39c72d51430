/*
 * Keeps a byte position in the scenario's code buffer, which follows each loaded scenario through
 * the reader's load events, and reads units, command codes, operand keys and skipped operand lists
 * there. Each bounds check goes through remainingFrom, and a read that would cross the end logs
 * once, sets the cut-off flag and parks the position at the end of the code. Typed operand reads
 * run a bytecode executor over the whole buffer from a start offset, store where it stopped, then
 * hand the executor to a lambda that picks the result. Return positions are kept oldest first and
 * saved as code pointers through the scenario reader.
 */
#include "scenario/decoder/CodeReader.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/i18n/TextDomain.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"
#include "platform/text/TextEncoding.h"
#include "scenario/ScenarioLog.h"
#include "scenario/code/CodePointer.h"
#include "scenario/exec/ContextHolder.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/Executor.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"

namespace tov {

// The code present at construction is taken now; registering as a listener keeps code_ current
// after later loads. noTypes_ stands in when the reader has no type manager.
CodeReader::CodeReader(VariableManager* variables, NativeFunctionManager* natives, SecReader* reader)
    : reader_(reader), variables_(variables), natives_(natives), noTypes_(std::make_shared<ystvm::TypeManager>()) {
    if (reader_) {
        code_ = reader_->code();
        reader_->addListener(this);
    }
}

CodeReader::~CodeReader() {
    if (reader_) reader_->removeListener(this);
}

// Only the buffer changes; the position and return stack are left as they were.
void CodeReader::onSecLoaded(SecReader& reader) { code_ = reader.code(); }

bool CodeReader::reset() {
    position_ = 0;
    returnStack_.clear();
    cutOff_ = false;
    return true;
}

// Dereferences reader_, so saving requires a scenario reader.
void CodeReader::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kCodeReaderTag);
    writeCodePointer(out, *reader_, position_);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(returnStack_.size()));
    for (std::int32_t position : returnStack_) writeCodePointer(out, *reader_, position);
}

// The count is checked before any entry is read; on a false return the position is already
// replaced and the stack already cleared.
bool CodeReader::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kCodeReaderTag)) return false;
    position_ = readCodePointer(in, *reader_);
    returnStack_.clear();
    cutOff_ = false;
    const std::uint32_t count = lumo::io::readUInt32(in);
    if (count > kMaxReturnPositions) return false;
    for (std::uint32_t i = 0; i < count; ++i) returnStack_.push_back(readCodePointer(in, *reader_));
    return true;
}

std::int32_t CodeReader::codeSize() const {
    if (!code_) return 0;
    // Clamping to INT32_MAX keeps every valid position representable as an int32.
    return static_cast<std::int32_t>(std::min<std::size_t>(code_->size(), INT32_MAX));
}

std::int32_t CodeReader::unitWidth() const {
    const std::int32_t codePage = reader_ ? reader_->codeTextCodePage() : 0;
    return codePage == 1200 ? 2 : codePage == 12000 ? 4 : 1;
}

std::int64_t CodeReader::remainingFrom(std::int64_t position) const {
    const std::int64_t size = codeSize();
    // Example: size 10 gives 2 for position 8, and 0 for 10 or for -1.
    return position >= 0 && position < size ? size - position : 0;
}

void CodeReader::logCutOff(std::int64_t position) const {
    // const, yet it sets the mutable cut-off flag that metCutOff reports.
    cutOff_ = true;
    logError(kCodeCutOffMessage, static_cast<std::int32_t>(position));
}

bool CodeReader::checkJumpTarget(std::uint32_t target, std::int32_t code) const {
    // The uint32 target is widened before comparing, so one above INT32_MAX is not read as
    // negative; the end position itself is rejected.
    if (static_cast<std::int64_t>(target) < codeSize()) return true;
    lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate(kJumpOutsideCodeFormat), code, target);
    return false;
}

std::int32_t CodeReader::peekUnit() const {
    const std::int32_t width = unitWidth();
    // With no buffer codeSize is 0, so this returns kUnitEnd before code_ is dereferenced.
    if (remainingFrom(position_) < width) return kUnitEnd;
    const std::uint8_t* at = code_->data() + position_;
    std::uint32_t unit = 0;
    // Assembles little-endian from the highest byte down: bytes 0x41 0x00 at width 2 give 0x0041.
    for (std::int32_t i = width - 1; i >= 0; --i) unit = (unit << 8) | at[i];
    return static_cast<std::int32_t>(unit);
}

void CodeReader::advanceUnit() {
    // Added in unsigned arithmetic, so the sum wraps rather than overflowing a signed int.
    position_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(position_) + static_cast<std::uint32_t>(unitWidth()));
}

std::u16string CodeReader::readTextRun() {
    const std::int32_t start = position_;
    for (;;) {
        const std::int32_t unit = peekUnit();
        if (unit == kUnitFiller || unit == kUnitEnd || unit == kUnitEscape) break;
        advanceUnit();
    }
    // An empty run skips decoding and returns an empty string.
    if (position_ == start) return {};
    const auto* begin = reinterpret_cast<const char*>(code_->data() + start);
    const auto* end = reinterpret_cast<const char*>(code_->data() + position_);
    const std::int32_t codePage = reader_ ? reader_->codeTextCodePage() : 0;
    return lumo::text::decodeToWString(begin, end, static_cast<std::uint32_t>(codePage));
}

bool CodeReader::readCommandCode(std::int32_t& code) {
    if (remainingFrom(position_) < 2) {
        logCutOff(position_);
        // Leaving the position at the end makes the next peekUnit return kUnitEnd.
        position_ = codeSize();
        code = 0;
        return false;
    }
    const std::uint8_t* at = code_->data() + position_;
    code = lumo::io::readU16Le(at);
    position_ += 2;
    return true;
}

bool CodeReader::skipOperands() {
    // Works on a copy, so a cut-off logs the position where the list began. Example: 01 03 00 x x
    // x FF covers 7 bytes.
    std::int64_t at = position_;
    for (;;) {
        if (remainingFrom(at) < 1) break;
        const std::uint8_t key = code_->data()[at++];
        if (key == kOperandListEnd) {
            position_ = static_cast<std::int32_t>(at);
            return true;
        }
        if (remainingFrom(at) < 2) break;
        const std::uint32_t length = lumo::io::readU16Le(code_->data() + at);
        at += 2;
        if (remainingFrom(at) < length) break;
        at += length;
    }
    logCutOff(position_);
    position_ = codeSize();
    return false;
}

void CodeReader::skipExpression() {
    if (remainingFrom(position_) >= 2) {
        const std::uint8_t* at = code_->data() + position_;
        const std::uint32_t length = lumo::io::readU16Le(at);
        // The length is checked against what follows its own two bytes.
        if (remainingFrom(position_ + 2) >= length) {
            position_ += 2 + static_cast<std::int32_t>(length);
            return;
        }
    }
    logCutOff(position_);
    position_ = codeSize();
}

std::uint8_t CodeReader::readOperandKey() {
    if (remainingFrom(position_) < 1) {
        logCutOff(position_);
        position_ = codeSize();
        return kOperandListEnd;
    }
    return code_->data()[position_++];
}

template <class Take>
auto CodeReader::evaluate(std::int32_t position, std::int32_t* next, Take take) {
    const std::int32_t size = codeSize();
    // The executor clamps positions past the end; negative ones mean the same.
    const auto start = static_cast<std::uint32_t>(position < 0 ? size : position);
    std::shared_ptr<const ystvm::TypeManager> types = noTypes_;
    if (reader_ && reader_->types()) types = reader_->types();
    ystvm::Executor executor(variables_, code_ ? code_->data() : nullptr, static_cast<std::uint32_t>(size), start,
                             std::move(types), natives_);
    std::int32_t after;
    try {
        executor.evaluate();
        // The executor's stopping point becomes the position after the expression.
        after = static_cast<std::int32_t>(executor.reader().position());
    } catch (const ystvm::VMException&) {
        // Only a missing length field gets here: nothing of the code is left.
        logCutOff(start);
        // take still runs after this, reading whatever result the executor holds.
        after = size;
    }
    // For the no-position forms next is &position_, so the reader moves only after evaluation.
    if (next) *next = after;
    return take(executor);
}

std::int32_t CodeReader::readInt(std::int32_t position, std::int32_t* next) {
    return evaluate(position, next, [](const ystvm::Executor& e) { return e.resultInt32(); });
}

double CodeReader::readDouble(std::int32_t position, std::int32_t* next) {
    return evaluate(position, next, [](const ystvm::Executor& e) { return e.resultAsDouble(); });
}

bool CodeReader::readBool(std::int32_t position, std::int32_t* next) {
    return evaluate(position, next, [](const ystvm::Executor& e) { return e.resultInt32() != 0; });
}

std::optional<std::uint32_t> CodeReader::readPointer(std::int32_t position, std::int32_t* next) {
    return evaluate(position, next, [](const ystvm::Executor& e) { return e.resultCodeAddress(); });
}

std::string CodeReader::readString(std::int32_t position, std::int32_t* next) {
    // Strings use the machine's string code page, not the code-text one.
    const std::int32_t codePage = reader_ ? reader_->vmStringCodePage() : 0;
    return evaluate(position, next, [codePage](const ystvm::Executor& e) { return e.resultAsString(codePage); });
}

std::u16string CodeReader::readWString(std::int32_t position, std::int32_t* next) {
    const std::int32_t codePage = reader_ ? reader_->vmStringCodePage() : 0;
    return evaluate(position, next, [codePage](const ystvm::Executor& e) { return e.resultAsWString(codePage); });
}

ystvm::ValueRef CodeReader::readValueRef(std::int32_t position, std::int32_t* next) {
    return evaluate(position, next, [](const ystvm::Executor& e) { return e.resultValueRef(); });
}

ystvm::ObjectPtr CodeReader::readObject(std::int32_t position, std::int32_t* next) {
    return evaluate(position, next, [](const ystvm::Executor& e) { return e.resultObject(); });
}

void CodeReader::evaluateDiscard(std::int32_t position, std::int32_t* next) {
    evaluate(position, next, [](const ystvm::Executor&) {});
}

void CodeReader::evaluateInFrame(std::optional<std::uint64_t> frameId, std::int32_t position) {
    // Without an id, or without variables, the current frame is used as is.
    if (variables_ && frameId) variables_->selectFrame(*frameId);
    evaluateDiscard(position, nullptr);
    if (variables_) {
        const auto& frames = variables_->frames();
        // Frame ids start at 1, so 0 selects none.
        variables_->selectFrame(frames.empty() ? 0 : frames.back().id);
    }
}

std::uint64_t CodeReader::currentFrameId() const {
    const AutoFrame* frame = variables_ ? variables_->currentFrame() : nullptr;
    return frame ? frame->id : 0;
}

void CodeReader::pushReturnAndJump(std::int32_t position) {
    // The pushed position is wherever reading of the current command has reached.
    pushReturn(position_);
    position_ = position;
}

void CodeReader::pushReturn(std::int32_t position) {
    // Example: with 64 entries, a push drops the entry at index 0 and the size stays 64.
    if (returnStack_.size() >= kMaxReturnPositions) returnStack_.erase(returnStack_.begin());
    returnStack_.push_back(position);
}

}  // namespace tov
