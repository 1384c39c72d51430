// The message history's natives. None returns a value; each reads all of
// its arguments before it writes.

#include "scenario/NativeArgs.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"
#include "textpres/history/MessageHistoryBuffer.h"
#include "textpres/history/MessageHistoryCmdExecutor.h"

namespace tov {

// Registers the message history's script natives, each a lambda under its identifier string that
// forwards to the history buffer passed in. The lambdas capture pointers to the buffer and the
// reader, not copies, so both must outlive any call of these natives. Text arguments are converted
// from VM strings to wide strings. Voice and group-marker records are built by addVoiceRecord and
// addGroupMarkerRecord, not by the buffer directly.
void initMessageHistoryFunctions(NativeFunctionManager& natives, MessageHistoryBuffer& history,
                                 const SecReader& reader) {
    MessageHistoryBuffer* buffer = &history;
    // Clear ()
    registerNative(natives, "{075B14BA-5D68-4205-8560-16B6C41250F2}",
                   [buffer](ystvm::ExecutionContext&) { buffer->clear(); });
    // SetEnabled (enabled)
    registerNative(natives, "{0A284B72-DBAD-4D21-A2E8-AC2B8B2FE977}", [buffer](ystvm::ExecutionContext& context) {
        const NativeArgs args(context, 1, false);
        // Any nonzero integer enables the history; only 0 disables it.
        buffer->setEnabled(args.intAt(0) != 0);
    });
    // AddText (text)
    const SecReader* sec = &reader;
    registerNative(natives, "{B3713FF2-2AF5-4780-A767-9B0B3CBF96FA}",
                   [buffer, sec](ystvm::ExecutionContext& context) {
                       const NativeArgs args(context, 1, false);
                       // The code page is read on each call, not at registration, so it follows
                       // the reader's state at the time the script runs.
                       buffer->appendText(vmStringToWString(args.objectAt(0), sec->vmStringCodePage()));
                   });
    // AddLineBreak ()
    registerNative(natives, "{E5844480-6054-4F4D-B42C-73433927EEA6}",
                   [buffer](ystvm::ExecutionContext&) { buffer->beginRecord(MessageHistoryBuffer::kLineBreak); });
    // AddPage ()
    registerNative(natives, "{3F64A517-8483-49C2-9D37-74E25F2CAE4E}",
                   [buffer](ystvm::ExecutionContext&) { buffer->beginRecord(MessageHistoryBuffer::kPage); });
    // AddVoice (resource, class)
    registerNative(natives, "{EA33081E-B0EC-4DF9-95D5-8B19F791D67F}", [buffer](ystvm::ExecutionContext& context) {
        const NativeArgs args(context, 2, false);
        // The script's signed integers are reinterpreted as unsigned, so -1 arrives as 0xFFFFFFFF.
        const auto resource = static_cast<std::uint32_t>(args.intAt(0));
        const auto audioClass = static_cast<std::uint32_t>(args.intAt(1));
        addVoiceRecord(*buffer, resource, audioClass);
    });
    // AddGroupMarker (value)
    registerNative(natives, "{A501BB5A-C49D-45FB-9EEC-3E43B72F4DF4}", [buffer](ystvm::ExecutionContext& context) {
        const NativeArgs args(context, 1, false);
        addGroupMarkerRecord(*buffer, args.intAt(0));
    });
}

}  // namespace tov
