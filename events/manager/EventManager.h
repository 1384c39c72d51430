#pragma once
// The managed events of the scenario: the sources registered by name, the
// scenario's handlers by id, and the queue of events waiting for the
// event-loop command. A handler runs as a subroutine call in the decoder's
// own code stream: the event loop's start goes on the code reader's return
// stack, the reader moves to the handler's code, and the handler's return
// runs the loop command again, which ends the handler and takes the next
// event. Up to six scenario variables receive the event's parameters.
//
// States: 0 no loop runs (posted events are lost), 1 the loop waits (posted
// events are handled at once), 2 the loop is paused with the game (events
// wait in the queue), 3 a handler's code runs (events wait in the queue).
// A handler that never returns to the loop leaves the state at 3, so the
// queue is bounded: an event posted to a full queue is dropped and logged.
//
// Saved record "EvMg": the state, the stop request, the next handler id, the
// handlers with their kinds' bodies, the queue likewise and the six
// parameter variables. A handler or event whose kind is not registered
// cannot be written so that it loads again: saving it fails (logged), so no
// save is made that can never be loaded.
//
// Main thread only.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "events/manager/ManagedEvent.h"
#include "scenario/exec/ContextHolder.h"
#include "scenario/vm/ValueRef.h"

namespace tov {

class Decoder;
class SecReader;
class VariableManager;

class EventManager : public ContextHolder {
public:
    enum State : std::int32_t {
        kStopped = 0,
        kWaiting = 1,
        kPaused = 2,
        kRunning = 3,
    };

    static constexpr std::int32_t kFirstHandlerId = 1 << 30;
    static constexpr std::size_t kParameterCount = 6;
    // The longest kind name a saved record may hold.
    static constexpr std::uint32_t kMaxTypeNameBytes = 200;
    // Far more than a handler that returns leaves behind (the input of
    // seconds at the pointer's fastest rate), little enough for a save.
    static constexpr std::size_t kMaxQueuedEvents = 10000;

    struct HandlerEntry {
        std::int32_t id;
        std::shared_ptr<ManagedEventHandler> handler;
    };

    // The variables, the scenario reader and the decoder must outlive the manager.
    EventManager(VariableManager& variables, SecReader* reader, Decoder& decoder);
    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    // The first source registered under a name stays; null does nothing.
    void addEventType(std::shared_ptr<ManagedEventType> type);
    ManagedEventType* findEventType(std::string_view name) const;

    // The id a handler gets when the scenario names none.
    std::int32_t allocateHandlerId();
    // Appended unless the id is taken (the handler there stays) or the handler is null.
    void addHandler(std::int32_t id, std::shared_ptr<ManagedEventHandler> handler);
    // Each removal that leaves no handler starts the ids at kFirstHandlerId again.
    void removeHandlerById(std::int32_t id);
    // Ids first to last inclusive; nothing when last < first.
    void removeHandlersInRange(std::int32_t first, std::int32_t last);
    void removeHandler(const ManagedEventHandler* handler);
    void removeAllHandlers();
    // The first handler in registration order that takes the event.
    std::shared_ptr<ManagedEventHandler> findHandler(const ManagedEvent& event) const;

    // Queued unless no loop runs, then handled if the loop waits.
    void postEvent(std::shared_ptr<ManagedEvent> event);
    // While the loop waits, takes queued events until one starts its handler.
    void dispatch();

    // The event-loop command's side of the loop. startLoop: a loop begins
    // (no stop request, nothing queued), waiting. endHandler: the running
    // handler returned; the loop ends when a stop was requested, else waits
    // for the next event.
    void startLoop();
    void endHandler();
    // The loop ends when the running handler returns; nothing when no loop runs.
    void requestStop();
    // The decoder pauses, resumes or abandons the waiting loop command.
    void pauseLoop();
    void resumeLoop();
    void abortLoop();

    // Index 0 to 5; others are ignored.
    void setParameterVariable(std::int32_t index, ystvm::ValueRef ref);
    void clearParameterVariables();

    // Tells every source, in name order, that the state changed; stops
    // early when a source's reaction changed it again.
    void notifyStateChanged();

    State state() const { return state_; }
    bool isStopRequested() const { return stopRequested_; }
    std::int32_t nextHandlerId() const { return nextHandlerId_; }
    const std::vector<HandlerEntry>& handlers() const { return handlers_; }
    const std::deque<std::shared_ptr<ManagedEvent>>& queue() const { return queue_; }
    const ystvm::ValueRef& parameterVariable(std::size_t index) const { return parameters_.at(index); }

    // ---- ContextHolder ----
    // Ends a loop, empties the queue, removes every handler and unbinds the
    // parameters; the sources stay.
    bool reset() override;
    // Throws lumo::io::IOException (logged) for a handler or queued event
    // whose kind is not registered.
    void save(lumo::io::OutputStream& out) override;
    // False for a foreign tag, a state outside 0 to 3, an unregistered kind,
    // a kind's refusal or a parameter count other than 6; short data, a name
    // longer than 200 bytes or a count the bytes left cannot hold throw
    // lumo::io::IOFormatException. Never dispatches: the waiting loop command
    // does when the decoder restores it.
    bool load(lumo::io::InputStream& in) override;

private:
    void afterRemoval();
    void setState(State state);
    // Appends unless the queue is full; then the event is dropped, the first
    // of a run of drops logged with its parameters and the run's length
    // once the queue takes events again or is emptied.
    void queueEvent(std::shared_ptr<ManagedEvent> event);
    void clearQueue();
    void reportDroppedEvents();
    // The kind a handler or event belongs to, for saving; logs and throws
    // lumo::io::IOException when it is not registered.
    ManagedEventType& typeForSaving(const char* name, const char* what);
    // Reads a saved kind name and finds its source; null when not registered.
    ManagedEventType* readType(lumo::io::InputStream& in);

    VariableManager& variables_;
    SecReader* reader_;
    Decoder& decoder_;
    State state_ = kStopped;
    bool stopRequested_ = false;
    std::map<std::string, std::shared_ptr<ManagedEventType>> types_;
    std::vector<HandlerEntry> handlers_;
    std::int32_t nextHandlerId_ = kFirstHandlerId;
    std::deque<std::shared_ptr<ManagedEvent>> queue_;
    // Events dropped since the queue was last full.
    std::size_t droppedEvents_ = 0;
    std::array<ystvm::ValueRef, kParameterCount> parameters_;
    // Set while a record is read: what a source posts then waits in the queue.
    bool loading_ = false;
};

}  // namespace tov
