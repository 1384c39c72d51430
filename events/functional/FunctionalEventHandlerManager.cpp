/*
 * Owns handler kinds by name and handlers by id in ordered maps, and carries the handlers through
 * one saved record. save writes the count, then for each handler its id, its kind's name and the
 * kind's body; load reads them back in the same order and asks the named kind to rebuild each
 * handler. The natives registered at the end let the scenario remove handlers by id, by inclusive
 * range or all at once.
 */
#include "events/functional/FunctionalEventHandlerManager.h"

#include <utility>

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"
#include "scenario/NativeArgs.h"

namespace tov {

namespace {

constexpr const char* kRecordTag = "FEHM";
// An id, a name's length and one byte of name (an empty name never loads).
constexpr std::uint64_t kLeastHandlerBytes = 9;

}  // namespace

void FunctionalEventHandlerManager::addType(std::shared_ptr<FunctionalEventHandlerType> type) {
    if (!type) return;
    std::string name;
    type->getName(name);
    // Assigning by name replaces a kind already registered under that name.
    types_[std::move(name)] = std::move(type);
}

FunctionalEventHandlerType* FunctionalEventHandlerManager::findType(const std::string& name) const {
    const auto at = types_.find(name);
    return at == types_.end() ? nullptr : at->second.get();
}

void FunctionalEventHandlerManager::addHandler(std::int32_t id, std::shared_ptr<FunctionalEventHandler> handler) {
    // emplace leaves the map unchanged when the id is present, so the handler added first for an
    // id stays.
    if (handler) handlers_.emplace(id, std::move(handler));
}

void FunctionalEventHandlerManager::removeHandlerById(std::int32_t id) { handlers_.erase(id); }

void FunctionalEventHandlerManager::removeHandlersInRange(std::int32_t first, std::int32_t last) {
    if (last < first) return;
    // lower_bound(first) to upper_bound(last) covers every id from first to last inclusive: with
    // ids 3, 5 and 9, the range 4..9 removes 5 and 9.
    handlers_.erase(handlers_.lower_bound(first), handlers_.upper_bound(last));
}

void FunctionalEventHandlerManager::removeAllHandlers() { handlers_.clear(); }

bool FunctionalEventHandlerManager::reset() {
    removeAllHandlers();
    return true;
}

void FunctionalEventHandlerManager::save(lumo::io::OutputStream& out) {
    writeRecordTag(out, kRecordTag);
    lumo::io::writeInt32(out, static_cast<std::int32_t>(handlers_.size()));
    for (const auto& [id, handler] : handlers_) {
        std::string name;
        handler->getTypeName(name);
        FunctionalEventHandlerType* type = findType(name);
        if (!type) {
            lumo::log::write(lumo::log::kLevelError,
                             u"The game cannot be saved: a functional event handler of the unknown kind \"%s\".",
                             name.c_str());
            // The count was already written, so the output stops partway through the record.
            throw lumo::io::IOException();
        }
        lumo::io::writeInt32(out, id);
        lumo::io::writeString(out, name);
        type->saveHandler(out, handler);
    }
}

bool FunctionalEventHandlerManager::load(lumo::io::InputStream& in) {
    if (!readRecordTag(in, kRecordTag)) return false;
    const std::uint32_t count = readRecordCount(in, kLeastHandlerBytes);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::int32_t id = lumo::io::readInt32(in);
        const std::string name = lumo::io::readString(in, kMaxTypeNameBytes);
        FunctionalEventHandlerType* type = name.empty() ? nullptr : findType(name);
        // An empty or unknown kind name ends the load with false; handlers added before it stay in
        // the map.
        if (!type) return false;
        std::shared_ptr<FunctionalEventHandler> handler;
        type->loadHandler(handler, in);
        // A LayerKey kind, for one, gives null for a handler saved live whose layer is now gone or
        // takes no input.
        if (!handler) return false;
        addHandler(id, std::move(handler));
    }
    return true;
}

void initFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                         std::shared_ptr<FunctionalEventHandlerManager> manager) {
    using Context = ystvm::ExecutionContext;
    // The natives outlive the game's services: they hold the manager weakly.
    const std::weak_ptr<FunctionalEventHandlerManager> weak = manager;
    registerNative(natives, "{13D3B977-734A-449F-AE1A-3C74131BD9B8}", [weak](Context& c) {
        const std::int32_t id = NativeArgs(c, 1, false).intAt(0);
        // The id is read first; once the manager is gone, the call does nothing.
        if (const auto manager = weak.lock()) manager->removeHandlerById(id);
    });
    registerNative(natives, "{2A8801AB-65B7-49C2-BABD-57234DBF2F3D}", [weak](Context& c) {
        const NativeArgs args(c, 2, false);
        const std::int32_t first = args.intAt(0);
        const std::int32_t last = args.intAt(1);
        if (const auto manager = weak.lock()) manager->removeHandlersInRange(first, last);
    });
    registerNative(natives, "{62E8C30A-149E-41B7-941C-EF29464047B8}", [weak](Context& c) {
        NativeArgs(c, 0, false);
        if (const auto manager = weak.lock()) manager->removeAllHandlers();
    });
}

}  // namespace tov
