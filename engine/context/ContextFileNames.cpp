// The save files' names and the choice among the rotating quick saves.

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryItems.h"
#include "platform/util/IntToWString.h"

namespace tov {
namespace {

constexpr char kDateKey[] = "date";

}  // namespace

std::u16string ContextManager::makeContextFilePath(std::u16string_view name) const {
    // A bare name would be taken in the working folder.
    if (contextDirectory_.empty()) return {};
    // No separator is added, since the folder is kept ending with "/".
    return contextDirectory_ + std::u16string(name);
}

std::u16string ContextManager::makeSlotFilePath(std::int32_t slot) const {
    // The slot is padded with '0' to width 3, so slot 7 gives slot007 plus the extension.
    return makeContextFilePath(slotPrefix_ + lumo::util::intToWString(slot, 3, u'0') + extension_);
}

std::u16string ContextManager::makeNumberedFileName(std::u16string_view prefix, std::int32_t count, std::int32_t index,
                                                    std::u16string_view extension) {
    std::u16string name(prefix);
    // A lone file keeps the bare prefix: count 1 and index 0 give quick.sdt, while count 10 and
    // index 0 give quick0.sdt.
    if (!(count <= 1 && index == 0)) name += lumo::util::intToWString(index, 0, u' ');
    name += extension;
    return name;
}

std::u16string ContextManager::makeNumberedFilePath(std::u16string_view prefix, std::int32_t count,
                                                    std::int32_t index, std::u16string_view extension) const {
    return makeContextFilePath(makeNumberedFileName(prefix, count, index, extension));
}

std::u16string ContextManager::makeQuickSaveFilePath(std::int32_t index) const {
    return makeNumberedFilePath(quickPrefix_, quickCount_, index, extension_);
}

std::u16string ContextManager::chooseQuickSaveFilePath(std::u16string_view prefix, std::int32_t count,
                                                       std::u16string_view extension) {
    // With a count of 0 or 1 there is nothing to rotate, so no dates are read.
    if (count <= 1) return makeNumberedFilePath(prefix, count, 0, extension);
    std::int32_t oldest = 0;
    std::int64_t oldestDate = 0;
    for (std::int32_t index = 0; index < count; ++index) {
        const std::u16string path = makeNumberedFilePath(prefix, count, index, extension);
        // Only the date item is requested; an unreadable or foreign file, or a date of another
        // item type, gives null through the null fallback.
        const auto date = std::dynamic_pointer_cast<ContextSummaryDate>(readSummaryItem(path, kDateKey, nullptr));
        // The first file without a date is taken at once, and later files are not read.
        if (!date) return path;
        const std::int64_t seconds = date->getValue().seconds;
        // A date of exactly 0 stands for "nothing chosen yet".
        if (oldestDate == 0 || seconds < oldestDate) {
            // For dates 300, 100, 100 the first 100 replaces 300 and the second is not smaller, so
            // index 1 is chosen.
            oldest = index;
            oldestDate = seconds;
        }
    }
    return makeNumberedFilePath(prefix, count, oldest, extension);
}

std::u16string ContextManager::nextQuickSaveFilePath() {
    return chooseQuickSaveFilePath(quickPrefix_, quickCount_, extension_);
}

std::vector<ContextManager::QuickSave> ContextManager::listQuickSaves() {
    std::vector<QuickSave> saves;
    std::vector<std::int64_t> dates;
    for (std::int32_t index = 0; index < quickCount_; ++index) {
        std::u16string path = makeQuickSaveFilePath(index);
        auto summary = readFileSummary(path, nullptr);
        // Missing, unreadable or undated files are left out of the list silently.
        if (!summary) continue;
        const auto date = summary->findAs<ContextSummaryDate>(kDateKey);
        if (!date) continue;
        const std::int64_t seconds = date->getValue().seconds;
        // Before the first entry that is not newer: equal dates put the higher index first.
        std::size_t at = 0;
        while (at < dates.size() && dates[at] > seconds) ++at;
        // dates runs parallel to saves so that the insertion point can be found; index 0 at 100,
        // then index 1 at 100, stops at 0 and puts index 1 first.
        dates.insert(dates.begin() + static_cast<std::ptrdiff_t>(at), seconds);
        saves.insert(saves.begin() + static_cast<std::ptrdiff_t>(at), QuickSave{std::move(path), std::move(summary)});
    }
    return saves;
}

}  // namespace tov
