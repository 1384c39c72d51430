/*
 * Links scenario event handlers to timers. The kind builds each handler, registers it as a raw
 * listener on the timer found by id, and keeps the timer manager that later decides whether the
 * handler still counts as attached. On each tick the handler forwards to its kind, which checks
 * attachment again and then calls the scenario dispatch function. Handlers hold the timer and the
 * kind only weakly, so either may go first; a handler whose kind is gone ignores ticks and leaves
 * its timer alone. Saving writes the attachment state, and loading uses it to choose between a
 * fresh lookup and a detached handler.
 */
#include "events/functional/TimerFunctionalEventHandler.h"

#include "events/functional/FunctionalEventHandlerManager.h"
#include "events/timer/TimerManager.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/NativeArgs.h"

namespace tov {

namespace {

constexpr const char* kDispatchFunction = "__std_dispatch_timer_event";

// Whole milliseconds, rounded up, of the unsigned nanoseconds.
std::int32_t latenessMs(std::int64_t latenessNs) {
    // Adding 999999 before the division rounds up: 1 ns gives 1 ms, 1000000 ns gives 1 ms, 1000001
    // ns gives 2 ms, and 0 stays 0.
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(latenessNs) + 999999u) / 1000000u);
}

}  // namespace

TimerFunctionalEventHandler::TimerFunctionalEventHandler(ystvm::ValueRef object, std::int32_t timerId,
                                                         std::weak_ptr<Timer> timer,
                                                         std::weak_ptr<TimerFunctionalEventHandlerType> type)
    : FunctionalEventHandler(std::move(object)), timerId_(timerId), timer_(std::move(timer)), type_(std::move(type)) {}

TimerFunctionalEventHandler::~TimerFunctionalEventHandler() {
    if (type_.expired()) return;
    // The timer keeps the bare pointer passed to addListener in createHandler, so leaving its list
    // here keeps it from calling into a destroyed handler.
    if (const std::shared_ptr<Timer> timer = timer_.lock()) timer->removeListener(this);
}

std::shared_ptr<Timer> TimerFunctionalEventHandler::timer() const {
    // Attachment is decided by identity: the manager's current timer for the id must be the very
    // object captured at creation, so a timer deleted and made again under the same id yields null
    // here.
    const std::shared_ptr<TimerFunctionalEventHandlerType> type = type_.lock();
    std::shared_ptr<Timer> timer = timer_.lock();
    // A deleted timer may live on in someone's hands; it is not this
    // handler's any more once the manager has let it go.
    if (!type || !timer || type->timerManager().findTimer(timerId_) != timer) return nullptr;
    return timer;
}

void TimerFunctionalEventHandler::onTimer(std::int32_t, std::int64_t latenessNs) {
    // The id the timer passes is ignored; dispatch uses the id stored at creation, and a tick
    // arriving after the kind is gone does nothing.
    if (const std::shared_ptr<TimerFunctionalEventHandlerType> type = type_.lock())
        type->dispatchTimerEvent(*this, latenessNs);
}

TimerFunctionalEventHandlerType::TimerFunctionalEventHandlerType(VariableManager& variables,
                                                                 NativeFunctionManager& natives,
                                                                 const SecReader& reader,
                                                                 std::shared_ptr<TimerManager> timers)
    : FunctionalEventHandlerType(variables, natives, reader), timers_(std::move(timers)) {}

std::shared_ptr<TimerFunctionalEventHandler> TimerFunctionalEventHandlerType::createHandler(ystvm::ValueRef object,
                                                                                            std::int32_t timerId) {
    const std::shared_ptr<Timer> timer = timers_->findTimer(timerId);
    if (!timer) return nullptr;
    // weak_from_this is empty unless the kind is owned by a shared_ptr; a handler built with an
    // empty one never dispatches, since its kind never locks.
    auto handler = std::make_shared<TimerFunctionalEventHandler>(std::move(object), timerId, timer, weak_from_this());
    // Listening starts only after the handler exists and only for a timer the manager knows; a
    // missing id returns null above and adds no listener.
    timer->addListener(handler.get());
    return handler;
}

std::shared_ptr<TimerFunctionalEventHandler> TimerFunctionalEventHandlerType::createDetachedHandler(
    ystvm::ValueRef object, std::int32_t timerId) {
    // An empty timer pointer keeps timer() null forever, so this handler never dispatches and its
    // destructor has no listener list to leave.
    return std::make_shared<TimerFunctionalEventHandler>(std::move(object), timerId, std::weak_ptr<Timer>(),
                                                         weak_from_this());
}

void TimerFunctionalEventHandlerType::dispatchTimerEvent(TimerFunctionalEventHandler& handler,
                                                         std::int64_t latenessNs) {
    // Checked at each tick: once the manager no longer returns this timer object for the id, ticks
    // from it are dropped.
    if (!handler.timer()) return;
    // Example: a lateness of 2500000 ns reaches the scenario as 3 ms, next to the handler's stored
    // timer id.
    callScenarioFunction(handler, kDispatchFunction, {handler.timerId(), latenessMs(latenessNs)});
}

void TimerFunctionalEventHandlerType::saveHandler(lumo::io::OutputStream& out,
                                                  const std::shared_ptr<FunctionalEventHandler>& handler) {
    // The reference cast throws std::bad_cast when handed a handler of another kind.
    const auto& timerHandler = dynamic_cast<const TimerFunctionalEventHandler&>(*handler);
    // Attachment is sampled at save time; the three writes must stay in the order loadHandler
    // reads them back.
    out.write(timerHandler.timer() ? 1 : 0);
    writeValueRef(out, timerHandler.object());
    lumo::io::writeInt32(out, timerHandler.timerId());
}

void TimerFunctionalEventHandlerType::loadHandler(std::shared_ptr<FunctionalEventHandler>& handler,
                                                  lumo::io::InputStream& in) {
    const bool attached = lumo::io::readByte(in) != 0;
    ystvm::ValueRef object = readValueRef(in);
    const std::int32_t timerId = lumo::io::readInt32(in);
    // An attached handler looks its timer up again by id in the current manager; a detached one
    // stays detached even if a timer of that id exists now.
    if (attached) {
        handler = createHandler(std::move(object), timerId);
    } else {
        handler = createDetachedHandler(std::move(object), timerId);
    }
}

void initTimerFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                              std::shared_ptr<FunctionalEventHandlerManager> manager,
                                              std::shared_ptr<TimerFunctionalEventHandlerType> type) {
    // The natives outlive the game's services: they hold both weakly.
    registerNative(natives, "{7439141C-54CB-4E42-8D01-5076C1145601}",
                   [weakManager = std::weak_ptr<FunctionalEventHandlerManager>(manager),
                    weakType = std::weak_ptr<TimerFunctionalEventHandlerType>(type)](ystvm::ExecutionContext& c) {
                       // Three arguments: the handler id chosen by the scenario, the timer id and
                       // the object.
                       const NativeArgs args(c, 3, false);
                       const std::int32_t id = args.intAt(0);
                       const std::int32_t timerId = args.intAt(1);
                       ystvm::Object* object = args.objectAt(2);
                       const auto manager = weakManager.lock();
                       const auto type = weakType.lock();
                       // If the manager or the kind has been destroyed the call does nothing, and
                       // likewise when no timer has that id, since createHandler then returns
                       // null.
                       if (!manager || !type) return;
                       if (auto handler = type->createHandler(type->makeObjectRef(object), timerId))
                           manager->addHandler(id, std::move(handler));
                   });
}

}  // namespace tov
