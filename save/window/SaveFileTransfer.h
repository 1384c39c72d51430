#pragma once
// Moving and copying save files between the slots of the save window. The
// target is replaced in one step: until the new file is complete and on the
// disk the old one stays as it was, whatever happens to the process.

#include <string>

namespace pwlsys {

// False when either path is empty, the two are the same text or the move
// fails (also for a folder at the target); a failure is logged.
bool moveSaveFile(const std::u16string& source, const std::u16string& target);
// The same for a copy; the copy is written beside the target, flushed and
// renamed over it.
bool copySaveFile(const std::u16string& source, const std::u16string& target);

}  // namespace pwlsys
