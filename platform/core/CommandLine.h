#pragma once
// Splitting a Windows-style command line into arguments: double quotes group,
// backslashes escape quotes the Microsoft way. Programs receive their arguments
// already split; the splitter serves command lines that arrive as one string.

#include <string>
#include <string_view>
#include <vector>

namespace lumo::core {

std::vector<std::u16string> splitCommandLine(std::u16string_view commandLine);

}  // namespace lumo::core
