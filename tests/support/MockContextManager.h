#pragma once
// The context manager's driving of its holders, for tests of the holders:
// one list per context, in registration order. reset calls every holder;
// save appends every holder's record to one body and fails as a whole on
// lumo::io::IOException; load resets every holder, loads each in turn up to
// the first failure, then runs every afterLoad. A failed system load resets
// the system holders again.

#include <cstdint>
#include <vector>

#include "scenario/exec/ContextHolder.h"

namespace velmarin::test {

class MockContextManager {
public:
    enum class Context { Game, System };

    void addHolder(Context context, tov::ContextHolder* holder) { list(context).push_back(holder); }

    bool reset(Context context);
    // False, and `body` left empty, when a holder threw.
    bool save(Context context, std::vector<std::uint8_t>& body);
    bool load(Context context, const std::vector<std::uint8_t>& body);

private:
    std::vector<tov::ContextHolder*>& list(Context context) {
        return context == Context::Game ? game_ : system_;
    }
    bool loadList(std::vector<tov::ContextHolder*>& holders, const std::vector<std::uint8_t>& body);

    std::vector<tov::ContextHolder*> game_;
    std::vector<tov::ContextHolder*> system_;
};

}  // namespace velmarin::test
