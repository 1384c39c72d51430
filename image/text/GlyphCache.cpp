#include "image/text/GlyphCache.h"

namespace lumo::image {
namespace {

constexpr std::uint32_t kFnvOffsetBasis = 2166136261u;
constexpr std::uint32_t kFnvPrime = 16777619u;

std::uint32_t fnvByte(std::uint32_t hash, std::uint8_t byte) { return (hash ^ byte) * kFnvPrime; }

std::uint32_t fnvWord(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    std::uint32_t hash = kFnvOffsetBasis;
    for (int shift = 0; shift < 32; shift += 8) hash = fnvByte(hash, static_cast<std::uint8_t>(v >> shift));
    return hash;
}

std::int64_t areaOf(const GlyphInfo& info) { return std::int64_t{info.width} * info.height; }

}  // namespace

std::uint32_t hashGlyphKey(const FontDesc& d, std::int32_t character) {
    std::uint32_t hash = kFnvOffsetBasis;
    for (char16_t unit : d.face) {
        hash = fnvByte(hash, static_cast<std::uint8_t>(unit & 0xFF));
        hash = fnvByte(hash, static_cast<std::uint8_t>(unit >> 8));
    }
    for (std::int32_t value : {d.width, d.size, d.weight, d.flags, d.blurX, d.blurY, d.blurDivisor, character})
        hash = (hash * kFnvPrime) ^ fnvWord(value);
    return hash;
}

GlyphCache& GlyphCache::instance() {
    // Never destroyed: fonts held by objects of static duration made before
    // it (the style sheet's text renderers) let their glyphs go at exit,
    // after a cache of static duration would be gone.
    static GlyphCache* const cache = new GlyphCache;
    return *cache;
}

GlyphInfo* GlyphCache::find(const FontDesc& desc, std::int32_t character) {
    const auto it = map_.find(KeyRef{desc, character});
    if (it == map_.end()) return nullptr;
    entries_.splice(entries_.begin(), entries_, it->second);
    return &it->second->info;
}

GlyphInfo* GlyphCache::insert(const GlyphKey& key, const GlyphInfo& info) {
    auto it = map_.find(key);
    if (it == map_.end()) {
        entries_.push_front(Entry{key, info});
        it = map_.emplace(key, entries_.begin()).first;
        area_ += areaOf(info);
    } else {
        // Touched, so that the trim below cannot free the record returned.
        entries_.splice(entries_.begin(), entries_, it->second);
    }
    if (entries_.size() > kMaxEntries || area_ > kMaxArea) trim();
    return &it->second->info;
}

void GlyphCache::trim() {
    if (entries_.empty()) return;
    // The head is never examined: it is the record just inserted or touched.
    auto it = std::prev(entries_.end());
    while (it != entries_.begin() && (entries_.size() > kMaxEntries || area_ > kMaxArea)) {
        auto victim = it--;
        if (victim->info.references != 0) continue;
        area_ -= areaOf(victim->info);
        map_.erase(victim->key);
        entries_.erase(victim);
    }
}

void GlyphCache::clear() {
    map_.clear();
    entries_.clear();
    area_ = 0;
}

}  // namespace lumo::image
