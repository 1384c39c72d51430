#pragma once
// The process-wide store of glyph records and their coverage images, shared
// by every Font. Bounded by an entry count and a pixel area and trimmed from
// the least recently used end; records a Font holds selected are never
// removed, so the limits may stay exceeded while they are pinned. Main thread
// only, like every Font.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

#include "image/ImageBS.h"
#include "image/text/FontDesc.h"

namespace lumo::image {

struct GlyphInfo {
    std::int32_t references = 0;
    bool vertical = false;
    std::int32_t advanceX = 0;
    std::int32_t advanceY = 0;
    // Ink box including the blur margins, from the pen, y downward.
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    bool rendered = false;
    std::shared_ptr<const ImageBS> image;
};

struct GlyphKey {
    FontDesc desc;
    std::int32_t character = 0;

    friend bool operator==(const GlyphKey&, const GlyphKey&) = default;
};

// 32-bit FNV-1a over the face's UTF-16 units (low byte first); then each
// number in turn folded in as hash = hash * prime ^ FNV-1a of its four bytes.
std::uint32_t hashGlyphKey(const FontDesc& desc, std::int32_t character);
inline std::uint32_t hashGlyphKey(const GlyphKey& key) { return hashGlyphKey(key.desc, key.character); }

class GlyphCache {
public:
    static constexpr std::size_t kMaxEntries = 2000;
    static constexpr std::int64_t kMaxArea = 1048576;

    GlyphCache() = default;
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;
    ~GlyphCache() { clear(); }

    // The one every Font uses unless it is given another; it lives until the
    // process ends, so a Font may be destroyed at any point of the exit.
    static GlyphCache& instance();

    // The record, moved to the most recently used end; null when absent.
    GlyphInfo* find(const GlyphKey& key) { return find(key.desc, key.character); }
    // The same without building a key (no copy of the face).
    GlyphInfo* find(const FontDesc& desc, std::int32_t character);
    // Adds a copy of info (sharing its image) at the most recently used end
    // unless the key is present, trims when a limit is exceeded, and returns
    // the record stored for the key. Records stay at one address while held.
    GlyphInfo* insert(const GlyphKey& key, const GlyphInfo& info);
    // Frees every record; no Font may hold one.
    void clear();

    std::size_t size() const { return entries_.size(); }
    std::int64_t area() const { return area_; }
    bool contains(const GlyphKey& key) const { return map_.find(key) != map_.end(); }

private:
    struct KeyRef {
        const FontDesc& desc;
        std::int32_t character;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(const GlyphKey& key) const { return hashGlyphKey(key); }
        std::size_t operator()(const KeyRef& key) const { return hashGlyphKey(key.desc, key.character); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const GlyphKey& a, const GlyphKey& b) const { return a == b; }
        bool operator()(const KeyRef& a, const GlyphKey& b) const {
            return a.character == b.character && a.desc == b.desc;
        }
        bool operator()(const GlyphKey& a, const KeyRef& b) const { return (*this)(b, a); }
    };
    struct Entry {
        GlyphKey key;
        GlyphInfo info;
    };
    using List = std::list<Entry>;

    void trim();

    List entries_;  // front: most recently used
    std::unordered_map<GlyphKey, List::iterator, KeyHash, KeyEqual> map_;
    std::int64_t area_ = 0;
};

}  // namespace lumo::image
