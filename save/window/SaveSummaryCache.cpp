/*
 * Keeps per path a file stamp, a flag saying whether the full summary was read, the summary, and
 * the date. entryFor drops the entry of a missing file and resets the entry of a changed one.
 * readSummary reads the whole file once per stamp and also fills in the date. readDate asks the
 * manager for the "date" item alone and caches that.
 */
#include "save/window/SaveSummaryCache.h"

#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "engine/context/ContextSummaryItems.h"

namespace pwlsys {
namespace {

std::int64_t dateOf(const tov::ContextSummary* summary) {
    // A null summary or one without a date item gives 0.
    const auto date = summary ? summary->findDate("date") : nullptr;
    return date ? date->getValue().seconds : 0;
}

}  // namespace

SaveSummaryCache::Entry* SaveSummaryCache::entryFor(const std::u16string& path) {
    const std::optional<lumo::io::fs::FileStamp> stamp = lumo::io::fs::fileStamp(path);
    if (!stamp) {
        // A file without a stamp loses its entry, and callers read it uncached.
        entries_.erase(path);
        return nullptr;
    }
    Entry& entry = entries_[path];
    // A changed stamp clears both the summary and the date, so both are read again.
    if (!(entry.stamp == *stamp)) {
        entry = Entry{};
        entry.stamp = *stamp;
    }
    return &entry;
}

std::shared_ptr<tov::ContextSummary> SaveSummaryCache::readSummary(tov::ContextManager& contexts,
                                                                   const std::u16string& path) {
    if (path.empty()) return nullptr;
    Entry* entry = entryFor(path);
    if (!entry) return contexts.readFileSummary(path, nullptr);
    if (!entry->summaryRead) {
        entry->summary = contexts.readFileSummary(path, nullptr);
        entry->summaryRead = true;
        // A full read also records the date, so a later readDate needs no read.
        entry->date = dateOf(entry->summary.get());
    }
    return entry->summary;
}

std::int64_t SaveSummaryCache::readDate(tov::ContextManager& contexts, const std::u16string& path) {
    if (path.empty()) return 0;
    Entry* entry = entryFor(path);
    // A date of 0 is cached too, since the optional holds a value.
    if (entry && entry->date) return *entry->date;
    std::vector<std::string> wanted{"date"};
    // Only the date is read here; summaryRead stays false, so readSummary still does a full read
    // later.
    const std::int64_t date = dateOf(contexts.readFileSummary(path, &wanted).get());
    if (entry) entry->date = date;
    return date;
}

}  // namespace pwlsys
