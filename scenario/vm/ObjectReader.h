#pragma once
// Reads an object graph written by ObjectWriter and converts it to the
// current scenario's types on the way: named types are matched by name,
// record members by name, array elements and tuple members by position,
// numbers by a conversion that refuses to lose them. Reference paths are
// resolved against the current types, so they follow members that moved.
//
// The stream adapter provides readByte(), readUInt32(), readBytes(void*,
// size_t), readString() (a counted string of bounded length), readCodePointer()
// (a position in the current code) and bytesAvailable() (what the input still
// holds, or the largest uint64_t when unknown); short data throws
// lumo::io::IOFormatException.
//
// Everything the saved data counts or sizes is bounded before it is
// allocated: tables grow only as their entries are read, and an object of a
// layout taken from the save must fit in what the input still holds.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/CompositionType.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/ObjectWriter.h"
#include "scenario/vm/PrimitiveConversion.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/SavedTypeCtor.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/VMException.h"
#include "scenario/vm/ValueWalk.h"

namespace ystvm {

inline constexpr std::uint32_t kMaxSavedTypeCount = 262144;
inline constexpr std::uint32_t kMaxSavedObjectCount = 10485760;
// The most bytes a value takes in memory for each byte it takes in a save: a
// null variable reference is one byte saved and three words in memory.
inline constexpr std::uint64_t kMaxValueBytesPerSavedByte = kValueRefSize;

// A reference path resolved against the current types.
struct LoadedReference {
    std::int32_t object = -1;  // -1: null reference
    std::uint32_t offset = 0;
    const Type* type = nullptr;  // type of the target
    const Type* root = nullptr;  // type the path starts from: the object's type
};

template <class Stream>
class ObjectReader {
public:
    // Reads the value whose current type is the hooked one, given the saved type.
    using Hook = std::function<void(Stream&, Object*, std::uint32_t, const Type* saved, const Type* current)>;

    ObjectReader(Stream stream, std::shared_ptr<const TypeManager> types)
        : stream_(std::move(stream)), types_(std::move(types)) {}

    void setHook(const Type* type, Hook hook) { hooks_[type] = std::move(hook); }

    void readTypes() {
        const std::uint32_t count = stream_.readUInt32();
        if (count > kMaxSavedTypeCount) throw VMException("Type count too long.");
        std::vector<TypePtr> loaded;
        std::vector<std::string> names;
        std::vector<std::unique_ptr<TypeCtor>> ctors;
        for (std::uint32_t i = 0; i < count; ++i) {
            names.push_back(stream_.readString());
            const std::uint8_t form = stream_.readByte();
            if (form > kFormRecord) throw VMException("Invalid type form.");
            switch (form) {
            case kFormPrimitive:
                loaded.push_back(readPrimitiveEntry(names.back()));
                ctors.emplace_back();
                break;
            case kFormArray: {
                const std::uint32_t elements = stream_.readUInt32();
                const std::uint32_t element = stream_.readUInt32();
                loaded.emplace_back();
                ctors.push_back(std::make_unique<ArrayTypeCtor>(elements, element));
                break;
            }
            case kFormTuple: {
                const std::uint32_t members = stream_.readUInt32();
                std::vector<std::uint32_t> indices;
                indices.reserve(boundedReserve(members, 4));
                for (std::uint32_t m = 0; m < members; ++m) indices.push_back(stream_.readUInt32());
                loaded.emplace_back();
                ctors.push_back(std::make_unique<TupleTypeCtor>(std::move(indices)));
                break;
            }
            default: {
                const std::uint32_t members = stream_.readUInt32();
                std::vector<std::pair<std::string, std::uint32_t>> entries;
                entries.reserve(boundedReserve(members, 8));
                for (std::uint32_t m = 0; m < members; ++m) {
                    std::string name = stream_.readString();
                    const std::uint32_t index = stream_.readUInt32();
                    entries.emplace_back(std::move(name), index);
                }
                loaded.emplace_back();
                ctors.push_back(std::make_unique<RecordTypeCtor>(std::move(entries)));
                break;
            }
            }
        }
        resolveSavedTypes(loaded, ctors);
        loadedTypes_ = std::move(loaded);
        loadedNames_ = std::move(names);
    }

    void readObjects() {
        const std::uint32_t count = stream_.readUInt32();
        if (count > kMaxSavedObjectCount) throw VMException("Object count too long.");
        objectCount_ = count;
        objects_.reserve(boundedReserve(count, 4));
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t typeIndex = stream_.readUInt32();
            const TypePtr& target = targetType(typeIndex);
            // A layout from the save itself is as large as the save says:
            // it must be backed by what the input still holds. The current
            // scenario's own types are trusted.
            if (loadedNames_[typeIndex].empty()) {
                const std::uint64_t available = stream_.bytesAvailable();
                if (available < UINT64_MAX / kMaxValueBytesPerSavedByte &&
                    target->size() > available * kMaxValueBytesPerSavedByte)
                    throw VMException(kTypeTooLargeMessage);
            }
            ObjectPtr object = Object::create(target);
            readValue(object.get(), 0, loadedTypes_[typeIndex].get(), target.get());
            objects_.push_back(std::move(object));
        }
    }

    // Stores every object reference that was read before its object.
    void applyFixups() {
        std::vector<Fixup> fixups = std::move(fixups_);
        fixups_.clear();
        for (const Fixup& fixup : fixups) {
            if (fixup.owner >= objects_.size() || !objects_[fixup.owner]) continue;
            Object* target = fixup.target < objects_.size() ? objects_[fixup.target].get() : nullptr;
            // A path must start from its object's own type, or the type it
            // names would not belong to the object it keeps alive.
            if (target && fixup.root && target->type().get() != fixup.root) throw VMException("");
            PackedObjectPtr(objects_[fixup.owner]->data() + fixup.offset).store(target);
        }
    }

    // Releases what a failed read built: the objects of the table are
    // emptied, the references they held released, and the table cleared, so
    // no cycle that the fix-ups closed keeps them alive. Objects the caller
    // took from the table stay valid, emptied.
    void discard() noexcept {
        try {
            std::vector<Object*> held;
            for (const ObjectPtr& object : objects_) empty(object.get(), held);
        } catch (...) {
            // No memory to list them: the objects left keep their references.
        }
        objects_.clear();
        fixups_.clear();
    }

    // Ends a successful read: every object of the table that none of the
    // roots reaches is emptied like a failed read's, and the table cleared.
    // A damaged record can hold objects nothing names; a cycle among them
    // would otherwise never be freed.
    void discardUnreachable(const std::vector<Object*>& roots) noexcept {
        try {
            std::unordered_set<Object*> reached;
            std::vector<Object*> pending(roots);
            while (!pending.empty()) {
                Object* object = pending.back();
                pending.pop_back();
                if (!object || !reached.insert(object).second) continue;
                forEachReferencedObject(object->data(), 0, object->type().get(),
                                        [&pending](Object* next) { pending.push_back(next); });
            }
            std::vector<Object*> held;
            for (const ObjectPtr& object : objects_) {
                if (!reached.count(object.get())) empty(object.get(), held);
            }
        } catch (...) {
            // No memory to walk the graph: the table is only let go.
        }
        objects_.clear();
        fixups_.clear();
    }

    // The object at an index (one count added), or null outside the table.
    ObjectPtr objectAt(std::int64_t index) const {
        if (index < 0 || static_cast<std::uint64_t>(index) >= objects_.size()) return nullptr;
        return objects_[static_cast<std::size_t>(index)];
    }

    std::uint32_t objectCount() const { return objectCount_; }
    std::uint32_t loadedTypeCount() const { return static_cast<std::uint32_t>(loadedTypes_.size()); }
    const TypePtr& loadedType(std::uint32_t index) const { return loadedTypes_.at(index); }
    const std::string& loadedName(std::uint32_t index) const { return loadedNames_.at(index); }

    // The current type for a loaded entry: the current scenario's type of
    // that name, or the loaded layout itself when the entry has no name.
    const TypePtr& targetType(std::uint32_t typeIndex) const {
        if (typeIndex >= loadedTypes_.size()) throw VMException("Invalid type id loaded.");
        const std::string& name = loadedNames_[typeIndex];
        if (name.empty()) return loadedTypes_[typeIndex];
        if (!types_) throw VMException("Invalid type name.");
        return types_->findType(name);
    }

    // A reference path resolved against the current types. A path that does
    // not fit them throws a VMException with an empty message.
    LoadedReference readReference() {
        LoadedReference ref;
        if (stream_.readByte() == kPathNull) return ref;
        const std::uint32_t index = stream_.readUInt32();
        const std::uint32_t rootIndex = stream_.readUInt32();
        const Type* type = targetType(rootIndex).get();
        if (index >= objectCount_) throw VMException("Invalid object index.");
        ref.object = static_cast<std::int32_t>(index);
        ref.root = type;
        std::uint32_t offset = 0;
        for (std::uint8_t step = stream_.readByte(); step != kPathEnd; step = stream_.readByte()) {
            const auto* composite = dynamic_cast<const CompositionType*>(type);
            std::uint32_t member = 0;
            if (!composite) throw VMException("");
            if (step == kPathArrayElement || step == kPathTupleMember) {
                if (type->form() != (step == kPathArrayElement ? kFormArray : kFormTuple)) throw VMException("");
                member = stream_.readUInt32();
            } else if (step == kPathRecordMember) {
                if (type->form() != kFormRecord) throw VMException("");
                member = static_cast<const RecordType*>(composite)->findMember(stream_.readString());
            } else {
                throw VMException("");
            }
            if (member >= composite->memberCount()) throw VMException("");
            offset += composite->memberOffset(member);
            type = composite->memberType(member).get();
        }
        if (index < objects_.size() && objects_[index]->type().get() != ref.root) throw VMException("");
        ref.offset = offset;
        ref.type = type;
        return ref;
    }

    Stream& stream() { return stream_; }

private:
    // Empties one object and releases the references it held. They are
    // listed first, so that an object is either emptied whole or left as it was.
    static void empty(Object* object, std::vector<Object*>& held) {
        held.clear();
        forEachReferencedObject(object->data(), 0, object->type().get(),
                                [&held](Object* referenced) { held.push_back(referenced); });
        std::memset(object->data(), 0, object->size());
        for (Object* referenced : held) Object::release(referenced);
    }

    struct Fixup {
        std::uint32_t owner;   // index of the object holding the field
        std::uint32_t offset;  // of the object-pointer field in its data
        std::uint32_t target;  // index of the object to store
        const Type* root;      // for a variable reference: its path's root type
    };

    // A reservation no larger than the entries the input can still hold.
    std::size_t boundedReserve(std::uint32_t count, std::uint64_t bytesPerEntry) {
        return static_cast<std::size_t>(std::min<std::uint64_t>(count, stream_.bytesAvailable() / bytesPerEntry));
    }

    TypePtr readPrimitiveEntry(const std::string& name) {
        const std::uint8_t kind = stream_.readByte();
        if (kind > kKindCodePointer) throw VMException("Invalid primitive type id.");
        if (!name.empty()) {
            if (!types_) throw VMException("Invalid type name.");
            const TypePtr& current = types_->findType(name);
            const auto* primitive = dynamic_cast<const PrimitiveType*>(current.get());
            if (primitive && primitive->kind() == kind) return current;
        }
        return std::make_shared<const PrimitiveType>(kind);
    }

    // Current member index of each saved member, by name.
    const std::vector<std::uint32_t>& memberMap(const RecordType* saved, const RecordType* current) {
        auto [it, added] = memberMaps_.try_emplace(std::make_pair(saved, current));
        if (added) {
            try {
                it->second.reserve(saved->memberCount());
                for (std::uint32_t i = 0; i < saved->memberCount(); ++i) {
                    const std::uint32_t found = current->findMember(saved->member(i).name);
                    if (found >= current->memberCount()) throw VMException("Record member not found.");
                    it->second.push_back(found);
                }
            } catch (...) {
                memberMaps_.erase(it);
                throw;
            }
        }
        return it->second;
    }

    // Values nest as deep as their types; the walk keeps its own stack.
    void readValue(Object* object, std::uint32_t offset, const Type* saved, const Type* current) {
        struct Frame {
            const CompositionType* saved;
            const CompositionType* current;
            const std::vector<std::uint32_t>* members;  // records: current index of each saved member
            std::uint32_t base;
            std::uint32_t next;
            std::uint32_t end;
            std::uint32_t count;      // members to read; `end` stops short of it for empty elements
            std::uint64_t hookCalls;  // before the first element
        };
        std::vector<Frame> stack;
        auto enter = [&](std::uint32_t at, const Type* s, const Type* c) {
            if (!hooks_.empty()) {
                auto hook = hooks_.find(c);
                if (hook != hooks_.end()) {
                    ++hookCalls_;
                    hook->second(stream_, object, at, s, c);
                    return;
                }
            }
            if (!s) throw VMException("Fatal: Unknown type form.");
            const std::int32_t form = s->form();
            if (form == kFormPrimitive) {
                const auto* sp = dynamic_cast<const PrimitiveType*>(s);
                const auto* cp = c && c->form() == kFormPrimitive ? dynamic_cast<const PrimitiveType*>(c) : nullptr;
                if (!sp) throw VMException("Fatal: Unknown type form.");
                if (!cp) throw VMException("Type mismatch.");
                readPrimitive(object, at, sp->kind(), cp->kind());
                return;
            }
            if (form != kFormArray && form != kFormTuple && form != kFormRecord)
                throw VMException("Fatal: Unknown type form.");
            const auto* sc = dynamic_cast<const CompositionType*>(s);
            const auto* cc = c && c->form() == form ? dynamic_cast<const CompositionType*>(c) : nullptr;
            if (!sc) throw VMException("Fatal: Unknown type form.");
            if (!cc) throw VMException("Type mismatch.");
            if (cc->memberCount() < sc->memberCount()) {
                throw VMException(form == kFormArray   ? "Too short array size."
                                  : form == kFormTuple ? "Too short tuple size."
                                                       : "Too short record size.");
            }
            const std::vector<std::uint32_t>* members = nullptr;
            if (form == kFormRecord)
                members = &memberMap(static_cast<const RecordType*>(sc), static_cast<const RecordType*>(cc));
            const std::uint32_t count = sc->memberCount();
            // Saved elements without bytes read nothing, and every element
            // meets the same types: unless the first one called a hook, it
            // stands for all of them.
            const std::uint32_t end = form == kFormArray && s->size() == 0 && count > 1 ? 1 : count;
            stack.push_back(Frame{sc, cc, members, at, 0, end, count, hookCalls_});
        };
        enter(offset, saved, current);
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
            const Frame f = frame;  // `frame` dangles once enter() grows the stack
            const std::uint32_t target = f.members ? (*f.members)[index] : index;
            enter(f.base + f.current->memberOffset(target), f.saved->memberType(index).get(),
                  f.current->memberType(target).get());
        }
    }

    void readPrimitive(Object* object, std::uint32_t at, std::int32_t savedKind, std::int32_t currentKind) {
        std::uint8_t* field = object->data() + at;
        switch (primitiveConversion(savedKind, currentKind)) {
        case PrimitiveConversion::kNumber: {
            std::uint8_t bytes[8];
            stream_.readBytes(bytes, primitiveKindSize(savedKind));
            convertNumber(savedKind, bytes, currentKind, field);
            return;
        }
        case PrimitiveConversion::kObject: {
            const std::uint32_t index = stream_.readUInt32();
            if (index == kSavedNullObject) return;
            if (index >= objectCount_) throw VMException("Invalid object index.");
            storeObject(field, index, at, nullptr);
            return;
        }
        case PrimitiveConversion::kReference: {
            const LoadedReference ref = readReference();
            if (ref.object < 0) return;
            const auto index = static_cast<std::uint32_t>(ref.object);
            PackedRefPtr(field).store(RefTarget{nullptr, ref.offset, ref.type});
            storeObject(field, index, at, ref.root);
            return;
        }
        case PrimitiveConversion::kCode: {
            const std::int32_t position = stream_.readCodePointer();
            std::memcpy(field, &position, sizeof position);
            return;
        }
        }
    }

    // The object itself when it was read already; otherwise a fix-up. The
    // object being read enters the table only after its value, so a
    // reference to itself is a fix-up too.
    void storeObject(std::uint8_t* field, std::uint32_t index, std::uint32_t at, const Type* root) {
        if (index < objects_.size()) {
            PackedObjectPtr(field).store(objects_[index].get());
            return;
        }
        fixups_.push_back(Fixup{static_cast<std::uint32_t>(objects_.size()), at, index, root});
    }

    Stream stream_;
    std::shared_ptr<const TypeManager> types_;
    std::vector<TypePtr> loadedTypes_;
    std::vector<std::string> loadedNames_;
    std::vector<ObjectPtr> objects_;
    std::uint32_t objectCount_ = 0;
    std::vector<Fixup> fixups_;
    std::map<const Type*, Hook> hooks_;
    std::uint64_t hookCalls_ = 0;
    std::map<std::pair<const Type*, const Type*>, std::vector<std::uint32_t>> memberMaps_;
};

}  // namespace ystvm
