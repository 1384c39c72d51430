/*
 * Holds actors in a map keyed by name with transparent lookup, so string views are searched
 * without building a key string. Saving writes the count and then each actor; reading inserts each
 * record in turn.
 */
#include "game/stage/ActorMap.h"

#include "platform/io/StreamReadWrite.h"

namespace tov5stage {

std::shared_ptr<Actor> ActorMap::find(std::u16string_view name) const {
    const auto it = actors_.find(name);
    return it == actors_.end() ? nullptr : it->second;
}

std::shared_ptr<Actor> ActorMap::create(std::u16string_view name) {
    auto actor = std::make_shared<Actor>(std::u16string(name));
    // The key is the actor's own name, so any existing entry of that name is replaced by the fresh
    // actor.
    actors_.insert_or_assign(actor->name, actor);
    return actor;
}

std::shared_ptr<Actor> ActorMap::findOrCreate(std::u16string_view name) {
    if (auto actor = find(name)) return actor;
    return create(name);
}

bool ActorMap::insert(std::shared_ptr<Actor> actor) {
    if (!actor) return false;
    const std::u16string key = actor->name;
    return actors_.emplace(key, std::move(actor)).second;
}

std::shared_ptr<Actor> ActorMap::findByLayerId(std::int32_t id) const {
    for (const auto& [name, actor] : actors_) {
        // An empty layerId compares unequal to every id.
        if (actor->layerId == id) return actor;
    }
    return nullptr;
}

bool ActorMap::remove(std::u16string_view name) {
    const auto it = actors_.find(name);
    if (it == actors_.end()) return false;
    actors_.erase(it);
    return true;
}

void ActorMap::write(lumo::io::OutputStream& out) const {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(actors_.size()));
    for (const auto& [name, actor] : actors_) actor->write(out);
}

void ActorMap::read(lumo::io::InputStream& in) {
    // When a saved list holds a name twice, the first record stays and the later ones are dropped.
    for (std::uint32_t n = lumo::io::readUInt32(in); n > 0; --n) insert(Actor::read(in));
}

}  // namespace tov5stage
