#pragma once
// The compiled scenario file (".sec5"): read whole at start-up, then held for
// the rest of the run. The file is a header and a sequence of tagged chunks,
// each parsed from its body in memory; a later chunk of a tag replaces what an
// earlier one gave. A damaged file is refused: open returns false and logs why.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/util/BitArray.h"
#include "scenario/file/CodeBuffer.h"
#include "scenario/file/CodeZone.h"
#include "scenario/file/ResourceEntry.h"
#include "scenario/file/ResourceTable.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReaderEventListener.h"
#include "scenario/vm/TypeManager.h"

namespace lumo::io {
class FileInputStream;
class InputStream;
}

namespace tov {

struct NamedValue {
    std::string name;
    std::uint32_t value = 0;
};

struct DspiEntry {
    std::u16string name;
    std::int32_t first = 0;
    std::int32_t second = 0;
    std::u16string firstUnits;  // both hold the same number of units
    std::u16string secondUnits;
};

class SecReader {
public:
    SecReader() = default;
    SecReader(const SecReader&) = delete;
    SecReader& operator=(const SecReader&) = delete;

    // Reads the file at path; true when the whole file was read. Chunks read
    // before a failure stay in the reader, which the caller then discards.
    // Only regular files are read, and a scenario whose types or variables
    // are larger than kMaxScenarioValueBytes is refused.
    bool open(const std::u16string& path);
    // Parses one chunk body; throws IOException on malformed data. The patch
    // reader feeds its rebuilt chunks through here as well.
    void dispatchChunk(std::uint32_t tag, std::vector<std::uint8_t>&& body);

    const std::u16string& path() const { return path_; }
    // The scenario's folder with its trailing separator.
    const std::u16string& folder() const { return folder_; }
    // A data path from the scenario ("BG\Room01.IAR") resolved inside its
    // folder, letter case ignored when the exact name is missing; absent when
    // no such file exists or the name would leave the folder.
    std::optional<std::u16string> resolvePath(std::u16string_view name) const;

    std::int32_t optionCodePage() const { return optionCodePage_; }
    std::int32_t codeTextCodePage() const { return codeTextCodePage_; }
    std::int32_t vmStringCodePage() const { return vmStringCodePage_; }

    const std::shared_ptr<CodeBuffer>& code() const { return code_; }
    const std::shared_ptr<ystvm::TypeManager>& types() const { return types_; }
    std::int32_t gameVariableTypeIndex() const { return gameVariableTypeIndex_; }
    std::int32_t systemVariableTypeIndex() const { return systemVariableTypeIndex_; }
    const std::vector<CodeZone>& codeZones() const { return codeZones_; }
    // The zone covering a code position, or the zone count for none (see CodeSpace).
    std::uint32_t zoneIndexAt(std::int64_t position) const;
    // The first zone of that name, or the zone count.
    std::uint32_t zoneIndexByName(std::string_view name) const;
    const std::vector<std::u16string>& requiredFiles() const { return requiredFiles_; }
    const std::vector<NamedValue>& namedValues() const { return namedValues_; }
    const std::u16string& dspiText() const { return dspiText_; }
    const std::vector<DspiEntry>& dspiEntries() const { return dspiEntries_; }

    // Options. Without an "OPTN" chunk there is no root, and every lookup gives its default.
    const SecOptionMapPtr& options() const { return options_; }
    std::int32_t getOptionInt(const std::string& key, std::int32_t defaultValue) const;
    // The stored text, valid while the tree lives, or the default itself.
    const std::u16string& getOptionString(const std::string& key, const std::u16string& defaultValue) const;
    SecOptionMapPtr getOptionMap(const std::string& key) const;
    SecOptionTuplePtr getOptionTuple(const std::string& key) const;

    // Resources. getResource marks the index in the attached use recorder.
    const ResourceEntry* getResource(std::int32_t index) const;
    std::int32_t resourceCount() const { return static_cast<std::int32_t>(resources_.entries().size()); }
    std::string getResourceName(std::int32_t index) const;
    std::int32_t findResourceIndex(std::string_view name) const { return resources_.findIndex(name); }
    // Not owned: its owner detaches it (null) before it goes away.
    void setResourceUseRecorder(lumo::util::BitArray* recorder) { resourceUseRecorder_ = recorder; }
    lumo::util::BitArray* resourceUseRecorder() const { return resourceUseRecorder_; }

    void addListener(SecReaderEventListener* listener);
    void removeListener(SecReaderEventListener* listener);
    const std::vector<SecReaderEventListener*>& listeners() const { return listeners_; }

private:
    void readChunks(lumo::io::FileInputStream& in);
    // A patch file ("SEP5") after its header: rebuilds each chunk of its base
    // scenario, found in the patch's folder, and dispatches it.
    void readPatch(lumo::io::InputStream& patch, const std::u16string& folder);
    // Throws VMException when the game and system variables together are too large.
    void checkVariableSizes() const;

    std::u16string path_;
    std::u16string folder_;
    lumo::util::BitArray* resourceUseRecorder_ = nullptr;
    std::int32_t optionCodePage_ = 0;
    std::int32_t codeTextCodePage_ = 0;
    std::int32_t vmStringCodePage_ = 0;
    std::vector<std::u16string> requiredFiles_;
    SecOptionMapPtr options_;
    std::vector<CodeZone> codeZones_;
    std::shared_ptr<ystvm::TypeManager> types_;
    std::int32_t gameVariableTypeIndex_ = -1;
    std::int32_t systemVariableTypeIndex_ = -1;
    std::vector<NamedValue> namedValues_;
    std::shared_ptr<CodeBuffer> code_;
    ResourceTable resources_;
    std::u16string dspiText_;
    std::vector<DspiEntry> dspiEntries_;
    std::vector<SecReaderEventListener*> listeners_;
};

// Reads the magic and version of a scenario or patch file and returns the
// magic (kSecMagic or kSepMagic); anything else is malformed (IOFormatException).
std::uint32_t readSecHeader(lumo::io::InputStream& in);

// The option lookups on a reader that may be absent: the defaults when it is.
std::int32_t getOptionInt(const SecReader* reader, const std::string& key, std::int32_t defaultValue);
const std::u16string& getOptionString(const SecReader* reader, const std::string& key,
                                      const std::u16string& defaultValue);

}  // namespace tov
