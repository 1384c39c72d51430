#pragma once
// The actors of the current game by name, in code-unit order of the names.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/stage/Actor.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov5stage {

class ActorMap {
public:
    using Map = std::map<std::u16string, std::shared_ptr<Actor>, std::less<>>;

    // Null when there is no actor of that name.
    std::shared_ptr<Actor> find(std::u16string_view name) const;
    // A new actor with the defaults, in place of any actor of that name.
    std::shared_ptr<Actor> create(std::u16string_view name);
    std::shared_ptr<Actor> findOrCreate(std::u16string_view name);
    // Under the actor's name unless that name is taken (the present actor
    // stays); whether it was inserted. Null is not inserted.
    bool insert(std::shared_ptr<Actor> actor);
    // The first actor in name order whose layer id is set and equal to id.
    std::shared_ptr<Actor> findByLayerId(std::int32_t id) const;
    // Whether there was an actor of that name.
    bool remove(std::u16string_view name);
    void clear() { actors_.clear(); }

    std::size_t size() const { return actors_.size(); }
    bool empty() const { return actors_.empty(); }
    Map::const_iterator begin() const { return actors_.begin(); }
    Map::const_iterator end() const { return actors_.end(); }

    // The saved list: a u32 count, then the actors' records in name order.
    void write(lumo::io::OutputStream& out) const;
    // Inserts the actors of a saved list, one by one; a short or malformed
    // list throws lumo::io::IOFormatException, keeping the actors read so far.
    void read(lumo::io::InputStream& in);

private:
    Map actors_;
};

}  // namespace tov5stage
