/*
 * Adapts minizip's 64-bit file-function table to the engine's streams. The writing table fills in
 * only write, tell and seek, over a ReplacingFileOutputStream. The reading table fills in only
 * read, tell and seek, over a File. Open hands back the opaque stream and close does nothing. Each
 * stream callback turns an IOException into the failure value minizip expects, so no exception
 * travels back through minizip.
 */
#include "programs/tov5_userdataman/core/MinizipFiles.h"

#include "platform/io/IOException.h"

namespace userdata {
namespace {

using lumo::io::File;
using lumo::io::IOException;
using lumo::io::ReplacingFileOutputStream;

// minizip's SEEK_CUR and SEEK_END become 1 and 2 for the streams' seek; SEEK_SET and any other
// value become 0.
int originOf(int zipOrigin) {
    switch (zipOrigin) {
    case ZLIB_FILEFUNC_SEEK_CUR: return 1;
    case ZLIB_FILEFUNC_SEEK_END: return 2;
    default: return 0;
    }
}

// The stream is the opaque pointer itself; closing is left to the owner.
voidpf ZCALLBACK openGiven(voidpf opaque, const void*, int) { return opaque; }
int ZCALLBACK closeNothing(voidpf, voidpf) { return 0; }
int ZCALLBACK noError(voidpf, voidpf) { return 0; }

uLong ZCALLBACK readNothing(voidpf, voidpf, void*, uLong) { return 0; }

// Returning fewer bytes than asked, here 0, is how minizip learns that a write failed.
uLong ZCALLBACK writeOut(voidpf, voidpf stream, const void* buffer, uLong size) {
    try {
        static_cast<ReplacingFileOutputStream*>(stream)->write(buffer, size);
        return size;
    } catch (const IOException&) {
        return 0;
    }
}

// -1 cast to ZPOS64_T is the failed-tell value.
ZPOS64_T ZCALLBACK tellOut(voidpf, voidpf stream) {
    try {
        return static_cast<ZPOS64_T>(static_cast<ReplacingFileOutputStream*>(stream)->tell());
    } catch (const IOException&) {
        return static_cast<ZPOS64_T>(-1);
    }
}

long ZCALLBACK seekOut(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    try {
        static_cast<ReplacingFileOutputStream*>(stream)->seek(static_cast<std::int64_t>(offset), originOf(origin));
        return 0;
    } catch (const IOException&) {
        return -1;
    }
}

// readUpTo may return fewer bytes than asked; on a read error minizip sees 0, as at the end of the
// file.
uLong ZCALLBACK readIn(voidpf, voidpf stream, void* buffer, uLong size) {
    try {
        return static_cast<uLong>(static_cast<File*>(stream)->readUpTo(buffer, size));
    } catch (const IOException&) {
        return 0;
    }
}

uLong ZCALLBACK writeNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK tellIn(voidpf, voidpf stream) {
    try {
        return static_cast<ZPOS64_T>(static_cast<File*>(stream)->tell());
    } catch (const IOException&) {
        return static_cast<ZPOS64_T>(-1);
    }
}

long ZCALLBACK seekIn(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    // An offset past what a file position can hold is no place in this file.
    if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
    try {
        static_cast<File*>(stream)->seek(static_cast<std::int64_t>(offset), originOf(origin));
        return 0;
    } catch (const IOException&) {
        return -1;
    }
}

}  // namespace

zlib_filefunc64_def zipWriteFunctions(ReplacingFileOutputStream& out) {
    // Fields in zlib_filefunc64_def's order: open, read, write, tell, seek, close, error test,
    // then the opaque stream.
    return {openGiven, readNothing, writeOut, tellOut, seekOut, closeNothing, noError, &out};
}

zlib_filefunc64_def zipReadFunctions(File& in) {
    return {openGiven, readIn, writeNothing, tellIn, seekIn, closeNothing, noError, &in};
}

}  // namespace userdata
