#pragma once
// The registry of one model file while it loads: it reads chunks and makes
// their objects, and finds the objects read so far by id.

#include <cstdint>
#include <map>
#include <memory>

#include "platform/io/InputStream.h"
#include "render3d/model/M3MObject.h"

namespace lumo::gl::m3m {

class M3MObjectManager {
public:
    virtual ~M3MObjectManager() = default;

    // Reads one whole chunk with its children. A chunk of a tag without an
    // object is skipped and gives an empty pointer.
    virtual std::shared_ptr<M3MObject> loadObject(io::InputStream& stream) = 0;
    // The object registered under id, or an empty pointer.
    virtual std::shared_ptr<M3MObject> findObject(std::uint32_t id) const = 0;
};

class M3MObjectManagerConcrete : public M3MObjectManager {
public:
    // Known chunks nest at most this deep; deeper ones are malformed, so a
    // hostile file cannot exhaust the stack.
    static constexpr int kMaxNesting = 64;

    // An object is registered once it has loaded completely; an id registered
    // already keeps its first object.
    std::shared_ptr<M3MObject> loadObject(io::InputStream& stream) override;
    std::shared_ptr<M3MObject> findObject(std::uint32_t id) const override;

private:
    std::map<std::uint32_t, std::shared_ptr<M3MObject>> objects_;
    int depth_ = 0;
};

}  // namespace lumo::gl::m3m
