#pragma once
// The message history laid out for its window: a vertical stack of pages,
// one per message, each holding the placed glyphs of its text and ruby, the
// voices played with it, its history point and its message-group number.
// Built once per opening of the window; pages are sorted by y.

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tov::msghist::layout {

struct PageGlyph {
    enum Kind : std::int32_t { kText = 1, kRuby = 2 };
    std::int32_t kind = kText;
    char32_t code = 0;
    // Top-left of the glyph's line box from the page's content origin.
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct VoiceEntry {
    std::uint32_t resource = 0;
    // 0xFFFFFFFF: the replaying side's default class.
    std::uint32_t audioClass = 0;
};

struct HistoryPage {
    static constexpr std::int32_t kUnset = INT_MIN;

    // Text glyphs first, then ruby glyphs, each in the order they were added.
    std::vector<PageGlyph> glyphs;
    std::vector<VoiceEntry> voices;
    // The page's last history point.
    std::optional<std::uint32_t> point;
    std::int32_t contentWidth = kUnset;
    std::int32_t contentHeight = kUnset;
    std::int32_t x = kUnset;
    std::int32_t y = kUnset;
    // The message group current when the page was started, -1 outside one.
    std::int32_t group = -1;
};

// Margins in pixels, from the history box's style.
struct BookPaddings {
    std::int32_t bookLeft = 0;
    std::int32_t bookTop = 0;
    std::int32_t bookRight = 0;
    std::int32_t bookBottom = 0;
    std::int32_t pageToPage = 0;
    std::int32_t pageLeft = 0;
    std::int32_t pageTop = 0;
    std::int32_t pageRight = 0;
    std::int32_t pageBottom = 0;
};

class HistoryBook {
public:
    // Empty: as wide as one page of lineTextWidth, as high as its margins.
    HistoryBook(const BookPaddings& paddings, std::int32_t lineTextWidth);

    // Puts the finished page below the others and grows the book around it.
    void addPage(std::unique_ptr<HistoryPage> page);

    // [first, last) of the pages whose boxes meet the rows [viewY, viewY + viewHeight).
    std::pair<std::size_t, std::size_t> findVisiblePages(std::int32_t viewY, std::int32_t viewHeight) const;

    // The page's box height: content and page margins.
    std::int32_t pageBoxHeight(const HistoryPage& page) const;
    std::int32_t pageBoxWidth(const HistoryPage& page) const;

    const BookPaddings& paddings() const { return paddings_; }
    std::size_t pageCount() const { return pages_.size(); }
    const HistoryPage& page(std::size_t i) const { return *pages_[i]; }
    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

private:
    BookPaddings paddings_;
    std::vector<std::unique_ptr<HistoryPage>> pages_;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace tov::msghist::layout
