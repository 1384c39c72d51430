/*
 * Builds VM types from the type-definition chunk without recursion. readTypeNode keeps a stack of
 * composites whose members are still being read. On each pass it reads one node, then folds every
 * finished node into the open composites from the top down, wrapping array elements and adding
 * record members, until one still needs members or the stack is empty. readTypeDefinitions calls
 * it once per entry and passes the growing table, so reference nodes can name types registered
 * earlier.
 */
#include "scenario/file/TypeNodeReader.h"

#include <deque>
#include <string>
#include <vector>

#include "platform/io/StreamReadWrite.h"
#include "scenario/file/SecFormat.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/VMException.h"

namespace tov {
namespace {

// A composite whose members are still being read.
struct OpenType {
    // An array takes exactly one element node; a record takes count members, each preceded by its
    // name.
    bool isArray;
    std::uint32_t count;  // array element count, or record members still to read
    std::vector<ystvm::RecordType::Member> members;
    // The member name read before its node, held until that node, however deeply nested,
    // completes.
    std::string pendingName;
};

}  // namespace

ystvm::TypePtr readTypeNode(lumo::io::MemoryInputStream& in, const ystvm::TypeManager& types) {
    std::deque<OpenType> open;
    for (;;) {
        // Record member names come before their type nodes, and array elements have none. This
        // also runs on the pass after a nested composite closes back into its record.
        if (!open.empty() && !open.back().isArray) open.back().pendingName = lumo::io::readCString(in);

        ystvm::TypePtr done;
        const std::uint8_t form = lumo::io::readByte(in);
        switch (form) {
        case kTypeNodePrimitive: {
            const std::uint8_t kind = lumo::io::readByte(in);
            if (kind > kMaxPrimitiveKind) lumo::io::throwIOFormatException();
            done = std::make_shared<ystvm::PrimitiveType>(kind);
            break;
        }
        case kTypeNodeArray:
            // The element count is not bounded here; the size check after closing limits the
            // result.
            open.push_back({true, lumo::io::readUInt32(in), {}, {}});
            continue;
        case kTypeNodeRecord: {
            const std::uint32_t count = lumo::io::readUInt32(in);
            if (count > kMaxRecordMembers) lumo::io::throwIOFormatException();
            // An empty record is finished at once, since closing a record expects at least one
            // member.
            if (count > 0) {
                open.push_back({false, count, {}, {}});
                continue;
            }
            done = std::make_shared<ystvm::RecordType>(std::vector<ystvm::RecordType::Member>());
            break;
        }
        case kTypeNodeReference: {
            const std::uint32_t index = lumo::io::readUInt32(in);
            // Only types already registered can be named, so an entry cannot refer to itself or to
            // later entries.
            if (index >= types.typeCount()) lumo::io::throwIOFormatException();
            done = types.typeAt(index);
            break;
        }
        default:
            lumo::io::throwIOFormatException();
        }

        // Close every composite that this node completes.
        for (;;) {
            // For example, take a two-member record whose first member is an array of 3
            // primitives. The primitive closes the array into a 3-element array type, which
            // becomes the record's first member; the count drops from 2 to 1, the loop breaks, and
            // the next pass reads the second member's name.
            if (open.empty()) return done;
            OpenType& top = open.back();
            if (top.isArray) {
                done = ystvm::makeArrayType(std::move(done), top.count);
            } else {
                top.members.push_back({std::move(top.pendingName), std::move(done)});
                if (--top.count > 0) break;
                done = std::make_shared<ystvm::RecordType>(std::move(top.members));
            }
            open.pop_back();
            // Every composite is bounded, so no value of an inner type can be too large either.
            if (done->size() > kMaxScenarioValueBytes) throw ystvm::VMException(ystvm::kTypeTooLargeMessage);
        }
    }
}

std::shared_ptr<ystvm::TypeManager> readTypeDefinitions(lumo::io::MemoryInputStream& in) {
    auto types = std::make_shared<ystvm::TypeManager>();
    const std::uint32_t count = lumo::io::readUInt32(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string name = lumo::io::readCString(in);
        ystvm::TypePtr type = readTypeNode(in, *types);
        // An empty name registers the type without a name.
        if (name.empty()) {
            types->registerType(std::move(type));
        } else {
            types->registerType(std::move(type), name);
        }
    }
    return types;
}

}  // namespace tov
