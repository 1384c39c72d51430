#pragma once
// Writes a graph of objects (the objects reachable from a few roots, their
// types and their values) so that a later build of the scenario, whose types
// may have changed, can read it back: references become object indices and
// member paths, types are described by form and name.
//
// The stream adapter provides writeByte(uint8_t), writeUInt32(uint32_t),
// writeBytes(const void*, size_t), writeString(std::string_view) and
// writeCodePointer(int32_t); it decides how code positions are saved.
//
// Order of use: addObject for every root, collectObjects, collectTypes,
// writeTypes, writeObjects, then any references the caller adds.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/CompositionType.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "scenario/vm/ValueWalk.h"

namespace ystvm {

// Step and head bytes of a saved reference path.
enum SavedPathByte : std::uint8_t {
    kPathNull = 0,
    kPathPresent = 1,
    kPathArrayElement = 1,
    kPathTupleMember = 2,
    kPathRecordMember = 3,
    kPathEnd = 255,
};

inline constexpr std::uint32_t kSavedNullObject = 0xFFFFFFFFu;

template <class Stream>
class ObjectWriter {
public:
    // Writes the value of `type` at `offset` of the object instead of its form.
    using Hook = std::function<void(Stream&, Object*, std::uint32_t, const Type*)>;

    // The adapter is kept by value; adapters hold references to their streams.
    ObjectWriter(Stream stream, std::shared_ptr<const TypeManager> types)
        : stream_(std::move(stream)), types_(std::move(types)) {}

    void setHook(const Type* type, Hook hook) { hooks_[type] = std::move(hook); }

    // -1 for null; otherwise the object's index, appending it when new.
    std::int32_t addObject(Object* object) {
        if (!object) return -1;
        auto [it, added] = objectIndex_.try_emplace(object, static_cast<std::uint32_t>(objects_.size()));
        if (added) objects_.push_back(object);
        return static_cast<std::int32_t>(it->second);
    }

    // Roots first, in the order they were added, then everything they reach,
    // breadth first.
    void collectObjects() {
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            Object* object = objects_[i];
            forEachReferencedObject(object->data(), 0, object->type().get(),
                                    [this](Object* referenced) { addObject(referenced); });
        }
    }

    // Each type before its members, depth first, each type once.
    void collectTypes() {
        std::vector<const Type*> pending;
        for (Object* object : objects_) {
            pending.push_back(object->type().get());
            while (!pending.empty()) {
                const Type* type = pending.back();
                pending.pop_back();
                if (!type) throw VMException("Fatal: Unknown type form.");
                auto [it, added] = typeIndex_.try_emplace(type, static_cast<std::uint32_t>(graphTypes_.size()));
                if (!added) continue;
                graphTypes_.push_back(type);
                if (type->form() == kFormPrimitive) continue;
                const auto* composite = dynamic_cast<const CompositionType*>(type);
                if (!composite) throw VMException("Fatal: Unknown type form.");
                if (type->form() == kFormArray) {
                    if (composite->memberCount() > 0) pending.push_back(composite->memberType(0).get());
                    else pending.push_back(static_cast<const ArrayType*>(composite)->elementType().get());
                    continue;
                }
                // Reversed, so that the first member comes off the stack first.
                for (std::uint32_t i = composite->memberCount(); i-- > 0;)
                    pending.push_back(composite->memberType(i).get());
            }
        }
    }

    void writeTypes() {
        stream_.writeUInt32(static_cast<std::uint32_t>(graphTypes_.size()));
        for (const Type* type : graphTypes_) {
            stream_.writeString(types_ ? types_->typeName(type) : std::string());
            const std::int32_t form = type->form();
            switch (form) {
            case kFormPrimitive: {
                const auto* primitive = dynamic_cast<const PrimitiveType*>(type);
                if (!primitive) throw VMException("Fatal: Unknown type form.");
                if (primitive->kind() < 0 || primitive->kind() > kKindCodePointer)
                    throw VMException("Fatal: Unknown primitive type.");
                stream_.writeByte(static_cast<std::uint8_t>(form));
                stream_.writeByte(static_cast<std::uint8_t>(primitive->kind()));
                break;
            }
            case kFormArray: {
                const auto* array = dynamic_cast<const ArrayType*>(type);
                if (!array) throw VMException("Fatal: Unknown type form.");
                stream_.writeByte(static_cast<std::uint8_t>(form));
                stream_.writeUInt32(array->memberCount());
                stream_.writeUInt32(indexOfType(array->elementType().get()));
                break;
            }
            case kFormTuple: {
                const auto* tuple = dynamic_cast<const CompositionType*>(type);
                if (!tuple) throw VMException("Fatal: Unknown type form.");
                stream_.writeByte(static_cast<std::uint8_t>(form));
                stream_.writeUInt32(tuple->memberCount());
                for (std::uint32_t i = 0; i < tuple->memberCount(); ++i)
                    stream_.writeUInt32(indexOfType(tuple->memberType(i).get()));
                break;
            }
            case kFormRecord: {
                const auto* record = dynamic_cast<const RecordType*>(type);
                if (!record) throw VMException("Fatal: Unknown type form.");
                stream_.writeByte(static_cast<std::uint8_t>(form));
                stream_.writeUInt32(record->memberCount());
                for (std::uint32_t i = 0; i < record->memberCount(); ++i) {
                    stream_.writeString(record->member(i).name);
                    stream_.writeUInt32(indexOfType(record->member(i).type.get()));
                }
                break;
            }
            default:
                throw VMException("Fatal: Unknown type form.");
            }
        }
    }

    void writeObjects() {
        stream_.writeUInt32(static_cast<std::uint32_t>(objects_.size()));
        for (Object* object : objects_) {
            stream_.writeUInt32(indexOfType(object->type().get()));
            writeValue(object, 0, object->type().get());
        }
    }

    // A variable reference as a member path from its object's type down to
    // the target. A target that no path reaches throws a VMException with an
    // empty message.
    void writeReference(const RefTarget& ref) {
        if (!ref.object) {
            stream_.writeByte(kPathNull);
            return;
        }
        stream_.writeByte(kPathPresent);
        stream_.writeUInt32(static_cast<std::uint32_t>(objectIndex(ref.object)));
        const Type* type = ref.object->type().get();
        stream_.writeUInt32(indexOfType(type));
        std::uint32_t base = 0;
        while (!type->equals(ref.type)) {
            if (type->form() == kFormPrimitive || ref.offset < base) throw VMException("");
            const auto* composite = dynamic_cast<const CompositionType*>(type);
            if (!composite) throw VMException("");
            const std::uint32_t relative = ref.offset - base;
            std::uint32_t index = 0;
            switch (type->form()) {
            case kFormArray: {
                const std::uint32_t elementSize = static_cast<const ArrayType*>(composite)->elementType()->size();
                // Every element of an empty element type shares one offset,
                // so no index names the target.
                if (elementSize == 0) throw VMException("");
                index = relative / elementSize;
                stream_.writeByte(kPathArrayElement);
                stream_.writeUInt32(index);
                break;
            }
            case kFormTuple:
                index = composite->memberIndexAt(relative);
                stream_.writeByte(kPathTupleMember);
                stream_.writeUInt32(index);
                break;
            case kFormRecord:
                index = composite->memberIndexAt(relative);
                stream_.writeByte(kPathRecordMember);
                stream_.writeString(static_cast<const RecordType*>(composite)->member(index).name);
                break;
            default:
                throw VMException("");
            }
            base += composite->memberOffset(index);
            type = composite->memberType(index).get();
        }
        stream_.writeByte(kPathEnd);
    }

    // -1 for null; throws for an object the table does not hold.
    std::int32_t objectIndex(Object* object) const {
        if (!object) return -1;
        auto it = objectIndex_.find(object);
        if (it == objectIndex_.end()) throw VMException("Fatal: Failed to find object index.");
        return static_cast<std::int32_t>(it->second);
    }

    const std::vector<Object*>& objects() const { return objects_; }
    const std::vector<const Type*>& graphTypes() const { return graphTypes_; }
    Stream& stream() { return stream_; }

private:
    std::uint32_t indexOfType(const Type* type) const {
        auto it = typeIndex_.find(type);
        if (it == typeIndex_.end()) throw VMException("Fatal: Unknown type form.");
        return it->second;
    }

    // Composite values are walked with a heap stack: types nest as deep as a
    // scenario makes them.
    void writeValue(Object* object, std::uint32_t offset, const Type* type) {
        struct Frame {
            const CompositionType* type;
            std::uint32_t base;
            std::uint32_t next;
            std::uint32_t end;
            std::uint32_t count;      // members to write; `end` stops short of it for empty elements
            std::uint64_t hookCalls;  // before the first element
        };
        std::vector<Frame> stack;
        auto enter = [&](std::uint32_t at, const Type* t) {
            if (!hooks_.empty()) {
                auto hook = hooks_.find(t);
                if (hook != hooks_.end()) {
                    ++hookCalls_;
                    hook->second(stream_, object, at, t);
                    return;
                }
            }
            if (!t) throw VMException("Fatal: Unknown type form.");
            if (t->form() == kFormPrimitive) {
                const auto* primitive = dynamic_cast<const PrimitiveType*>(t);
                if (!primitive) throw VMException("Fatal: Unknown type form.");
                writePrimitive(object->data() + at, primitive->kind());
                return;
            }
            const auto* composite = dynamic_cast<const CompositionType*>(t);
            if (!composite) throw VMException("Fatal: Unknown type form.");
            const std::uint32_t count = composite->memberCount();
            // Elements without bytes write nothing, and every element meets
            // the same types: unless the first one called a hook, it stands
            // for all of them.
            const std::uint32_t end = t->form() == kFormArray && t->size() == 0 && count > 1 ? 1 : count;
            stack.push_back(Frame{composite, at, 0, end, count, hookCalls_});
        };
        enter(offset, type);
        while (!stack.empty()) {
            Frame& frame = stack.back();
            if (frame.next >= frame.end) {
                if (frame.end < frame.count && frame.hookCalls != hookCalls_) {
                    frame.end = frame.count;
                    continue;
                }
                stack.pop_back();
                continue;
            }
            const std::uint32_t index = frame.next++;
            const CompositionType* composite = frame.type;
            const std::uint32_t base = frame.base;
            enter(base + composite->memberOffset(index), composite->memberType(index).get());
        }
    }

    void writePrimitive(const std::uint8_t* at, std::int32_t kind) {
        switch (kind) {
        case kKindInt8:
        case kKindInt16:
        case kKindInt32:
        case kKindInt64:
        case kKindFloat:
        case kKindDouble:
            stream_.writeBytes(at, primitiveKindSize(kind));
            return;
        case kKindObjectRef: {
            const std::int32_t index = objectIndex(loadObjectPointer(at));
            stream_.writeUInt32(index < 0 ? kSavedNullObject : static_cast<std::uint32_t>(index));
            return;
        }
        case kKindValueRef:
            writeReference(PackedRefPtr(const_cast<std::uint8_t*>(at)).get());
            return;
        case kKindCodePointer: {
            std::int32_t position;
            std::memcpy(&position, at, sizeof position);
            stream_.writeCodePointer(position);
            return;
        }
        default:
            throw VMException("Fatal: Unknown primitive type.");
        }
    }

    Stream stream_;
    std::shared_ptr<const TypeManager> types_;
    // The table keeps no counts: a writer lives while one record is written,
    // and the objects stay alive through the variables they were reached from.
    std::vector<Object*> objects_;
    std::unordered_map<const Object*, std::uint32_t> objectIndex_;
    std::vector<const Type*> graphTypes_;
    std::unordered_map<const Type*, std::uint32_t> typeIndex_;
    std::map<const Type*, Hook> hooks_;
    std::uint64_t hookCalls_ = 0;
};

}  // namespace ystvm
