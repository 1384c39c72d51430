#pragma once
// The engine's file handle. Callers name lumo::io::File; the POSIX class does the work.

#include "platform/io/FileFlags.h"
#include "platform/posix/FilePosix.h"

namespace lumo::io {

using File = FilePosix;

}  // namespace lumo::io
