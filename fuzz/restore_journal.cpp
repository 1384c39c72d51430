// Fuzzes the journal of a cut-off restore, which the save-data manager reads
// at every start: the input is the journal of a work folder in a scratch save
// folder. A journal that reads names only plain file names, and written
// again it reads to the same; the start's recovery then finishes the work
// folder as the journal says and removes it. A journal that does not read is
// left as it was, in its folder. Either way nothing else is touched.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/MemoryScratch.h"
#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"
#include "programs/tov5_userdataman/core/RestoreWorkFolder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = lumo::io::fs;

// A scratch folder in memory holding the save folder, so that a recovery that
// reached out of the save folder would show beside it.
const std::u16string& journalScratch() {
    static const velmarin::test::TempDir scratch("fuzz-journal", velmarin::fuzz::memoryFileSystem());
    static const std::u16string path = lumo::text::utf8ToUtf16(scratch.path());
    return path;
}

bool isPlainJournalName(const std::u16string& name) {
    return !name.empty() && name != u"." && name != u".." &&
           name.find_first_of(std::u16string_view(u"/\0", 2)) == std::u16string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::u16string& scratch = journalScratch();
    const std::u16string saveFolder = scratch + u"/save";
    const std::u16string workFolder = saveFolder + u"/.tmpfuzz00";
    const std::u16string journalPath = workFolder + u"/journal";
    if (!fs::createDirectory(saveFolder) || !fs::createDirectory(workFolder) ||
        !fs::writeFileAtomically(journalPath, data, size))
        __builtin_trap();

    userdata::RestoreWorkFolder work;
    work.attach(saveFolder, workFolder);
    userdata::RestoreWorkFolder::State state;
    std::vector<std::u16string> names;
    const bool readable = work.readJournal(state, names);
    if (readable) {
        using State = userdata::RestoreWorkFolder::State;
        if (state != State::Extracting && state != State::Swapping && state != State::Finished) __builtin_trap();
        for (const std::u16string& name : names)
            if (!isPlainJournalName(name)) __builtin_trap();
        userdata::RestoreWorkFolder::State stateAgain;
        std::vector<std::u16string> namesAgain;
        if (!work.writeJournal(state, names) || !work.readJournal(stateAgain, namesAgain) || stateAgain != state ||
            namesAgain != names)
            __builtin_trap();
    }

    // A journal that reads is carried out and the work folder goes. One that
    // does not was never written by a restore: the folder stays as it is,
    // with whatever it holds, for the player to look at.
    const bool recovered = userdata::recoverInterruptedRestores(saveFolder);
    if (recovered != readable) __builtin_trap();
    if (!readable) {
        const auto kept = fs::readFile(journalPath, size + 1);
        if (!kept || kept->size() != size || !std::equal(kept->begin(), kept->end(), data)) __builtin_trap();
        if (!fs::remove(journalPath)) __builtin_trap();
    }
    if (fs::exists(workFolder) && !fs::remove(workFolder)) __builtin_trap();
    // Nothing else in the save folder, nothing beside it.
    if (!fs::remove(saveFolder)) __builtin_trap();
    for (const std::u16string& left : fs::directory_iterator(scratch)) {
        (void)left;
        __builtin_trap();
    }
    return 0;
}
