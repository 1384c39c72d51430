/*
 * Saves, loads and rewinds the game by running the game holders, in registration order, over byte
 * blocks, and reads and writes game-context files around those blocks. A capture serializes every
 * game holder into a new block. A restore resets them all, then loads them back from a block. The
 * history is a sequence of such blocks, the newest numbered historyPosition_. Saving writes the
 * newest history entry or a fresh capture, with a summary built from the summarizers, through a
 * replacing file stream that takes effect only on commit. Reads fill whichever GameContextOutputs
 * fields are set, so one reader serves both full loads and summary lookups.
 */
#include "engine/context/ContextManager.h"

#include <algorithm>
#include <exception>

#include "engine/context/ContextSummaryItems.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/BufferedOutputStream.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/log/Log.h"

namespace tov {

ContextManager::ContextManager() = default;
ContextManager::~ContextManager() = default;

GameContextFormat ContextManager::format() {
    GameContextFormat f;
    f.title = fileTitle_;
    f.versionCode = versionCode_;
    // Only the low byte of key_ is used: a key of 0x1234 gives keyByte 0x34. header is null when
    // no provider was set.
    f.keyByte = static_cast<std::uint8_t>(key_ & 0xFF);
    f.saveHistory = saveHistoryInFile_;
    f.header = fileHeader_.get();
    f.manager = this;
    return f;
}

bool ContextManager::resetGame() {
    history_.clear();
    historyPosition_ = 0;
    // The history is already empty here, so a failed reset leaves no stale entry to rewind to.
    if (!resetHolders(gameHolders_)) return false;
    // The position went from 0 to 1, so the reset state is entry number 1.
    return recordHistoryPoint();
}

bool ContextManager::loadGame(const std::u16string& path) { return loadGameFile(path) == GameLoad::kLoaded; }

ContextManager::GameLoad ContextManager::loadGameFile(const std::u16string& path) {
    ContextBlock body;
    std::int32_t position = 0;
    ContextHistory history;
    GameContextOutputs outputs;
    outputs.body = &body;
    outputs.position = &position;
    outputs.history = &history;
    // Everything is read into locals first, so a refused file leaves the history and the holders
    // untouched.
    if (!readGameContextFile(path, outputs)) return GameLoad::kRefused;
    history_.clear();
    historyPosition_ = 0;
    if (!restoreGameContext(body)) return GameLoad::kBroken;
    // The file's position and history are adopted only after the restore has succeeded.
    historyPosition_ = static_cast<std::uint32_t>(position);
    history_ = std::move(history);
    // A file without history still gets one entry, the loaded state, numbered one past the file's
    // position, so saveGame finds a latest entry.
    if (history_.empty() && !recordHistoryPoint()) return GameLoad::kBroken;
    return GameLoad::kLoaded;
}

bool ContextManager::saveGame(const std::u16string& path) {
    // With an empty history there is no latest entry, so nothing is written.
    const ContextBlock latest = latestHistoryEntry();
    return latest && saveBlock(path, latest);
}

bool ContextManager::recordHistoryPoint() { return pushHistory(captureGameContext()); }

std::shared_ptr<ContextSummary> ContextManager::readSlotSummary(std::int32_t slot,
                                                                std::vector<std::string>* wantedKeys) {
    return readFileSummary(makeSlotFilePath(slot), wantedKeys);
}

std::shared_ptr<ContextSummary> ContextManager::readFileSummary(const std::u16string& path,
                                                                std::vector<std::string>* wantedKeys) {
    auto summary = std::make_shared<ContextSummary>();
    GameContextOutputs outputs;
    outputs.summary = summary.get();
    outputs.wantedKeys = wantedKeys;
    // The summary starts empty and is filled by the reader; it is handed back only when the read
    // reports success.
    return readGameContextFile(path, outputs) ? summary : nullptr;
}

bool ContextManager::saveCurrentGame(const std::u16string& path) { return saveBlock(path, captureGameContext()); }

bool ContextManager::saveBlock(const std::u16string& path, const ContextBlock& block) {
    // A null block, as from a failed capture, fails before the file is touched.
    if (!block) return false;
    try {
        const ContextSummary summary = makeSummary();
        return writeGameContextFile(path, summary, block, getHistoryPosition(), history_);
    } catch (const lumo::io::IOException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

// A game's state changes little from one capture to the next: the last one's
// size spares the new block its growing copies.
ContextBlock ContextManager::captureGameContext() {
    const ContextBlock latest = latestHistoryEntry();
    // A latest entry of 40000 bytes reserves 40000 for the new block; with no history nothing is
    // reserved.
    return saveHolders(gameHolders_, latest ? latest->size() : 0);
}

bool ContextManager::restoreGameContext(const ContextBlock& block) {
    // A block hasBytes turns away fails before any holder is reset, leaving the game as it was.
    if (!hasBytes(block)) return false;
    if (!resetHolders(gameHolders_)) return false;
    lumo::io::MemoryInputStream in(block->data(), block->data() + block->size());
    // The holders read the block back in the same order saveHolders wrote it.
    return loadHolders(gameHolders_, in);
}

// A holder's failure of any kind (a stream error, memory exhausted, a
// library's exception) ends the operation with false; none reaches the
// caller, who only learns that the save or load failed.
bool ContextManager::resetHolders(const std::vector<ContextHolder*>& holders) {
    bool all = true;
    // Every holder is reset even after one fails, so one failure does not leave the later holders
    // with old state.
    for (ContextHolder* holder : holders) {
        try {
            if (!holder->reset()) all = false;
        } catch (const lumo::io::IOException&) {
            all = false;
        } catch (const std::exception&) {
            all = false;
        }
    }
    return all;
}

ContextBlock ContextManager::saveHolders(const std::vector<ContextHolder*>& holders, std::size_t expectedSize) {
    try {
        auto block = std::make_shared<lumo::io::ByteArrayOutputStream>();
        block->reserve(expectedSize);
        // If a holder throws, the partly written block is dropped: the caller gets null, never a
        // truncated capture.
        for (ContextHolder* holder : holders) holder->save(*block);
        return block;
    } catch (const lumo::io::IOException&) {
        return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

bool ContextManager::loadHolders(const std::vector<ContextHolder*>& holders, lumo::io::InputStream& in) {
    try {
        // load runs for every holder before any afterLoad, so afterLoad can rely on all holders'
        // data; the first failure stops with the rest unloaded.
        for (ContextHolder* holder : holders)
            if (!holder->load(in)) return false;
        for (ContextHolder* holder : holders)
            if (!holder->afterLoad()) return false;
        return true;
    } catch (const lumo::io::IOException&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

ContextSummary ContextManager::makeSummary() {
    ContextSummary summary;
    for (ContextSummarizer* summarizer : summarizers_) {
        // A null item adds nothing; each item is stored under its summarizer's name, the key that
        // readers look up.
        if (auto item = summarizer->summarize()) summary.append(summarizer->getName(), std::move(item));
    }
    return summary;
}

ContextSummarizer* ContextManager::findSummarizer(std::string_view key) const {
    // The first summarizer with the name is returned; registration rejects only a repeated
    // pointer, not a repeated name.
    for (ContextSummarizer* summarizer : summarizers_)
        if (summarizer->getName() == key) return summarizer;
    return nullptr;
}

std::shared_ptr<ContextSummaryItem> ContextManager::readSummaryItem(const std::u16string& path, const std::string& key,
                                                                    std::shared_ptr<ContextSummaryItem> fallback) {
    std::vector<std::string> wanted{key};
    const auto summary = readFileSummary(path, &wanted);
    // A file that cannot be read, or that lacks the item, yields fallback.
    if (!summary) return fallback;
    auto item = summary->find(key);
    return item ? item : fallback;
}

void ContextManager::addGameHolder(ContextHolder* holder) {
    // A null holder or a second registration of the same one is ignored, so each holder is saved
    // and loaded once.
    if (holder && std::find(gameHolders_.begin(), gameHolders_.end(), holder) == gameHolders_.end())
        gameHolders_.push_back(holder);
}

void ContextManager::addSystemHolder(ContextHolder* holder) {
    if (holder && std::find(systemHolders_.begin(), systemHolders_.end(), holder) == systemHolders_.end())
        systemHolders_.push_back(holder);
}

void ContextManager::addSummarizer(ContextSummarizer* summarizer) {
    if (summarizer && std::find(summarizers_.begin(), summarizers_.end(), summarizer) == summarizers_.end())
        summarizers_.push_back(summarizer);
}

bool ContextManager::pushHistory(ContextBlock block) {
    if (!block) return false;
    history_.push_back(std::move(block));
    // The position counts every push, including entries later trimmed, so a number stays tied to
    // its entry.
    ++historyPosition_;
    while (static_cast<std::int64_t>(history_.size()) > historyLimit_ && !history_.empty()) history_.pop_front();
    if (!largeHistoryLogged_) {
        // Each entry is a whole copy of the game: a large limit over a large
        // game costs memory the player may not expect.
        std::uint64_t bytes = 0;
        for (const ContextBlock& entry : history_) bytes += entry ? entry->size() : 0;
        if (bytes > kLargeHistoryBytes) {
            largeHistoryLogged_ = true;
            // Bytes are logged in MiB (bytes >> 20), capped at INT32_MAX: 70 MiB over 35 entries
            // logs 70 and 35.
            lumo::log::write(lumo::log::kLevelInformation, lumo::i18n::translate(kLargeHistoryMessage),
                             static_cast<std::int32_t>(std::min<std::uint64_t>(bytes >> 20, INT32_MAX)),
                             static_cast<std::int32_t>(history_.size()));
        }
    }
    return true;
}

bool ContextManager::rewind() {
    // Each pass drops the newest entry and tries the one beneath it; an entry that fails to
    // restore is dropped in turn, and one entry always remains.
    while (history_.size() >= 2) {
        history_.pop_back();
        --historyPosition_;
        if (restoreGameContext(history_.back())) return true;
    }
    return false;
}

std::uint32_t ContextManager::stepsBackTo(std::int32_t number) const {
    // Unsigned subtraction stays right across wrap-around: position 0x80000001 minus number
    // 0x7FFFFFFF gives 2.
    return historyPosition_ - static_cast<std::uint32_t>(number);
}

// A number ahead of the position wraps to a huge count and is never held.
bool ContextManager::isHistoryPositionHeld(std::int32_t number) const { return stepsBackTo(number) < history_.size(); }

bool ContextManager::restoreHistoryPosition(std::int32_t number) {
    if (!isHistoryPositionHeld(number)) return false;
    // With 5 entries at position 12, number 10 lies 2 back, at index 5 - 1 - 2 = 2.
    const std::size_t index = history_.size() - 1 - stepsBackTo(number);
    const ContextBlock entry = history_[index];
    if (!entry) return false;
    // The later entries go before the restore, so a failed restore cannot be undone; the target
    // stays as the newest entry.
    history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(index) + 1, history_.end());
    historyPosition_ = static_cast<std::uint32_t>(number);
    return restoreGameContext(entry);
}

bool ContextManager::writeGameContextFile(const std::u16string& path, const ContextSummary& summary,
                                          const ContextBlock& block, std::int32_t position,
                                          const ContextHistory& history) {
    // A pipe or a device at the path would be written in place, and opening
    // a pipe for writing waits for a reader: only files are saves.
    if (!lumo::io::fs::isRegularFile(path) && lumo::io::fs::exists(path)) return false;
    lumo::io::ReplacingFileOutputStream file(path);
    if (!file.isOpen()) return false;
    bool written;
    {
        // The buffered stream lives in its own scope and is ended before commit is called on the
        // file beneath it.
        lumo::io::BufferedOutputStream out(file);
        written = writeGameContext(out, format(), summary, block, position, history);
    }
    // Without commit the new content goes with the stream: a failed save
    // leaves the old file as it was.
    return written && file.commit();
}

bool ContextManager::readGameContextFile(const std::u16string& path, const GameContextOutputs& outputs) {
    try {
        lumo::io::FileInputStream file(path);
        if (!file.isOpen()) return false;
        const std::int64_t size = file.size();
        // A negative size counts as failure; otherwise the size goes to the reader as the bytes
        // available.
        if (size < 0) return false;
        return readGameContext(file, static_cast<std::uint64_t>(size), format(), outputs);
    } catch (const lumo::io::IOException&) {
        return false;
    }
}

}  // namespace tov
