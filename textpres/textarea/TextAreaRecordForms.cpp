/*
 * Writes and reads the header's record forms field by field in a fixed order, with each reader
 * mirroring its writer. Pixel lengths go through readLength, which throws a format error beyond
 * kMaxSavedLength. Modes, alignment, colours and effect values are read unchecked. Layers A, B and
 * C share one layout through writeLayer and readLayer.
 */
#include "textpres/textarea/TextAreaRecordForms.h"

#include "platform/io/StreamReadWrite.h"

namespace tov::textarealayer {
namespace {

using lumo::io::readInt32;
using lumo::io::writeInt32;

void writeLayer(lumo::io::OutputStream& out, const CharAtr::Layer& layer) {
    lumo::io::writeUInt32(out, layer.color);
    for (std::int32_t v : layer.effect) writeInt32(out, v);
    for (std::int32_t v : layer.offset) writeInt32(out, v);
}

CharAtr::Layer readLayer(lumo::io::InputStream& in) {
    CharAtr::Layer layer;
    layer.color = lumo::io::readUInt32(in);
    for (std::int32_t& v : layer.effect) v = readInt32(in);
    // Offsets are checked as lengths; the effect values above them are not.
    for (std::int32_t& v : layer.offset) v = readLength(in);
    return layer;
}

}  // namespace

std::int32_t readLength(lumo::io::InputStream& in) {
    const std::int32_t v = readInt32(in);
    // The check runs both ways: 1048577 or -1048577 throws, while 1048576 and -1048576 pass.
    if (v < -kMaxSavedLength || v > kMaxSavedLength) lumo::io::throwIOFormatException();
    return v;
}

void writeFlag(lumo::io::OutputStream& out, bool on) {
    const std::uint8_t byte = on ? 1 : 0;
    // A single raw byte, so byte order plays no part.
    out.write(&byte, 1);
}

bool readFlag(lumo::io::InputStream& in) { return lumo::io::readByte(in) != 0; }

void writeCharAtr(lumo::io::OutputStream& out, const CharAtr& atr) {
    lumo::io::writeWString(out, atr.face);
    // The record carries no field tags, so this order must match readCharAtr exactly.
    for (std::int32_t v : {atr.width, atr.size, atr.scale, atr.weight}) writeInt32(out, v);
    for (bool flag : {atr.italic, atr.fixedPitch, atr.flag3, atr.flag4}) writeFlag(out, flag);
    writeLayer(out, atr.a);
    writeLayer(out, atr.b);
    writeLayer(out, atr.c);
}

CharAtr readCharAtr(lumo::io::InputStream& in, std::uint32_t maxFaceLength) {
    CharAtr atr;
    atr.face = lumo::io::readWString(in, maxFaceLength);
    for (std::int32_t* v : {&atr.width, &atr.size, &atr.scale, &atr.weight}) *v = readInt32(in);
    for (bool* flag : {&atr.italic, &atr.fixedPitch, &atr.flag3, &atr.flag4}) *flag = readFlag(in);
    atr.a = readLayer(in);
    atr.b = readLayer(in);
    atr.c = readLayer(in);
    return atr;
}

void writeLineMode(lumo::io::OutputStream& out, const lumo::textlayout::LineMode& mode) {
    for (std::int32_t v : {mode.firstIndent, mode.indent, mode.endIndent, mode.align, mode.extraBefore,
                           mode.extraAfter, mode.lineGap, mode.paragraphGap})
        writeInt32(out, v);
}

lumo::textlayout::LineMode readLineMode(lumo::io::InputStream& in) {
    lumo::textlayout::LineMode mode;
    for (std::int32_t* v : {&mode.firstIndent, &mode.indent, &mode.endIndent})
        *v = readLength(in);
    // Alignment is a coded mode rather than a length, so it skips the range check. It sits between
    // the indents and the gaps, as in writeLineMode.
    mode.align = readInt32(in);
    for (std::int32_t* v : {&mode.extraBefore, &mode.extraAfter, &mode.lineGap, &mode.paragraphGap})
        *v = readLength(in);
    return mode;
}

void writeTabStops(lumo::io::OutputStream& out, const std::vector<std::int32_t>& stops) {
    lumo::io::writeUInt32(out, static_cast<std::uint32_t>(stops.size()));
    for (std::int32_t stop : stops) writeInt32(out, stop);
}

std::vector<std::int32_t> readTabStops(lumo::io::InputStream& in) {
    const std::uint32_t count = lumo::io::readUInt32(in);
    std::vector<std::int32_t> stops;
    // Stops are pushed one at a time, so a damaged count such as four billion fails on the first
    // short read rather than reserving memory first.
    for (std::uint32_t i = 0; i < count; ++i) stops.push_back(readLength(in));
    return stops;
}

void writeAutoIndent(lumo::io::OutputStream& out, const lumo::textlayout::AutoIndent& indent) {
    for (std::int32_t v : {indent.mode, indent.amount, indent.wrapOffset}) writeInt32(out, v);
}

lumo::textlayout::AutoIndent readAutoIndent(lumo::io::InputStream& in) {
    lumo::textlayout::AutoIndent indent;
    // The mode is read unchecked; the amount and wrap offset are lengths.
    indent.mode = readInt32(in);
    for (std::int32_t* v : {&indent.amount, &indent.wrapOffset}) *v = readLength(in);
    return indent;
}

}  // namespace tov::textarealayer
