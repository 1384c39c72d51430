#pragma once
// The scenario's variables: the game variables (saved with each game), the
// system variables (saved with the persistent system data), a stack of
// auto-variable frames that subroutine calls push and pop, and the ring of
// live references through which command executors hold on to variables, so
// that those references survive a save and a load.
//
// The machine reads the game variables, the system variables and the current
// frame's object as presets 0, 1 and 2 of every execution context.
//
// Records: "VarG" (game context) holds a graph of the game variables, the
// frames' objects and the live references' objects, then the frames and the
// live references; "VarS" (system context) a graph of the system variables.
// A primitive type named "___ResourceId" is saved as the resource's name, so
// resource variables survive a renumbering of the scenario's resources.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/i18n/MessageId.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"
#include "scenario/exec/ContextHolder.h"
#include "scenario/file/SecReaderEventListener.h"
#include "scenario/vm/Object.h"
#include "scenario/vm/PresetSource.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RefTarget.h"
#include "scenario/vm/TypeManager.h"
#include "scenario/vm/ValueRef.h"

namespace tov {

class SecReader;

inline constexpr const char* kInvalidTypeIndexMessage = lumo::i18n::messageId("Invalid type index.");
inline constexpr const char* kResourceIdTypeName = "___ResourceId";
inline constexpr const char* kResourceIdNotInt32Message =
    lumo::i18n::messageId("Fatal: ResourceId type is not a int32 primitive.");
inline constexpr const char* kFrameStackEmptyMessage = lumo::i18n::messageId(
    "Auto variable stack is empty. Failed to leave frame.\nPlease check the scenario files.\n"
    "The scenario file may have lost saved game data compatibility.");
inline constexpr const char* kFrameStackInconsistentMessage = lumo::i18n::messageId(
    "Auto variable stack has lost consistency. Failed to leave frame.\nPlease check the scenario files.\n"
    "The scenario file may have lost saved game data compatibility.");
inline constexpr const char* kVariablesUnusableFormat =
    lumo::i18n::messageId("Failed to prepare the scenario variables.\nBecause: %s");

struct AutoFrame {
    std::uint64_t id = 0;
    ystvm::ObjectPtr object;
};

class VariableManager : public SecReaderEventListener, public ystvm::PresetSource {
public:
    class GameContextProxy : public ContextHolder {
    public:
        explicit GameContextProxy(VariableManager& owner) : owner_(owner) {}
        bool reset() override;
        void save(lumo::io::OutputStream& out) override;
        bool load(lumo::io::InputStream& in) override;

    private:
        VariableManager& owner_;
    };

    class SystemContextProxy : public ContextHolder {
    public:
        explicit SystemContextProxy(VariableManager& owner) : owner_(owner) {}
        bool reset() override;
        void save(lumo::io::OutputStream& out) override;
        bool load(lumo::io::InputStream& in) override;

    private:
        VariableManager& owner_;
    };

    // Builds the variables from the reader (which must outlive the manager)
    // and listens to it. A variable type index outside the type table (a
    // scenario without "VARI" has -1) throws VMException "Invalid type index.".
    explicit VariableManager(SecReader& reader);
    // As the constructor, but a scenario whose variables cannot be built is
    // logged and gives null, so that start-up refuses it.
    static std::shared_ptr<VariableManager> create(SecReader& reader);
    ~VariableManager() override;
    VariableManager(const VariableManager&) = delete;
    VariableManager& operator=(const VariableManager&) = delete;

    void onSecLoaded(SecReader& reader) override;
    // New zero-filled variables; the game reset also drops every frame, sets
    // the next frame id to 1, detaches every live reference from the ring and
    // forgets the loaded references.
    void resetSystemVariables();
    void resetGameVariables();

    const ystvm::ObjectPtr& gameVariables() const { return gameVariables_; }
    const ystvm::ObjectPtr& systemVariables() const { return systemVariables_; }

    // Frames. enterFrame and pushAutoFrame return the new current frame, valid
    // until the frames change.
    const AutoFrame& enterFrame(std::int32_t typeIndex);
    const AutoFrame& pushAutoFrame(ystvm::ObjectPtr object);
    // Pops the innermost frame when its object has exactly the type object at
    // the index; otherwise, or with no frame, logs why and changes nothing.
    void leaveFrame(std::int32_t typeIndex);
    // The frame with that id becomes current, searched from the innermost;
    // none has it: no current frame.
    void selectFrame(std::uint64_t frameId);
    const AutoFrame* currentFrame() const;
    const std::vector<AutoFrame>& frames() const { return frames_; }
    std::uint64_t nextFrameId() const { return nextFrameId_; }

    // A reference to the target (its object counted), appended to the live ring.
    ystvm::ValueRef makeValueRef(const ystvm::RefTarget& target);
    std::uint32_t liveReferenceCount() const;
    // The saved form of a reference an executor holds: its position in the
    // live ring, claimed back after a load from the references the game
    // record brought. A null reference, or one not in the ring (a game reset
    // detached it), is written as null, so that what is saved always loads.
    void writeValueRef(lumo::io::OutputStream& out, const ystvm::ValueRef& ref) const;
    ystvm::ValueRef readValueRef(lumo::io::InputStream& in);

    // Strings: arrays of units in the scenario's string code page (16-bit for
    // 1200, 32-bit for 12000, bytes for any other), no terminator.
    ystvm::ObjectPtr newString(std::u16string_view text) const;
    // The code page the scenario's strings are stored in.
    std::int32_t stringCodePage() const;
    // Replaces the string in the object-reference variable the reference
    // designates; any fault leaves the old one.
    void setStringValue(const ystvm::ValueRef& ref, std::u16string_view text);
    // Empty for a null reference, no string or a fault.
    std::u16string getStringValue(const ystvm::ValueRef& ref) const;

    GameContextProxy& gameContext() { return gameProxy_; }
    SystemContextProxy& systemContext() { return systemProxy_; }

    // Presets of the execution context.
    ystvm::Object* gameVariablesObject() const override { return gameVariables_.get(); }
    ystvm::Object* systemVariablesObject() const override { return systemVariables_.get(); }
    ystvm::Object* currentFrameObject() const override;
    void linkReference(ystvm::ValueRef& ref) override { ref.linkBefore(liveHead_); }

private:
    // A reference read from a game record, waiting to be claimed.
    struct LoadedTarget {
        ystvm::ObjectPtr object;
        std::uint32_t offset = 0;
        const ystvm::Type* type = nullptr;
    };

    static constexpr std::size_t kNoFrame = static_cast<std::size_t>(-1);

    const ystvm::TypePtr& variableType(std::int32_t typeIndex) const;
    void detachLiveReferences();

    // The records; VarG and VarS. VM faults come out as lumo::io::IOException.
    void saveGame(lumo::io::OutputStream& out);
    bool loadGame(lumo::io::InputStream& in);
    void saveSystem(lumo::io::OutputStream& out);
    bool loadSystem(lumo::io::InputStream& in);

    SecReader* reader_;
    std::shared_ptr<ystvm::TypeManager> types_;
    ystvm::TypePtr unitTypes_[3];
    ystvm::ObjectPtr gameVariables_;
    ystvm::ObjectPtr systemVariables_;
    std::vector<AutoFrame> frames_;
    std::uint64_t nextFrameId_ = 1;
    std::size_t currentFrame_ = kNoFrame;
    ystvm::ValueRef liveHead_;
    std::vector<LoadedTarget> loadedReferences_;
    GameContextProxy gameProxy_{*this};
    SystemContextProxy systemProxy_{*this};
};

// Stores into the variable a reference designates: a 32-bit integer, a
// boolean as the byte 1 or 0, a double. A null reference or a variable of
// another kind drops the write.
void setIntValue(const ystvm::ValueRef& ref, std::int32_t value);
void setBoolValue(const ystvm::ValueRef& ref, bool flag);
void setDoubleValue(const ystvm::ValueRef& ref, double value);

}  // namespace tov
