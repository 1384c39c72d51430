#pragma once
// Functional event handlers call an exported function of the scenario at
// once, in an evaluation of their own, when something happens (a timer
// tick, a mouse action or a key on a layer), instead of queueing an event
// for the decoder. Each handler carries a scenario object, the first
// argument of every call, by which the scenario tells its handlers apart.
//
// The scenario exports its functions by name in the option map
// "EXPORT_FUNS"; a call returns into the exported "__std_stop_exec", which
// ends the evaluation. Without either export nothing is called.
//
// Main thread only.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "scenario/vm/ValueRef.h"

namespace tov {

class NativeFunctionManager;
class SecReader;
class VariableManager;

class FunctionalEventHandler {
public:
    // The object is kept alive as long as the handler.
    explicit FunctionalEventHandler(ystvm::ValueRef object) : object_(std::move(object)) {}
    virtual ~FunctionalEventHandler() = default;
    FunctionalEventHandler(const FunctionalEventHandler&) = delete;
    FunctionalEventHandler& operator=(const FunctionalEventHandler&) = delete;

    virtual void getTypeName(std::string& name) const = 0;
    const ystvm::ValueRef& object() const { return object_; }

private:
    ystvm::ValueRef object_;
};

// One kind of functional handler, registered with the manager by name; it
// writes and reads its handlers' bodies and makes the calls.
class FunctionalEventHandlerType {
public:
    // All three must outlive the kind.
    FunctionalEventHandlerType(VariableManager& variables, NativeFunctionManager& natives, const SecReader& reader)
        : variables_(variables), natives_(natives), reader_(reader) {}
    virtual ~FunctionalEventHandlerType() = default;
    FunctionalEventHandlerType(const FunctionalEventHandlerType&) = delete;
    FunctionalEventHandlerType& operator=(const FunctionalEventHandlerType&) = delete;

    virtual void getName(std::string& name) const = 0;
    virtual void saveHandler(lumo::io::OutputStream& out, const std::shared_ptr<FunctionalEventHandler>& handler) = 0;
    // Null refuses the record; short data throws lumo::io::IOFormatException.
    virtual void loadHandler(std::shared_ptr<FunctionalEventHandler>& handler, lumo::io::InputStream& in) = 0;

    // A reference to a whole scenario object, as a handler keeps it: in the
    // variables' live ring, so that it is saved and restored with the game.
    ystvm::ValueRef makeObjectRef(ystvm::Object* object);
    void writeValueRef(lumo::io::OutputStream& out, const ystvm::ValueRef& ref) const;
    ystvm::ValueRef readValueRef(lumo::io::InputStream& in);

    // Calls the exported function: the handler's object, the int32
    // arguments in order, then the position of "__std_stop_exec" as the
    // return position. A fault of the scenario's code is logged and ends the
    // call; nothing is read back.
    void callScenarioFunction(const FunctionalEventHandler& handler, const std::string& function,
                              std::initializer_list<std::int32_t> arguments);

protected:
    VariableManager& variables_;
    NativeFunctionManager& natives_;
    const SecReader& reader_;
};

}  // namespace tov
