#pragma once
// The items a text layout places: characters, inline objects, tabs and indent
// markers. The layout knows no font: every item brings its own metrics, and
// the caller keeps drawing the items at the positions handed back through
// setPosition.

#include <cstdint>
#include <memory>
#include <vector>

namespace lumo::textlayout {

inline constexpr std::int32_t kCodeTab = 9;
inline constexpr std::int32_t kCodeLineFeed = 10;
inline constexpr std::int32_t kCodeIndentMarker = 31;
// An inline image or another object; its breakClass says how it breaks.
inline constexpr std::int32_t kCodeObject = -1;

struct RubyText;

class Inline {
public:
    Inline() = default;
    Inline(const Inline&) = default;
    Inline& operator=(const Inline&) = default;
    virtual ~Inline() = default;

    // x: inline start; y: block coordinate of the baseline; line: running
    // number of the visual line over the whole layout. Subclasses that move or
    // repaint themselves call this one too, so x, y and line stay current.
    virtual void setPosition(std::int32_t x, std::int32_t y, std::int32_t line);

    // Nominal full-width size; the spacing between classes is a fraction of it.
    std::int32_t em = 0;
    std::int32_t advance = 0;
    std::int32_t ascent = 0;
    std::int32_t height = 0;
    // A Unicode scalar value, or one of the kCode... values.
    std::int32_t code = 0;
    // The line-break class of an object (code kCodeObject).
    std::int32_t breakClass = 0;
    std::shared_ptr<RubyText> ruby;
    // 0 top of the line's ascent box, 1 centred in the line height, 2 on the
    // baseline, 3 bottom of the line height; any other value puts the item's
    // top on the baseline.
    std::int32_t verticalAlign = 1;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t line = 0;
};

// A token only: the RubyText that share one form a ruby group (one compound
// word whose readings are laid out together when they do not fit apart).
struct Ruby {};

// The reading of one run of base items; every base item of the run points to
// the same RubyText, and the base items of one RubyText follow each other.
struct RubyText {
    std::vector<std::shared_ptr<Inline>> chars;
    std::shared_ptr<Ruby> group;
    std::int32_t totalAdvance = 0;
};

}  // namespace lumo::textlayout
