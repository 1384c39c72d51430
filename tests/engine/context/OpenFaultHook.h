#pragma once
// Makes opening one path fail in this test program, as a file without read
// permission would for a user other than root (the checks may run as root).

#include <string>

namespace velmarin::test {

// Opening path fails with EACCES until cleared (an empty path).
void failOpeningPath(const std::string& path);

}  // namespace velmarin::test
