#pragma once
// The scenario's own entries in the message history: switching it on and
// off, text, line and page breaks written by other means than the text
// window, the voices of a message, group markers and history points. Every
// command completes before execute returns; a write the history refuses (it
// is off, or has no room) is not reported to the scenario.
//
// initMessageHistoryFunctions registers the seven natives that do the same
// from scenario expressions.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class ContextManager;
class MessageHistoryBuffer;
class NativeFunctionManager;
class SecReader;

class MessageHistoryCmdExecutor final : public NoBlockCodeCmdExecutorImpl<MessageHistoryCmdExecutor> {
public:
    static constexpr std::int32_t kSetState = 0x80;
    static constexpr std::int32_t kAddEntries = 0x81;
    static constexpr std::int32_t kAddVoices = 0x82;
    static constexpr std::int32_t kAddGroupMarker = 0x83;
    static constexpr std::int32_t kAddHistoryPoint = 0x84;
    // Values kept per key of 0x82; later ones are read and dropped.
    static constexpr std::size_t kMaxVoices = 256;

    // Both must outlive the executor; without a context manager 0x84 adds
    // nothing.
    explicit MessageHistoryCmdExecutor(MessageHistoryBuffer& history, const ContextManager* contexts = nullptr)
        : NoBlockCodeCmdExecutorImpl(kCommands), history_(history), contexts_(contexts) {}

private:
    bool setState(CodeReader& reader, Decoder& decoder);
    bool addEntries(CodeReader& reader, Decoder& decoder);
    bool addVoices(CodeReader& reader, Decoder& decoder);
    bool addGroupMarker(CodeReader& reader, Decoder& decoder);
    bool addHistoryPoint(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[5];

    MessageHistoryBuffer& history_;
    const ContextManager* contexts_;
};

// Records a voice: its header, the resource and the class; a record that
// cannot be completed is removed again.
void addVoiceRecord(MessageHistoryBuffer& history, std::uint32_t resource, std::uint32_t audioClass);
// 0 to 3 begin the markers 0x4005, 0x8005, 0x4006, 0x8006; others add nothing.
void addGroupMarkerRecord(MessageHistoryBuffer& history, std::int32_t value);

void initMessageHistoryFunctions(NativeFunctionManager& natives, MessageHistoryBuffer& history,
                                 const SecReader& reader);

}  // namespace tov
