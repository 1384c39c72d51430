#pragma once
// Managed events: what an event source turns a timer tick, a mouse action or
// a key into, the handlers through which the scenario chooses the events it
// wants and the code that takes them, and the sources themselves, which the
// event manager also asks to write and read their events and handlers when a
// game is saved and loaded.
//
// A kind is known by its name, one constant per kind: an event's and a
// handler's getTypeName return the very pointer their source's getName does.

#include <cstdint>
#include <memory>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class ManagedEvent {
public:
    virtual ~ManagedEvent() = default;
    virtual const char* getTypeName() const = 0;
    // Parameter 0 to 5; one the kind does not define is 0.
    virtual std::int32_t getParam(std::int32_t index) const = 0;
};

class ManagedEventHandler {
public:
    virtual ~ManagedEventHandler() = default;
    virtual const char* getTypeName() const = 0;
    virtual bool matches(const ManagedEvent& event) const = 0;
    // Where the handler's code starts in the scenario's code; -1 for none.
    virtual std::int32_t getCodePosition() const = 0;
    // Counts one run; true when the runs are used up and the handler must go now.
    virtual bool countDown() = 0;
    // Told of the event it is about to handle, before its count-down.
    virtual void onDispatch(const ManagedEvent&) {}
};

// The code position and the count of runs every handler of the system has.
// A count of n runs n times; 0 or less runs until the handler is removed.
class ManagedEventHandlerBase : public ManagedEventHandler {
public:
    ManagedEventHandlerBase(std::int32_t codePosition, std::int32_t remainingRuns)
        : codePosition_(codePosition), remainingRuns_(remainingRuns) {}

    std::int32_t getCodePosition() const override { return codePosition_; }
    bool countDown() override;
    std::int32_t getRemainingRuns() const { return remainingRuns_; }

private:
    std::int32_t codePosition_;
    std::int32_t remainingRuns_;
};

// The source of one kind of event, registered with the event manager under
// its name.
class ManagedEventType {
public:
    virtual ~ManagedEventType() = default;
    // A constant that lives as long as the program.
    virtual const char* getName() const = 0;
    // The kind's own part of a queued event and of a handler. Short or
    // malformed data makes the loads throw lumo::io::IOFormatException; a
    // null result refuses the record.
    virtual void saveEvent(lumo::io::OutputStream& out, const ManagedEvent& event) = 0;
    virtual std::unique_ptr<ManagedEvent> loadEvent(lumo::io::InputStream& in) = 0;
    virtual void saveHandler(lumo::io::OutputStream& out, const ManagedEventHandler& handler) = 0;
    virtual std::unique_ptr<ManagedEventHandler> loadHandler(lumo::io::InputStream& in) = 0;
    // After every change of the manager's state; a source may post an event
    // it held back from here.
    virtual void onManagerStateChanged() {}
};

}  // namespace tov
