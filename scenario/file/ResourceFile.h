#pragma once
// The data files that a scenario's resources name: where each one is looked
// for, and the log's word on one that cannot be opened. Pictures, sounds,
// movies and models all find their files here, so that a missing archive is
// named once however many resources it holds.

#include <optional>
#include <string>
#include <string_view>

namespace tov {

// Where the data file named relative (written the scenario's way: "\" or "/"
// between folders, letters in any case) is inside base: the file that
// lumo::io::fs::resolveDataPath finds, else the name joined to base as it is
// written, made absolute.
std::u16string dataFilePath(std::u16string_view base, std::u16string_view relative);

// The file that relative names inside base, when it is a plain file that
// opens for reading; nullopt otherwise, without a word: for asking whether
// optional content is there.
std::optional<std::u16string> findOpenableDataFile(std::u16string_view base, std::u16string_view relative);

// The file that relative names inside base, when it is a plain file that
// opens for reading. Otherwise nullopt, and the log names the file (where it
// was looked for) as one that cannot be opened, the first time in the run
// for that path only. An empty name names no file: nullopt without a word.
std::optional<std::u16string> findReadableDataFile(std::u16string_view base, std::u16string_view relative);

}  // namespace tov
