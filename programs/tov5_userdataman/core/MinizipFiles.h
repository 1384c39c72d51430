#pragma once
// minizip's file functions over the engine's own files: a zip is written
// through a ReplacingFileOutputStream (so an old zip stays whole until the new
// one is complete) and read through a File (a regular file, opened without
// waiting). minizip is handed the function table with the file as its opaque
// pointer, and any name.

#include <ioapi.h>

#include "platform/io/File.h"
#include "platform/io/ReplacingFileOutputStream.h"

namespace userdata {

zlib_filefunc64_def zipWriteFunctions(lumo::io::ReplacingFileOutputStream& out);
zlib_filefunc64_def zipReadFunctions(lumo::io::File& in);

}  // namespace userdata
