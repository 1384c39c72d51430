/*
 * Keeps the game and system variable objects, built from the reader's type table. Also keeps a
 * vector of auto-variable frames with a separate current index, and a ring of live ValueRefs
 * headed by liveHead_. Construction and onSecLoaded rebuild both variable objects, and the game
 * reset also empties the frames and the ring. A saved reference is written as its position in the
 * ring. It is read back by claiming the entry at that position in loadedReferences_, which the
 * game record loader fills. The string helpers convert between UTF-16 text and VM arrays in the
 * scenario's string code page.
 */
#include "scenario/vars/VariableManager.h"

#include <cstring>
#include <limits>

#include "platform/i18n/TextDomain.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "platform/log/Log.h"
#include "platform/text/TextEncoding.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/ArrayType.h"
#include "scenario/vm/VMException.h"
#include "scenario/vm/VmString.h"

namespace tov {

namespace {

// Marker byte before a saved reference: "present" is followed by a uint32 ring position, and
// "null" stands alone.
constexpr std::uint8_t kSavedRefPresent = 0;
constexpr std::uint8_t kSavedRefNull = 1;

void logTranslated(const char* message) { lumo::log::write(lumo::log::kLevelError, u"%s", lumo::i18n::translate(message)); }

}  // namespace

VariableManager::VariableManager(SecReader& reader) : reader_(&reader) {
    // The order matters: newString picks index 0 for bytes, 1 for 16-bit units and 2 for 32-bit
    // units.
    unitTypes_[0] = std::make_shared<const ystvm::PrimitiveType>(ystvm::kKindInt8);
    unitTypes_[1] = std::make_shared<const ystvm::PrimitiveType>(ystvm::kKindInt16);
    unitTypes_[2] = std::make_shared<const ystvm::PrimitiveType>(ystvm::kKindInt32);
    onSecLoaded(reader);
    // Last, so that a scenario refused above leaves no listener behind.
    reader.addListener(this);
}

std::shared_ptr<VariableManager> VariableManager::create(SecReader& reader) {
    try {
        // Only VMException becomes null; any other exception from construction still leaves
        // create.
        return std::make_shared<VariableManager>(reader);
    } catch (const ystvm::VMException& e) {
        // The cause is translated on its own: the format's own translation
        // must not see it.
        const std::u16string cause = lumo::i18n::translate(e.what());
        lumo::log::write(lumo::log::kLevelError, lumo::i18n::translate(kVariablesUnusableFormat), cause);
        return nullptr;
    }
}

VariableManager::~VariableManager() { reader_->removeListener(this); }

void VariableManager::onSecLoaded(SecReader& reader) {
    types_ = reader.types();
    resetSystemVariables();
    resetGameVariables();
}

const ystvm::TypePtr& VariableManager::variableType(std::int32_t typeIndex) const {
    // The signed index is cast to unsigned, so -1 becomes 0xFFFFFFFF. One comparison therefore
    // rejects negative indices and indices past the table. Without a type manager the count is 0
    // and every index fails.
    const std::uint32_t count = types_ ? types_->typeCount() : 0;
    if (static_cast<std::uint32_t>(typeIndex) >= count) ystvm::raise(kInvalidTypeIndexMessage);
    return types_->typeAt(static_cast<std::uint32_t>(typeIndex));
}

void VariableManager::resetSystemVariables() {
    systemVariables_ = ystvm::Object::create(variableType(reader_->systemVariableTypeIndex()));
}

void VariableManager::resetGameVariables() {
    gameVariables_ = ystvm::Object::create(variableType(reader_->gameVariableTypeIndex()));
    // The ring is detached before loadedReferences_ is cleared, so no reference stays linked to a
    // manager whose frames and variables were replaced.
    nextFrameId_ = 1;
    frames_.clear();
    currentFrame_ = kNoFrame;
    detachLiveReferences();
    loadedReferences_.clear();
}

void VariableManager::detachLiveReferences() {
    while (liveHead_.isLinked()) liveHead_.next()->unlink();
    liveHead_.setTarget(ystvm::RefTarget{});
}

const AutoFrame& VariableManager::enterFrame(std::int32_t typeIndex) {
    return pushAutoFrame(ystvm::Object::create(variableType(typeIndex)));
}

const AutoFrame& VariableManager::pushAutoFrame(ystvm::ObjectPtr object) {
    // A counter of 0 (possible after a load, which takes the saved value as is) hands out 0 and
    // stays 0. Otherwise the counter skips 0 on wrap: after 0xFFFFFFFFFFFFFFFF the next id is 1.
    const std::uint64_t id = nextFrameId_;
    if (id != 0) {
        ++nextFrameId_;
        if (nextFrameId_ == 0) nextFrameId_ = 1;
    }
    frames_.push_back(AutoFrame{id, std::move(object)});
    // A pushed frame always becomes current, even when selectFrame had chosen an outer one.
    currentFrame_ = frames_.size() - 1;
    return frames_.back();
}

void VariableManager::leaveFrame(std::int32_t typeIndex) {
    if (frames_.empty()) {
        logTranslated(kFrameStackEmptyMessage);
        return;
    }
    // variableType can throw VMException here, after the empty check has already logged nothing.
    const ystvm::TypePtr& type = variableType(typeIndex);
    const ystvm::ObjectPtr& innermost = frames_.back().object;
    // The type is compared by pointer: a distinct type object with the same layout does not match.
    if (!innermost || innermost->type().get() != type.get()) {
        logTranslated(kFrameStackInconsistentMessage);
        return;
    }
    frames_.pop_back();
    // After a pop the innermost remaining frame is current, whichever frame had been selected.
    currentFrame_ = frames_.empty() ? kNoFrame : frames_.size() - 1;
}

void VariableManager::selectFrame(std::uint64_t frameId) {
    currentFrame_ = kNoFrame;
    // Searching down from the innermost means that when ids repeat, for example two frames with id
    // 0, the last-pushed one wins.
    for (std::size_t i = frames_.size(); i-- > 0;) {
        if (frames_[i].id == frameId) {
            currentFrame_ = i;
            return;
        }
    }
}

const AutoFrame* VariableManager::currentFrame() const {
    // Each change to frames_ resets currentFrame_, so a stored index is always inside the vector.
    return currentFrame_ == kNoFrame ? nullptr : &frames_[currentFrame_];
}

ystvm::Object* VariableManager::currentFrameObject() const {
    const AutoFrame* frame = currentFrame();
    return frame ? frame->object.get() : nullptr;
}

ystvm::ValueRef VariableManager::makeValueRef(const ystvm::RefTarget& target) {
    ystvm::ValueRef ref(target);
    // Linking before the head places the reference at the end of the ring, so ring positions
    // follow link order.
    ref.linkBefore(liveHead_);
    return ref;
}

std::uint32_t VariableManager::liveReferenceCount() const {
    std::uint32_t count = 0;
    // Walks the whole ring, so the cost grows with the number of live references.
    for (const ystvm::ValueRef* at = liveHead_.next(); at != &liveHead_; at = at->next()) ++count;
    return count;
}

void VariableManager::writeValueRef(lumo::io::OutputStream& out, const ystvm::ValueRef& ref) const {
    if (!ref.isNull()) {
        std::uint32_t index = 0;
        // Matching is by identity, not by target: two references to the same variable have
        // different positions. For example, the third reference after the head writes the present
        // marker and then index 2.
        for (const ystvm::ValueRef* at = liveHead_.next(); at != &liveHead_; at = at->next(), ++index) {
            if (at == &ref) {
                out.write(kSavedRefPresent);
                lumo::io::writeUInt32(out, index);
                return;
            }
        }
    }
    out.write(kSavedRefNull);
}

ystvm::ValueRef VariableManager::readValueRef(lumo::io::InputStream& in) {
    // Any byte other than the present marker reads as a null reference, without consuming an
    // index.
    if (lumo::io::readByte(in) != kSavedRefPresent) return ystvm::ValueRef();
    const std::uint32_t index = lumo::io::readUInt32(in);
    if (index >= loadedReferences_.size()) lumo::io::throwIOFormatException();
    // The slot is emptied after it is claimed, so reading the same index twice gives the second
    // caller a target with no object. The claimed reference is linked into the ring again, so the
    // next save sees it.
    LoadedTarget claimed = std::move(loadedReferences_[index]);
    loadedReferences_[index] = LoadedTarget{};
    return makeValueRef(ystvm::RefTarget{claimed.object.get(), claimed.offset, claimed.type});
}

std::int32_t VariableManager::stringCodePage() const { return reader_->vmStringCodePage(); }

ystvm::ObjectPtr VariableManager::newString(std::u16string_view text) const {
    const std::int32_t codePage = reader_->vmStringCodePage();
    // 1200 selects 16-bit units, 12000 selects 32-bit units, and any other code page selects
    // bytes.
    const std::size_t unit = codePage == 1200 ? 1 : codePage == 12000 ? 2 : 0;
    const ystvm::TypePtr& unitType = unitTypes_[unit];
    const std::uint32_t unitSize = unitType->size();
    try {
        const std::string bytes = toMultiByte(text, static_cast<std::uint32_t>(codePage));
        // Bytes that do not fill a whole unit are dropped: 5 bytes in 2-byte units give 2 units.
        const std::size_t count = bytes.size() / unitSize;
        // The array count is 32-bit, so longer text gives null instead of a truncated array.
        if (count > std::numeric_limits<std::uint32_t>::max()) return nullptr;
        ystvm::ObjectPtr string =
            ystvm::Object::create(ystvm::makeArrayType(unitType, static_cast<std::uint32_t>(count)));
        // An empty string still gets a zero-length array; only the copy is skipped.
        if (count > 0) std::memcpy(string->data(), bytes.data(), count * unitSize);
        return string;
    } catch (const ystvm::VMException&) {
        return nullptr;
    }
}

void VariableManager::setStringValue(const ystvm::ValueRef& ref, std::u16string_view text) {
    if (ref.isNull()) return;
    try {
        // The slot is taken before the string is built. When newString returns null, nothing is
        // stored and the old string remains.
        const ystvm::PackedObjectPtr slot = ref.objectPtr();
        const ystvm::ObjectPtr string = newString(text);
        if (string) slot.store(string.get());
    } catch (const ystvm::VMException&) {
    }
}

std::u16string VariableManager::getStringValue(const ystvm::ValueRef& ref) const {
    if (ref.isNull()) return {};
    try {
        // The code page is read on each call, so after a scenario reload the new one applies.
        return vmStringToWString(ref.objectPtr().get(), reader_->vmStringCodePage());
    } catch (const ystvm::VMException&) {
        return {};
    }
}

void setIntValue(const ystvm::ValueRef& ref, std::int32_t value) {
    if (ref.isNull()) return;
    try {
        ref.int32Ptr().store(value);
    } catch (const ystvm::VMException&) {
    }
}

void setBoolValue(const ystvm::ValueRef& ref, bool flag) {
    if (ref.isNull()) return;
    try {
        // The boolean is stored in an 8-bit slot, so a variable of another width is refused by
        // int8Ptr rather than partly written.
        ref.int8Ptr().store(flag ? 1 : 0);
    } catch (const ystvm::VMException&) {
    }
}

void setDoubleValue(const ystvm::ValueRef& ref, double value) {
    if (ref.isNull()) return;
    try {
        ref.doublePtr().store(value);
    } catch (const ystvm::VMException&) {
    }
}

}  // namespace tov
