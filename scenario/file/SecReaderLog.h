#pragma once
// The log lines of a scenario file that cannot be used.

#include <string>

namespace tov {

void logSecNoFullPath();
// Why the file at path was refused: the reason is a message id, translated
// with the line.
void logSecRefused(const std::u16string& path, const char* reason);

}  // namespace tov
