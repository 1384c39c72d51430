#pragma once
// The functional event handlers of a game by id, and their kinds by name.
// Each handler acts on its own when its source calls it; the manager only
// owns them and carries them through saving and loading.
//
// Saved record "FEHM": the handler count, then per handler in ascending id
// order its id, its kind's name and the kind's body. Loaded after the
// timers ("TIMM"), which "Timer" handlers look up.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "events/functional/FunctionalEventHandler.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class FunctionalEventHandlerManager final : public ContextHolder {
public:
    // The longest kind name a saved record may hold.
    static constexpr std::uint32_t kMaxTypeNameBytes = 200;

    FunctionalEventHandlerManager() = default;
    FunctionalEventHandlerManager(const FunctionalEventHandlerManager&) = delete;
    FunctionalEventHandlerManager& operator=(const FunctionalEventHandlerManager&) = delete;

    // Replaces a kind of the same name; null does nothing.
    void addType(std::shared_ptr<FunctionalEventHandlerType> type);
    FunctionalEventHandlerType* findType(const std::string& name) const;
    // An id in use keeps its handler; null does nothing.
    void addHandler(std::int32_t id, std::shared_ptr<FunctionalEventHandler> handler);
    void removeHandlerById(std::int32_t id);
    // first..last inclusive; nothing when last < first.
    void removeHandlersInRange(std::int32_t first, std::int32_t last);
    void removeAllHandlers();

    const std::map<std::int32_t, std::shared_ptr<FunctionalEventHandler>>& handlers() const { return handlers_; }

    // ---- ContextHolder ----
    // Removes every handler; the kinds stay.
    bool reset() override;
    // A handler whose kind is not registered could never load again: the
    // save fails (logged) with lumo::io::IOException.
    void save(lumo::io::OutputStream& out) override;
    // False for a foreign tag, an unregistered kind or a handler its kind
    // cannot make again; short data, a name longer than 200 bytes or a count
    // the bytes left cannot hold throw lumo::io::IOFormatException.
    bool load(lumo::io::InputStream& in) override;

private:
    std::map<std::string, std::shared_ptr<FunctionalEventHandlerType>> types_;
    std::map<std::int32_t, std::shared_ptr<FunctionalEventHandler>> handlers_;
};

// The natives removeHandler (id), removeHandlersInRange (first, last) and
// removeAllHandlers, none with a result.
void initFunctionalEventHandlerFunctions(NativeFunctionManager& natives,
                                         std::shared_ptr<FunctionalEventHandlerManager> manager);

}  // namespace tov
