/*
 * Gives handler kinds the game's variables for saving object references and runs scenario
 * functions on demand: callScenarioFunction finds the function's and the stop function's code
 * positions in the exports, builds an executor over the scenario's code at that position, pushes
 * the handler's object, the arguments and the stop position, and runs it.
 */
#include "events/functional/FunctionalEventHandler.h"

#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/Executor.h"

namespace tov {

namespace {

constexpr const char* kExportsOption = "EXPORT_FUNS";
constexpr const char* kStopFunction = "__std_stop_exec";

}  // namespace

ystvm::ValueRef FunctionalEventHandlerType::makeObjectRef(ystvm::Object* object) {
    // Targets the whole object at offset 0 with the object's own type; a null object gets no type.
    return variables_.makeValueRef(ystvm::RefTarget{object, 0, object ? object->type().get() : nullptr});
}

void FunctionalEventHandlerType::writeValueRef(lumo::io::OutputStream& out, const ystvm::ValueRef& ref) const {
    variables_.writeValueRef(out, ref);
}

ystvm::ValueRef FunctionalEventHandlerType::readValueRef(lumo::io::InputStream& in) {
    return variables_.readValueRef(in);
}

void FunctionalEventHandlerType::callScenarioFunction(const FunctionalEventHandler& handler,
                                                      const std::string& function,
                                                      std::initializer_list<std::int32_t> arguments) {
    const SecOptionMapPtr exports = reader_.getOptionMap(kExportsOption);
    if (!exports) return;
    // -1 marks a missing export; if either name is missing, the call ends before any code runs.
    const std::int32_t start = getOptionInt(exports, function, -1);
    const std::int32_t stop = getOptionInt(exports, kStopFunction, -1);
    if (start == -1 || stop == -1) return;
    const std::shared_ptr<CodeBuffer>& code = reader_.code();
    std::shared_ptr<const ystvm::TypeManager> types = reader_.types();
    // A scenario with no types still runs, against an empty type manager.
    if (!types) types = std::make_shared<const ystvm::TypeManager>();
    // Set up as an operand evaluation of the code reader is.
    ystvm::Executor executor(&variables_, code ? code->data() : nullptr,
                             code ? static_cast<std::uint32_t>(code->size()) : 0, static_cast<std::uint32_t>(start),
                             std::move(types), &natives_);
    ystvm::ExecutionContext& context = executor.context();
    context.pushObject(handler.object().object());
    for (const std::int32_t argument : arguments) context.pushInt32(argument);
    // Pushed last as the return position, so the function returns into the stop function, which
    // ends run.
    context.pushCodeAddress(static_cast<std::uint32_t>(stop));
    // The executor catches and logs a fault of the scenario's code, so the
    // tick or the input that called goes on normally.
    executor.run();
}

}  // namespace tov
