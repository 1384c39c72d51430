/*
 * Stacks finished pages vertically into a book and grows the book's width and height as each page
 * arrives. Every sum is taken in 64 bits and saturated to int32, so oversized margins clamp
 * instead of wrapping. Pages are only appended at the current bottom, which keeps them sorted by
 * y. findVisiblePages depends on that order for its binary searches.
 */
#include "textpres/history/layout/HistoryBook.h"

#include <algorithm>

#include "image/Rect.h"

namespace tov::msghist::layout {

using lumo::saturateToInt32;

// Example: book margins 10 and 10, page margins 8 and 8, and a line width of 520 give a width of
// 556.
HistoryBook::HistoryBook(const BookPaddings& paddings, std::int32_t lineTextWidth) : paddings_(paddings) {
    width_ = saturateToInt32(std::int64_t{paddings.pageLeft} + lineTextWidth + paddings.pageRight +
                             paddings.bookLeft + paddings.bookRight);
    // height_ always includes bookBottom, which is why addPage subtracts it again to find the next
    // page's top.
    height_ = saturateToInt32(std::int64_t{paddings.bookTop} + paddings.bookBottom);
}

std::int32_t HistoryBook::pageBoxHeight(const HistoryPage& page) const {
    return saturateToInt32(std::int64_t{page.contentHeight} + paddings_.pageTop + paddings_.pageBottom);
}

std::int32_t HistoryBook::pageBoxWidth(const HistoryPage& page) const {
    return saturateToInt32(std::int64_t{page.contentWidth} + paddings_.pageLeft + paddings_.pageRight);
}

void HistoryBook::addPage(std::unique_ptr<HistoryPage> page) {
    if (!page) return;
    if (!pages_.empty()) height_ = saturateToInt32(std::int64_t{height_} + paddings_.pageToPage);
    page->x = paddings_.bookLeft;
    // Example: with bookTop 10 and bookBottom 10, height_ starts at 20. The first page goes at y
    // 10, and a box 100 high makes height_ 120, leaving the 10-pixel bottom margin below it.
    page->y = saturateToInt32(std::int64_t{height_} - paddings_.bookBottom);
    height_ = saturateToInt32(std::int64_t{height_} + pageBoxHeight(*page));
    width_ = std::max(width_, saturateToInt32(std::int64_t{pageBoxWidth(*page)} + paddings_.bookLeft +
                                              paddings_.bookRight));
    pages_.push_back(std::move(page));
}

std::pair<std::size_t, std::size_t> HistoryBook::findVisiblePages(std::int32_t viewY, std::int32_t viewHeight) const {
    // Finds the first page whose box bottom lies below viewY. This needs the y order that addPage
    // keeps.
    const auto first = std::partition_point(pages_.begin(), pages_.end(), [&](const auto& page) {
        return std::int64_t{page->y} + pageBoxHeight(*page) <= viewY;
    });
    const std::int64_t viewEnd = std::int64_t{viewY} + viewHeight;
    // Finds the first page that starts at or below the view's end, so pages in between overlap the
    // view.
    const auto last = std::partition_point(first, pages_.end(), [&](const auto& page) { return page->y < viewEnd; });
    return {static_cast<std::size_t>(first - pages_.begin()), static_cast<std::size_t>(last - pages_.begin())};
}

}  // namespace tov::msghist::layout
