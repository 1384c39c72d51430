/*
 * Saves and loads wait-mark settings as one tagged record. write and read walk the fields in the
 * same order and must change together, because the record carries no version. Frame images go
 * through writeResourceRef and readResourceRef with the scenario's SecReader instead of as raw
 * ids. Any read failure throws, and no partial settings are returned.
 */
#include "textpres/waitmark/TextWaitMarkSettings.h"

#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/exec/ContextHolder.h"
#include "scenario/file/ResourceRef.h"

namespace tov {
namespace {

constexpr std::string_view kTag = "TWMS";

// Each flag takes one byte, written as exactly 0 or 1.
void writeFlag(lumo::io::OutputStream& out, bool value) {
    const std::uint8_t byte = value ? 1 : 0;
    out.write(&byte, 1);
}

// Any non-zero byte reads as true.
bool readFlag(lumo::io::InputStream& in) { return lumo::io::readByte(in) != 0; }

}  // namespace

// Placement values and the flags stay, so a command can refill the lists while keeping the rest.
void TextWaitMarkSettings::clear() {
    frames.clear();
    layerIds.clear();
}

void TextWaitMarkSettings::write(lumo::io::OutputStream& out, const TextWaitMarkSettings& settings,
                                 const SecReader& resources) {
    // The tag goes first, so read can reject a stream positioned at some other record before it
    // parses any field.
    writeRecordTag(out, kTag);
    writeFlag(out, settings.fixedPosition);
    for (const std::int32_t value : {settings.x, settings.y, settings.rowChoice, settings.placeChoice,
                                     settings.crossOffset, settings.alongOffset})
        lumo::io::writeInt32(out, value);
    // The sizes are written as u32 counts, which read then uses as loop bounds.
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(settings.frames.size()));
    for (const Frame& frame : settings.frames) {
        writeResourceRef(out, frame.imageId, resources);
        lumo::io::writeInt32(out, frame.durationMs);
    }
    writeFlag(out, settings.allTextAreas);
    writeFlag(out, settings.selectedTextArea);
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(settings.layerIds.size()));
    for (const std::int32_t id : settings.layerIds) lumo::io::writeInt32(out, id);
    writeFlag(out, settings.followProgress);
}

TextWaitMarkSettings TextWaitMarkSettings::read(lumo::io::InputStream& in, const SecReader& resources) {
    // A wrong tag throws before any field is read.
    if (!readRecordTag(in, kTag)) lumo::io::throwIOFormatException();
    // This starts from the defaults, and each field below is overwritten from the stream.
    TextWaitMarkSettings settings;
    settings.fixedPosition = readFlag(in);
    for (std::int32_t* value : {&settings.x, &settings.y, &settings.rowChoice, &settings.placeChoice,
                                &settings.crossOffset, &settings.alongOffset})
        *value = lumo::io::readInt32(in);
    // Counts are not trusted: each entry is appended only once its bytes
    // have arrived, so a huge count fails at the end of the stream without
    // reserving anything.
    const std::uint32_t frameCount = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < frameCount; ++i) {
        Frame frame;
        frame.imageId = readResourceRef(in, resources);
        frame.durationMs = lumo::io::readInt32(in);
        settings.frames.push_back(frame);
    }
    settings.allTextAreas = readFlag(in);
    settings.selectedTextArea = readFlag(in);
    const std::uint32_t idCount = lumo::io::readUInt32(in);
    // Layer ids follow the same rule as frames: each one is appended only after its four bytes are
    // read.
    for (std::uint32_t i = 0; i < idCount; ++i) settings.layerIds.push_back(lumo::io::readInt32(in));
    settings.followProgress = readFlag(in);
    return settings;
}

}  // namespace tov
