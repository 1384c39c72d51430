#pragma once
// Which scenario a companion works on: the one named on its command line, or
// the one in the program's data folder (beside the program, or where it was
// installed: platform/core/ProgramFiles.h). No choice is offered; with
// several candidates the greatest path wins.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace companion {

class CompanionBoxes;
struct CompanionTexts;

// The chosen path among the arguments, or, without arguments, among the
// ".sec5" entries of dataFolder; every argument is a candidate, whether it
// exists or not. Empty after the box scenarioNotFound when there is none.
std::u16string findScenarioFile(const std::vector<std::u16string>& arguments, const std::u16string& dataFolder,
                                CompanionBoxes& boxes, const CompanionTexts& texts);

// The greatest path, compared unit by unit as unsigned 16-bit values (a
// prefix is the smaller); the first of equal ones. Empty for none.
std::u16string chooseGreatestPath(const std::vector<std::u16string>& candidates);

// Appends every entry of folder (files and folders, not recursive) that
// passes filter; a folder that cannot be read adds nothing. Always true.
bool listFolderEntries(std::vector<std::u16string>& list, const std::u16string& folder,
                       const std::function<bool(const std::u16string&)>& filter);

// The file name's extension is exactly ".sec5" (letter case counts).
bool isScenarioFileName(std::u16string_view path);

}  // namespace companion
