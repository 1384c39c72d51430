#pragma once
// Which scenario the game opens when its command line names none: the name
// held in the program's string 115, looked up in the program's data folder
// (platform/core/ProgramFiles.h: beside the program, or where it was
// installed). The name may be a pattern with optional groups in braces, where
// 'd' stands for a digit: "velmarin_trial{_ddd}.sec5" picks the greatest of
// velmarin_trial.sec5, velmarin_trial_001.sec5, velmarin_trial_002.sec5 ...

#include <string>
#include <string_view>

namespace tov {

// Matches by code points, case-sensitively. A group in braces is taken whole
// when it matches at that point and skipped otherwise, without backtracking;
// a pattern that ends inside a group never matches.
bool matchNamePattern(std::u16string_view pattern, std::u16string_view name);

// The full path of the folder's entry whose name matches and that compares
// greatest by UTF-16 code units; empty when none matches.
std::u16string findGreatestMatchingFile(const std::u16string& folder, std::u16string_view pattern);

// The default scenario in the given folder (ending in a separator) for the
// given string: empty for an empty string or "NULL", the folder joined with a
// plain name, or with the best match of a pattern (the pattern itself when
// nothing matches, which then fails to open).
std::u16string resolveDefaultScenarioPath(const std::u16string& folder, std::u16string_view name);

// The program's string 115 (resource STRING/115), empty when it has none.
std::u16string loadDefaultScenarioName();

// resolveDefaultScenarioPath in the program's data folder with its string 115.
std::u16string getDefaultScenarioPath();

}  // namespace tov
