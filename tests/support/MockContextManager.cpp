/*
 * Runs reset, save and load over the holders registered for one context, in registration order,
 * with a single stream per call.
 */
#include "tests/support/MockContextManager.h"

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"

namespace velmarin::test {

bool MockContextManager::reset(Context context) {
    bool all = true;
    // The holder is called before && so that one failure does not skip the holders after it.
    for (tov::ContextHolder* holder : list(context)) all = holder->reset() && all;
    return all;
}

bool MockContextManager::save(Context context, std::vector<std::uint8_t>& body) {
    body.clear();
    lumo::io::ByteArrayOutputStream out;
    try {
        for (tov::ContextHolder* holder : list(context)) holder->save(out);
    } catch (const lumo::io::IOException&) {
        return false;
    }
    // The holders' records follow each other with no separator; after a throw, nothing written so
    // far reaches body.
    body.assign(out.data(), out.data() + out.size());
    return true;
}

bool MockContextManager::load(Context context, const std::vector<std::uint8_t>& body) {
    const bool loaded = loadList(list(context), body);
    if (!loaded && context == Context::System) reset(context);
    return loaded;
}

bool MockContextManager::loadList(std::vector<tov::ContextHolder*>& holders, const std::vector<std::uint8_t>& body) {
    // Resetting first leaves the holders after a failed one at their reset state, and afterLoad
    // runs only when every load succeeded.
    for (tov::ContextHolder* holder : holders) holder->reset();
    lumo::io::MemoryInputStream in(body.data(), body.data() + body.size());
    try {
        for (tov::ContextHolder* holder : holders) {
            if (!holder->load(in)) return false;
        }
    } catch (const lumo::io::IOException&) {
        return false;
    }
    bool all = true;
    for (tov::ContextHolder* holder : holders) all = holder->afterLoad() && all;
    return all;
}

}  // namespace velmarin::test
