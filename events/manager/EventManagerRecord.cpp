// The event manager's saved record "EvMg".

#include <cstdint>
#include <memory>
#include <string>

#include "events/manager/EventManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

namespace {

constexpr const char* kRecordTag = "EvMg";
constexpr std::int32_t kSavedParameterCount = 6;
// The least a saved entry can take: a handler's id, a name's length and one
// byte of name (an empty name never loads); an event's name length and byte.
constexpr std::uint64_t kLeastHandlerBytes = 9;
constexpr std::uint64_t kLeastEventBytes = 5;

}  // namespace

ManagedEventType& EventManager::typeForSaving(const char* name, const char* what) {
    if (ManagedEventType* type = findEventType(name ? name : "")) return *type;
    // Written without its body, the game could never be loaded again; no
    // save at all is the better outcome.
    lumo::log::write(lumo::log::kLevelError, u"The game cannot be saved: a %s of the unknown kind \"%s\".", what,
                     name ? name : "");
    throw lumo::io::IOException();
}

void EventManager::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kRecordTag);
    lumo::io::writeInt32(out, state_);
    out.write(stopRequested_ ? 1 : 0);
    lumo::io::writeInt32(out, nextHandlerId_);
    lumo::io::writeInt32(out, static_cast<std::int32_t>(handlers_.size()));
    for (const HandlerEntry& entry : handlers_) {
        ManagedEventType& type = typeForSaving(entry.handler->getTypeName(), "handler");
        lumo::io::writeInt32(out, entry.id);
        lumo::io::writeString(out, type.getName());
        type.saveHandler(out, *entry.handler);
    }
    lumo::io::writeInt32(out, static_cast<std::int32_t>(queue_.size()));
    for (const std::shared_ptr<ManagedEvent>& event : queue_) {
        ManagedEventType& type = typeForSaving(event->getTypeName(), "queued event");
        lumo::io::writeString(out, type.getName());
        type.saveEvent(out, *event);
    }
    lumo::io::writeInt32(out, kSavedParameterCount);
    for (const ystvm::ValueRef& parameter : parameters_) variables_.writeValueRef(out, parameter);
}

ManagedEventType* EventManager::readType(lumo::io::InputStream& in) {
    const std::string name = lumo::io::readString(in, kMaxTypeNameBytes);
    return name.empty() ? nullptr : findEventType(name);
}

bool EventManager::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kRecordTag)) return false;
    // What a source posts while the record is read waits in the queue.
    struct Loading {
        explicit Loading(bool& flag) : flag_(flag) { flag_ = true; }
        ~Loading() { flag_ = false; }
        bool& flag_;
    } loading(loading_);

    const std::int32_t state = lumo::io::readInt32(in);
    if (state < kStopped || state > kRunning) return false;
    // A loop saved paused waits again; whether it stays paused is the
    // decoder's to say when it restores the loop command. The sources hear
    // of the state once the queue is back (below).
    if (state == kWaiting || state == kPaused) state_ = kWaiting;
    if (state == kRunning) state_ = kRunning;
    stopRequested_ = lumo::io::readByte(in) != 0;
    nextHandlerId_ = lumo::io::readInt32(in);

    const std::uint32_t handlerCount = readRecordCount(in, kLeastHandlerBytes);
    for (std::uint32_t i = 0; i < handlerCount; ++i) {
        const std::int32_t id = lumo::io::readInt32(in);
        ManagedEventType* type = readType(in);
        if (!type) return false;
        std::shared_ptr<ManagedEventHandler> handler = type->loadHandler(in);
        if (!handler) return false;
        addHandler(id, std::move(handler));
    }

    const std::uint32_t eventCount = readRecordCount(in, kLeastEventBytes);
    for (std::uint32_t i = 0; i < eventCount; ++i) {
        ManagedEventType* type = readType(in);
        if (!type) return false;
        std::shared_ptr<ManagedEvent> event = type->loadEvent(in);
        if (!event) return false;
        if (state_ != kStopped) queueEvent(std::move(event));
    }

    if (lumo::io::readInt32(in) != kSavedParameterCount) return false;
    for (ystvm::ValueRef& parameter : parameters_) parameter = variables_.readValueRef(in);
    // Told now, a source that holds what the busy loop could not take (a
    // timer's ticks) finds the saved events ahead of it, as they were in the
    // running game, and waits behind them.
    if (state_ != kStopped) notifyStateChanged();
    return true;
}

}  // namespace tov
