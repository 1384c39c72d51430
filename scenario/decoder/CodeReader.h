#pragma once
// The position in the scenario's code stream and what is read there: text
// units in the code-text code page, escape units that start numbered commands,
// operand lists whose operands are bytecode expressions, and a bounded stack
// of return positions for calls. The decoder embeds one and steps with it;
// executors read their operands through it. Saved as the record "CoRd".
//
// Every read stays inside the code buffer: a position outside it reads as the
// end of the scenario, an operand list or expression cut off by the end of the
// code is logged and reads as ending there.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/i18n/MessageId.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "scenario/file/CodeBuffer.h"
#include "scenario/file/SecReaderEventListener.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/ValueRef.h"

namespace ystvm {
class Executor;
class TypeManager;
}

namespace tov {

class NativeFunctionManager;
class SecReader;
class VariableManager;

inline constexpr std::int32_t kUnitFiller = 0;
inline constexpr std::int32_t kUnitEnd = 26;
inline constexpr std::int32_t kUnitEscape = 27;
inline constexpr std::uint8_t kOperandListEnd = 0xFF;
inline constexpr std::size_t kMaxReturnPositions = 64;

inline constexpr const char* kCodeReaderTag = "CoRd";
inline constexpr const char* kCodeCutOffMessage =
    lumo::i18n::messageId("The scenario code ends inside a command at position %d.");
inline constexpr const char* kJumpOutsideCodeFormat =
    lumo::i18n::messageId("Command 0x%02X goes to position %u, outside the scenario code. The scenario stops.");

class CodeReader : public SecReaderEventListener {
public:
    // The scenario reader must outlive this object, which listens to it;
    // the variables and the natives may be null (their presets stay empty).
    CodeReader(VariableManager* variables, NativeFunctionManager* natives, SecReader* reader);
    ~CodeReader() override;
    CodeReader(const CodeReader&) = delete;
    CodeReader& operator=(const CodeReader&) = delete;

    void onSecLoaded(SecReader& reader) override;
    // Position 0, no return positions and no cut-off met; true.
    virtual bool reset();
    virtual void save(lumo::io::OutputStream& out);
    // False for a foreign tag or more than 64 return positions; short reads
    // and bad code pointers throw lumo::io::IOFormatException.
    virtual bool load(lumo::io::InputStream& in);

    // Whether a command code, operand list or expression was cut off by the
    // end of the code since the last reset, load or clearCutOff: the code is
    // damaged.
    bool metCutOff() const { return cutOff_; }
    void clearCutOff() { cutOff_ = false; }

    std::int32_t position() const { return position_; }
    void setPosition(std::int32_t position) { position_ = position; }
    std::int32_t codeSize() const;
    // 2 bytes for code page 1200, 4 for 12000, else 1.
    std::int32_t unitWidth() const;

    // The unit at the position, or 26 when less than a whole unit is left.
    std::int32_t peekUnit() const;
    void advanceUnit();
    // The units up to the next 0, 26 or 27 (or the end), decoded; the unit
    // that ended the run stays unread.
    std::u16string readTextRun();
    // The command code after an escape unit: two bytes, little-endian. False,
    // logged, with the position at the end of the code, when they are missing.
    bool readCommandCode(std::int32_t& code);
    // Steps over an operand list up to and past its 0xFF. False, logged, with
    // the position at the end of the code, when the list is cut off.
    bool skipOperands();
    // Steps over one operand's expression (its uint16 length and bytes)
    // without evaluating it; a cut-off one is logged and leaves the position
    // at the end of the code.
    void skipExpression();
    // The next operand key, moving past it; the end of the code reads as the
    // list's end (0xFF), logged.
    std::uint8_t readOperandKey();

    // Typed readers: each evaluates the expression at `position` (a uint16
    // length and that many bytes of bytecode), stores the position after it
    // into `next` when given, and reads the machine's top slot. A failed
    // evaluation gives the empty value; for readPointer that is none, since
    // every number is a position.
    // The forms without a position read at the reader's position and move it.
    std::int32_t readInt(std::int32_t position, std::int32_t* next);
    double readDouble(std::int32_t position, std::int32_t* next);
    bool readBool(std::int32_t position, std::int32_t* next);
    std::optional<std::uint32_t> readPointer(std::int32_t position, std::int32_t* next);
    std::string readString(std::int32_t position, std::int32_t* next);
    std::u16string readWString(std::int32_t position, std::int32_t* next);
    ystvm::ValueRef readValueRef(std::int32_t position, std::int32_t* next);
    ystvm::ObjectPtr readObject(std::int32_t position, std::int32_t* next);
    void evaluateDiscard(std::int32_t position, std::int32_t* next);

    std::int32_t readInt() { return readInt(position_, &position_); }
    double readDouble() { return readDouble(position_, &position_); }
    bool readBool() { return readBool(position_, &position_); }
    std::optional<std::uint32_t> readPointer() { return readPointer(position_, &position_); }
    std::string readString() { return readString(position_, &position_); }
    std::u16string readWString() { return readWString(position_, &position_); }
    ystvm::ValueRef readValueRef() { return readValueRef(position_, &position_); }
    ystvm::ObjectPtr readObject() { return readObject(position_, &position_); }
    void evaluateDiscard() { evaluateDiscard(position_, &position_); }
    ystvm::ValueRef readVariableRef() { return readValueRef(); }

    // Evaluates the expression at `position` for its effects with the frame
    // of that id current (when one is given), then the innermost frame is
    // current again.
    void evaluateInFrame(std::optional<std::uint64_t> frameId, std::int32_t position);
    // The variable manager's current frame id; 0 for none.
    std::uint64_t currentFrameId() const;

    // Whether a command may go to `target`: a position inside the code. One
    // outside it is logged, naming the command's code, and the command stops
    // the scenario instead of running into the end of the code.
    bool checkJumpTarget(std::uint32_t target, std::int32_t code) const;

    // Pushes the reader's position, then jumps.
    void pushReturnAndJump(std::int32_t position);
    // A full stack loses its oldest position first.
    void pushReturn(std::int32_t position);
    // Oldest first; flow-control commands pop it directly.
    std::vector<std::int32_t>& returnStack() { return returnStack_; }
    const std::vector<std::int32_t>& returnStack() const { return returnStack_; }

    SecReader* secReader() const { return reader_; }
    VariableManager* variables() const { return variables_; }

private:
    // Bytes from `position` to the end of the code; 0 outside it.
    std::int64_t remainingFrom(std::int64_t position) const;
    void logCutOff(std::int64_t position) const;
    // Evaluates the expression at `position` and hands the executor to
    // `take` for its result.
    template <class Take>
    auto evaluate(std::int32_t position, std::int32_t* next, Take take);

    SecReader* reader_;
    VariableManager* variables_;
    NativeFunctionManager* natives_;
    std::shared_ptr<CodeBuffer> code_;
    std::shared_ptr<const ystvm::TypeManager> noTypes_;
    std::int32_t position_ = 0;
    std::vector<std::int32_t> returnStack_;
    mutable bool cutOff_ = false;
};

}  // namespace tov
