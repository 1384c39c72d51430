#pragma once
// The one object through which the game state is saved, loaded, captured for
// rewinding and summarised for the save screens. It drives two ordered lists
// of holders (one game; the persistent system data) through reset, save, load
// and afterLoad in registration order, so the registration order is part of
// the file format. It keeps the rewind history of captured states, the
// summarizers, an optional file header, and the names of the save files.
//
// Every operation reports failure as false or null: stream errors, and any
// exception a holder throws, stay inside. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/context/ContextFileHeaderProvider.h"
#include "engine/context/ContextSummarizer.h"
#include "engine/context/ContextSummary.h"
#include "engine/context/GameContextFile.h"
#include "platform/i18n/MessageId.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

inline constexpr const char* kLargeHistoryMessage =
    lumo::i18n::messageId("The rewind history holds %d MiB in %d entries.");

class ContextManager {
public:
    // A place the persistent data may be read from. folder ends with "/".
    struct SystemContextSource {
        std::u16string folder;
        std::u16string title;
        std::int32_t versionCode = 0;
    };
    // What reading the persistent data came to.
    enum SystemContextResult : std::int32_t {
        kSystemContextLoaded = 0,
        kSystemContextMissing = 1,      // no file, or the path names a folder
        kSystemContextUnopenable = 2,   // the file exists but cannot be opened
        kSystemContextForeign = 3,      // the title differs
        kSystemContextNewer = 4,        // the version code is above the accepted one
        kSystemContextDamaged = 5,      // cut short or refused; the holders are reset
        kSystemContextResetRefused = 6  // a holder refused to reset
    };

    ContextManager();
    virtual ~ContextManager();
    ContextManager(const ContextManager&) = delete;
    ContextManager& operator=(const ContextManager&) = delete;

    // What loading a game file came to.
    enum class GameLoad {
        kLoaded,
        kRefused,  // the file was not taken: nothing changed
        kBroken    // the restore failed part way: the holders wait for resetGame
    };

    // A new game: the history emptied, every game holder reset, and the reset
    // state recorded as entry 1.
    virtual bool resetGame();
    // Replaces the game with the file's; a read failure changes nothing, a
    // restore failure leaves the holders for resetGame.
    virtual bool loadGame(const std::u16string& path);
    // loadGame, telling a file refused from a restore that failed.
    GameLoad loadGameFile(const std::u16string& path);
    // The state at the last history point, with a summary of now.
    virtual bool saveGame(const std::u16string& path);
    virtual bool recordHistoryPoint();
    virtual std::shared_ptr<ContextSummary> readSlotSummary(std::int32_t slot, std::vector<std::string>* wantedKeys);
    // Null for a missing, foreign, newer or damaged file. wantedKeys: null for
    // every item; the keys found are taken off the list.
    virtual std::shared_ptr<ContextSummary> readFileSummary(const std::u16string& path,
                                                            std::vector<std::string>* wantedKeys);

    // The live state, with a summary of now.
    bool saveCurrentGame(const std::u16string& path);
    bool saveBlock(const std::u16string& path, const ContextBlock& block);
    ContextBlock captureGameContext();
    bool restoreGameContext(const ContextBlock& block);

    static bool resetHolders(const std::vector<ContextHolder*>& holders);
    static ContextBlock saveHolders(const std::vector<ContextHolder*>& holders, std::size_t expectedSize = 0);
    static bool loadHolders(const std::vector<ContextHolder*>& holders, lumo::io::InputStream& in);

    ContextSummary makeSummary();
    ContextSummarizer* findSummarizer(std::string_view key) const;
    std::shared_ptr<ContextSummaryItem> readSummaryItem(const std::u16string& path, const std::string& key,
                                                        std::shared_ptr<ContextSummaryItem> fallback);
    std::int64_t summaryItemOffset(const ContextSummary& summary, std::string_view key) const {
        return tov::summaryItemOffset(fileTitle_, summary, key);
    }

    // File names: the folder, then the name; empty without a folder, so
    // that nothing is saved.
    std::u16string makeContextFilePath(std::u16string_view name) const;
    // slot007.sdt, slot-05.sdt, slot1000.sdt.
    std::u16string makeSlotFilePath(std::int32_t slot) const;
    // prefix + index + extension; the index is left out when count <= 1 and index is 0.
    static std::u16string makeNumberedFileName(std::u16string_view prefix, std::int32_t count, std::int32_t index,
                                               std::u16string_view extension);
    std::u16string makeNumberedFilePath(std::u16string_view prefix, std::int32_t count, std::int32_t index,
                                        std::u16string_view extension) const;
    std::u16string makeQuickSaveFilePath(std::int32_t index) const;
    // The file the next rotating save goes to: the first without a readable
    // date, else the oldest (the lowest index among equals).
    std::u16string chooseQuickSaveFilePath(std::u16string_view prefix, std::int32_t count,
                                           std::u16string_view extension);
    std::u16string nextQuickSaveFilePath();
    struct QuickSave {
        std::u16string path;
        std::shared_ptr<ContextSummary> summary;
    };
    // The dated quick saves, newest first; among equal dates the higher index first.
    std::vector<QuickSave> listQuickSaves();

    void setFileHeader(std::shared_ptr<ContextFileHeaderProvider> header) { fileHeader_ = std::move(header); }
    const std::shared_ptr<ContextFileHeaderProvider>& getFileHeader() const { return fileHeader_; }
    // Each once, in this order.
    void addGameHolder(ContextHolder* holder);
    void addSystemHolder(ContextHolder* holder);
    void addSummarizer(ContextSummarizer* summarizer);
    const std::vector<ContextHolder*>& getGameHolders() const { return gameHolders_; }
    const std::vector<ContextHolder*>& getSystemHolders() const { return systemHolders_; }
    const std::vector<ContextSummarizer*>& getSummarizers() const { return summarizers_; }

    // The persistent data, in the system holders. The file: the source's
    // title as UTF-16LE units and a 0 unit, its version code (int32), then one
    // body block as in game-context files (length bounded by the bytes left,
    // scrambled with the key byte).
    //
    // Appends a source unless one with an equal folder is listed already, or
    // the folder is empty (none could be had).
    void addSystemContextSource(std::u16string folder, std::u16string title, std::int32_t versionCode);
    const std::vector<SystemContextSource>& getSystemContextSources() const { return systemSources_; }
    void setSystemFileName(std::u16string name) { systemFileName_ = std::move(name); }
    const std::u16string& getSystemFileName() const { return systemFileName_; }
    // The file the persistent data are written to: the first source's
    // folder and the system file name; empty without sources.
    std::u16string getSystemContextFilePath() const;
    // Resets the system holders, then tries the sources in order until one
    // loads: 0; otherwise the last source's result (0 without sources).
    std::int32_t loadSystemContext();
    // One attempt; a SystemContextResult.
    std::int32_t readSystemContextFile(const std::u16string& path, const std::u16string& title,
                                       std::int32_t versionCode);
    // Replaces the first source's file whole, or leaves it as it was.
    bool saveSystemContext();

    // The rewind history: entries numbered up to historyPosition, oldest first.
    // Beyond the limit the oldest entries go. The numbers count on past
    // INT32_MAX to INT32_MIN, as a position loaded from a file may make them.
    bool pushHistory(ContextBlock block);
    // Back to the newest earlier entry that restores, dropping the entries
    // after it (and every candidate that failed); false with fewer than two
    // entries or when none restores.
    bool rewind();
    bool isHistoryPositionHeld(std::int32_t number) const;
    // Back to the entry of that number, dropping the entries after it. False,
    // nothing changed, for a number no longer held; false after the drop when
    // the restore fails, the game then being in no defined state.
    bool restoreHistoryPosition(std::int32_t number);
    ContextBlock latestHistoryEntry() const { return history_.empty() ? nullptr : history_.back(); }
    const ContextHistory& getHistory() const { return history_; }
    std::int32_t getHistoryPosition() const { return static_cast<std::int32_t>(historyPosition_); }

    // Configuration, set once by the engine shell.
    void setKey(std::int32_t key) { key_ = key; }
    std::int32_t getKey() const { return key_; }
    // Ends with "/"; empty when no folder could be had.
    void setContextDirectory(std::u16string folder) { contextDirectory_ = std::move(folder); }
    const std::u16string& getContextDirectory() const { return contextDirectory_; }
    void setExtension(std::u16string extension) { extension_ = std::move(extension); }
    const std::u16string& getExtension() const { return extension_; }
    void setSlotPrefix(std::u16string prefix) { slotPrefix_ = std::move(prefix); }
    const std::u16string& getSlotPrefix() const { return slotPrefix_; }
    void setQuickPrefix(std::u16string prefix) { quickPrefix_ = std::move(prefix); }
    const std::u16string& getQuickPrefix() const { return quickPrefix_; }
    void setQuickCount(std::int32_t count) { quickCount_ = count; }
    std::int32_t getQuickCount() const { return quickCount_; }
    void setFileTitle(std::u16string title) { fileTitle_ = std::move(title); }
    const std::u16string& getFileTitle() const { return fileTitle_; }
    void setVersionCode(std::int32_t code) { versionCode_ = code; }
    std::int32_t getVersionCode() const { return versionCode_; }
    void setHistoryLimit(std::int32_t limit) { historyLimit_ = limit; }
    // The history's size is logged once when it first holds more bytes.
    static constexpr std::uint64_t kLargeHistoryBytes = std::uint64_t{64} << 20;
    std::int32_t getHistoryLimit() const { return historyLimit_; }
    void setSaveHistoryInFile(bool save) { saveHistoryInFile_ = save; }
    bool getSaveHistoryInFile() const { return saveHistoryInFile_; }

private:
    GameContextFormat format();
    // Replaces path only when every byte was written and flushed.
    bool writeGameContextFile(const std::u16string& path, const ContextSummary& summary, const ContextBlock& block,
                              std::int32_t position, const ContextHistory& history);
    bool readGameContextFile(const std::u16string& path, const GameContextOutputs& outputs);
    // How many entries back from the newest the entry of that number lies.
    std::uint32_t stepsBackTo(std::int32_t number) const;

    std::int32_t key_ = 0;
    std::u16string contextDirectory_;
    std::u16string extension_ = u".sdt";
    std::u16string slotPrefix_ = u"slot";
    std::u16string quickPrefix_ = u"quick";
    std::int32_t quickCount_ = 10;
    std::u16string fileTitle_;
    std::int32_t versionCode_ = 0;
    std::shared_ptr<ContextFileHeaderProvider> fileHeader_;
    std::vector<ContextHolder*> gameHolders_;
    ContextHistory history_;
    std::int32_t historyLimit_ = 1;
    bool saveHistoryInFile_ = false;
    // Kept unsigned, so that counting on past the largest number wraps.
    std::uint32_t historyPosition_ = 0;
    bool largeHistoryLogged_ = false;
    std::vector<ContextHolder*> systemHolders_;
    std::vector<SystemContextSource> systemSources_;
    std::u16string systemFileName_ = u"persists.cfg";
    std::vector<ContextSummarizer*> summarizers_;
};

}  // namespace tov
