/*
 * Builds a scenario file as bytes for tests. OptionNode and TypeNode trees write themselves
 * recursively, each node starting with its kind byte. Each ScenarioBuilder section method writes a
 * chunk into chunks_ at once, as a four-character tag, a u32 length and the body, so chunks appear
 * in call order. build wraps them in the magic and version and ends them with an empty "ENDS"
 * chunk. Text is encoded with the option code page current at the time of the call, so codePages
 * must come before options, requiredFiles and dspi.
 */
#include "tests/support/ScenarioBuilder.h"

#include <fstream>
#include <stdexcept>

#include "platform/text/TextEncoding.h"
#include "scenario/file/CodeScrambling.h"
#include "scenario/file/SecFormat.h"

namespace velmarin::test {
namespace {

// A u32 length and then the bytes, with no terminator.
void writeCounted(ByteWriter& out, std::string_view bytes) {
    out.u32(static_cast<std::uint32_t>(bytes.size()));
    out.ascii(bytes);
}

// The bytes and then one zero byte.
void writeTerminated(ByteWriter& out, std::string_view bytes) {
    out.ascii(bytes);
    out.u8(0);
}

std::string encodeText(const std::u16string& text, std::uint32_t codePage) {
    return tov::toMultiByte(text, codePage);
}

}  // namespace

// Option nodes

OptionNode OptionNode::map(std::vector<std::pair<std::string, OptionNode>> entries) {
    OptionNode n;
    n.kind_ = tov::kOptionMap;
    n.entries_ = std::move(entries);
    return n;
}

OptionNode OptionNode::tuple(std::vector<OptionNode> elements) {
    OptionNode n;
    n.kind_ = tov::kOptionTuple;
    n.elements_ = std::move(elements);
    return n;
}

OptionNode OptionNode::integer(std::int32_t value) {
    OptionNode n;
    n.kind_ = tov::kOptionInteger;
    n.integer_ = value;
    return n;
}

OptionNode OptionNode::text(std::u16string value) {
    OptionNode n;
    n.kind_ = tov::kOptionString;
    n.text_ = std::move(value);
    // Only text nodes set encode_, so write converts them with the code page, while textBytes
    // nodes are written exactly as given.
    n.encode_ = true;
    return n;
}

OptionNode OptionNode::textBytes(std::string bytes) {
    OptionNode n;
    n.kind_ = tov::kOptionString;
    n.bytes_ = std::move(bytes);
    return n;
}

OptionNode OptionNode::label(std::int32_t position) {
    // Built as an integer and then given a new kind, so write's default branch stores the position
    // as an i32.
    OptionNode n = integer(position);
    n.kind_ = tov::kOptionLabel;
    return n;
}

OptionNode OptionNode::resource(std::int32_t index) {
    OptionNode n = integer(index);
    n.kind_ = tov::kOptionResource;
    return n;
}

OptionNode OptionNode::binary(std::string bytes) {
    OptionNode n;
    n.kind_ = tov::kOptionBinary;
    n.bytes_ = std::move(bytes);
    return n;
}

OptionNode OptionNode::raw(std::uint8_t kind, std::vector<std::uint8_t> payload) {
    OptionNode n;
    n.kind_ = kind;
    n.payload_ = std::move(payload);
    // Raw nodes bypass the switch in write: only the kind byte and the payload are written.
    n.raw_ = true;
    return n;
}

void OptionNode::write(ByteWriter& out, std::uint32_t codePage) const {
    // The kind byte comes first for every node, raw or not.
    out.u8(kind_);
    if (raw_) {
        out.bytes(payload_);
        return;
    }
    switch (kind_) {
    case tov::kOptionMap:
        out.u32(static_cast<std::uint32_t>(entries_.size()));
        for (const auto& [key, value] : entries_) {
            writeCounted(out, key);
            value.write(out, codePage);
        }
        break;
    case tov::kOptionTuple:
        out.u32(static_cast<std::uint32_t>(elements_.size()));
        for (const auto& e : elements_) e.write(out, codePage);
        break;
    case tov::kOptionString:
        writeCounted(out, encode_ ? encodeText(text_, codePage) : bytes_);
        break;
    case tov::kOptionBinary:
        writeCounted(out, bytes_);
        break;
    default:
        // This branch covers integers, labels and resources, and any other kind that was not made
        // raw.
        out.i32(integer_);
        break;
    }
}

// Type nodes

TypeNode TypeNode::primitive(std::uint8_t kind) {
    TypeNode n;
    n.form_ = tov::kTypeNodePrimitive;
    n.value_ = kind;
    return n;
}

TypeNode TypeNode::array(TypeNode element, std::uint32_t count) {
    TypeNode n;
    n.form_ = tov::kTypeNodeArray;
    n.value_ = count;
    // The element is kept as a single unnamed member, so write finds it at index 0.
    n.members_.emplace_back(std::string(), std::move(element));
    return n;
}

TypeNode TypeNode::record(std::vector<std::pair<std::string, TypeNode>> members) {
    TypeNode n;
    n.form_ = tov::kTypeNodeRecord;
    // For a record, value_ is the member count, written before the members.
    n.value_ = static_cast<std::uint32_t>(members.size());
    n.members_ = std::move(members);
    return n;
}

TypeNode TypeNode::reference(std::uint32_t index) {
    TypeNode n;
    n.form_ = tov::kTypeNodeReference;
    n.value_ = index;
    return n;
}

TypeNode TypeNode::raw(std::uint8_t form, std::vector<std::uint8_t> payload) {
    TypeNode n;
    n.form_ = form;
    n.raw_ = true;
    n.payload_ = std::move(payload);
    return n;
}

void TypeNode::write(ByteWriter& out) const {
    out.u8(form_);
    if (raw_) {
        out.bytes(payload_);
        return;
    }
    switch (form_) {
    case tov::kTypeNodePrimitive:
        // A primitive writes only the low byte of value_.
        out.u8(static_cast<std::uint8_t>(value_));
        break;
    case tov::kTypeNodeArray:
        out.u32(value_);
        members_.at(0).second.write(out);
        break;
    case tov::kTypeNodeRecord:
        out.u32(value_);
        for (const auto& [name, type] : members_) {
            writeTerminated(out, name);
            type.write(out);
        }
        break;
    default:
        out.u32(value_);
        break;
    }
}

// The scenario file

ScenarioBuilder& ScenarioBuilder::chunk(std::string_view tag, const std::vector<std::uint8_t>& body) {
    chunks_.tag(tag).u32(static_cast<std::uint32_t>(body.size())).bytes(body);
    return *this;
}

ScenarioBuilder& ScenarioBuilder::codePages(std::uint32_t option, std::uint32_t codeText, std::uint32_t vmString,
                                            std::uint32_t unused) {
    // The code page is kept so that later text (options, required file names, DSPI) is encoded
    // with it. All four values, including unused, are written into the chunk.
    optionCodePage_ = option;
    ByteWriter body;
    body.u32(option).u32(codeText).u32(vmString).u32(unused);
    return chunk("CHAR", body.data());
}

ScenarioBuilder& ScenarioBuilder::options(const OptionNode& root) {
    ByteWriter body;
    root.write(body, optionCodePage_);
    return chunk("OPTN", body.data());
}

void ScenarioBuilder::writeCompactInteger(ByteWriter& out, std::int32_t value) {
    // Values from -16 to 15 take one byte holding their low five bits, so -1 gives 0x1F and 5
    // gives 0x05. Any other value gets a header of 0x80 plus the byte count minus 1, then that
    // many little-endian bytes of its two's complement. Example: 200 gives 0x81 0xC8 0x00, and
    // -200 gives 0x81 0x38 0xFF.
    if (value >= -16 && value <= 15) {
        out.u8(static_cast<std::uint8_t>(value & 0x1F));
        return;
    }
    int bytes = 4;
    if (value >= -128 && value <= 127) {
        bytes = 1;
    } else if (value >= -32768 && value <= 32767) {
        bytes = 2;
    } else if (value >= -8388608 && value <= 8388607) {
        bytes = 3;
    }
    out.u8(static_cast<std::uint8_t>(0x80 + bytes - 1));
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < bytes; ++i) out.u8(static_cast<std::uint8_t>(u >> (8 * i)));
}

void ScenarioBuilder::writeCompactString(ByteWriter& out, std::uint32_t poolOffset) {
    // Offsets are sign-extended like integers, so the top bit of the last byte must stay clear.
    int bytes = 4;
    // 0x80 needs two bytes, 0x91 0x80 0x00. String headers run from 0x90 to 0x93, so they never
    // collide with the integer headers 0x00 to 0x1F and 0x80 to 0x83.
    if (poolOffset <= 0x7F) {
        bytes = 1;
    } else if (poolOffset <= 0x7FFF) {
        bytes = 2;
    } else if (poolOffset <= 0x7FFFFF) {
        bytes = 3;
    }
    out.u8(static_cast<std::uint8_t>(0x90 + bytes - 1));
    for (int i = 0; i < bytes; ++i) out.u8(static_cast<std::uint8_t>(poolOffset >> (8 * i)));
}

ScenarioBuilder& ScenarioBuilder::resources(const std::vector<ResourceDesc>& entries) {
    ByteWriter pool;
    ByteWriter table;
    auto string = [&](const std::string& s) {
        // The offset is taken before the string is appended, so it points at the string's length
        // field. A first string "bg" gets offset 0 and puts 6 bytes in the pool, so the next one
        // gets 6. Repeated strings are stored again, not shared.
        writeCompactString(table, static_cast<std::uint32_t>(pool.size()));
        writeCounted(pool, s);
    };
    // The entry count is a plain u32, while the property count per entry is a compact integer.
    table.u32(static_cast<std::uint32_t>(entries.size()));
    for (const ResourceDesc& e : entries) {
        string(e.name);
        string(e.kind);
        string(e.source);
        writeCompactInteger(table, static_cast<std::int32_t>(e.properties.size()));
        for (const auto& [name, value] : e.properties) {
            string(name);
            if (const auto* i = std::get_if<std::int32_t>(&value)) {
                writeCompactInteger(table, *i);
            } else {
                string(std::get<std::string>(value));
            }
        }
    }
    ByteWriter body;
    // The pool goes before the table, with its size first.
    body.u32(static_cast<std::uint32_t>(pool.size())).bytes(pool.data()).bytes(table.data());
    return chunk("RES2", body.data());
}

ScenarioBuilder& ScenarioBuilder::requiredFiles(const std::vector<std::u16string>& names) {
    ByteWriter body;
    body.u32(static_cast<std::uint32_t>(names.size()));
    for (const auto& name : names) writeTerminated(body, encode(name));
    return chunk("RTFC", body.data());
}

ScenarioBuilder& ScenarioBuilder::code(std::vector<std::uint8_t> plain) {
    // plain is a copy taken by value, so scrambling it leaves the caller's vector unchanged.
    tov::scrambleCode(plain.data(), plain.size());
    return chunk("CODE", plain);
}

ScenarioBuilder& ScenarioBuilder::types(const std::vector<std::pair<std::string, TypeNode>>& entries) {
    ByteWriter body;
    body.u32(static_cast<std::uint32_t>(entries.size()));
    for (const auto& [name, type] : entries) {
        writeTerminated(body, name);
        type.write(body);
    }
    return chunk("DTDE", body.data());
}

ScenarioBuilder& ScenarioBuilder::variables(std::int32_t gameTypeIndex, std::int32_t systemTypeIndex) {
    ByteWriter body;
    body.i32(gameTypeIndex).i32(systemTypeIndex);
    return chunk("VARI", body.data());
}

ScenarioBuilder& ScenarioBuilder::zones(const std::vector<ZoneDesc>& zones, bool withAnchors) {
    ByteWriter body;
    body.u32(static_cast<std::uint32_t>(zones.size()));
    for (const ZoneDesc& z : zones) {
        writeTerminated(body, z.name);
        body.u32(z.position);
    }
    if (withAnchors) {
        // The anchor blocks go inside the same CZIT body, behind the tag, in the same zone order
        // as the names above.
        body.tag("CZPT");
        for (const ZoneDesc& z : zones) {
            body.u32(static_cast<std::uint32_t>(z.blocks.size()));
            for (const AnchorBlockDesc& b : z.blocks) {
                // The flag word tells whether the block's offsets that follow are 16 or 32 bits
                // wide.
                body.u32(b.offsets16 ? tov::kAnchorOffsets16 : 0).u32(b.base).u32(b.firstKey);
                body.u32(static_cast<std::uint32_t>(b.offsets.size()));
                for (std::uint32_t o : b.offsets) {
                    if (b.offsets16) {
                        body.u16(static_cast<std::uint16_t>(o));
                    } else {
                        body.u32(o);
                    }
                }
            }
        }
    }
    return chunk("CZIT", body.data());
}

ScenarioBuilder& ScenarioBuilder::namedValues(const std::vector<std::pair<std::string, std::uint32_t>>& values) {
    ByteWriter body;
    body.u32(static_cast<std::uint32_t>(values.size()));
    for (const auto& [name, value] : values) {
        writeTerminated(body, name);
        body.u32(value);
    }
    return chunk("EXPL", body.data());
}

ScenarioBuilder& ScenarioBuilder::dspi(const std::u16string& text, const std::vector<DspiEntryDesc>& entries) {
    ByteWriter body;
    writeCounted(body, encode(text));
    body.u32(static_cast<std::uint32_t>(entries.size()));
    for (const DspiEntryDesc& e : entries) {
        // The check runs before anything is added to chunks_, so a throw leaves the builder
        // unchanged.
        if (e.firstUnits.size() != e.secondUnits.size()) throw std::invalid_argument("DSPI unit arrays differ in length");
        writeCounted(body, encode(e.name));
        // One count covers both unit arrays, which is why their lengths must match.
        body.i32(e.first).i32(e.second).u32(static_cast<std::uint32_t>(e.firstUnits.size()));
        body.utf16(e.firstUnits).utf16(e.secondUnits);
    }
    return chunk("DSPI", body.data());
}

ScenarioBuilder& ScenarioBuilder::magic(std::string_view fourChars) {
    // The magic and the version are only stored here. They take effect in build, so they can be
    // set at any point before it.
    magic_ = std::string(fourChars);
    return *this;
}

ScenarioBuilder& ScenarioBuilder::version(std::uint32_t v) {
    version_ = v;
    return *this;
}

std::string ScenarioBuilder::encode(const std::u16string& text) const { return encodeText(text, optionCodePage_); }

std::vector<std::uint8_t> ScenarioBuilder::build() const {
    ByteWriter file;
    file.tag(magic_).u32(version_).bytes(chunks_.data());
    // Every file ends with an "ENDS" chunk of length 0, after the chunks in the order they were
    // added.
    file.tag("ENDS").u32(0);
    return file.take();
}

void ScenarioBuilder::writeTo(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = build();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // If the file cannot be opened or written, the stream is left failed, and this throws.
    if (!out) throw std::runtime_error("cannot write " + path);
}

}  // namespace velmarin::test
