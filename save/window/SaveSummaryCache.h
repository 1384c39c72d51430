#pragma once
// The summaries of save files as the save window last read them, kept by
// path together with what the file system says of the file (identity, size,
// times), so turning pages reads only the files that changed. A file whose
// stamp differs, or that is gone, is read again. The newest-save scan reads
// a summary only up to its "date" item and keeps that date the same way.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/io/FileSystem.h"

namespace tov {
class ContextManager;
class ContextSummary;
}  // namespace tov

namespace pwlsys {

class SaveSummaryCache {
public:
    // The whole summary; null for a missing or unreadable file.
    std::shared_ptr<tov::ContextSummary> readSummary(tov::ContextManager& contexts, const std::u16string& path);
    // The value of the file's "date" item; 0 without one.
    std::int64_t readDate(tov::ContextManager& contexts, const std::u16string& path);
    void forget(const std::u16string& path) { entries_.erase(path); }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        lumo::io::fs::FileStamp stamp;
        bool summaryRead = false;
        std::shared_ptr<tov::ContextSummary> summary;
        std::optional<std::int64_t> date;
    };
    // The entry of the path, emptied when the file changed; null when the
    // path is not a plain file.
    Entry* entryFor(const std::u16string& path);

    std::map<std::u16string, Entry> entries_;
};

}  // namespace pwlsys
