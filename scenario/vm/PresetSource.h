#pragma once
// What Executor::run loads into presets 0 to 2 and where result references
// are registered: the scenario's variables. The variable manager implements it.

namespace ystvm {

class Object;
class ValueRef;

class PresetSource {
public:
    virtual ~PresetSource() = default;
    virtual Object* gameVariablesObject() const = 0;
    virtual Object* systemVariablesObject() const = 0;
    // The current auto-variable frame's object; null when there is none.
    virtual Object* currentFrameObject() const = 0;
    // Links a reference handed out of the machine into the owner's reference
    // list, so that it is saved and restored with the variables.
    virtual void linkReference(ValueRef& ref) = 0;
};

}  // namespace ystvm
