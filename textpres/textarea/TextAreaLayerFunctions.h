#pragma once
// The text-area natives: scenario code reconfigures text areas, appends text
// and starts reveals from inside expressions, without a command that waits.
// None returns a value.
//
// Every native takes a layer id first and checks the stack and the tag of
// every argument before anything changes ("Short stack size.", "Type
// mismatch."); an id that names no text area then changes nothing. After a
// change an area is brought up to date and committed while its auto-apply
// flag is 1.
//
// Main thread only.

namespace tov {

class ExecSpeed;
class LayerManager;
class NativeFunctionManager;
class SecReader;

// The layer manager and the reader (whose code page converts string
// arguments) must outlive the natives; so must the speed, whose fast forward
// shows appended text at once (null: never).
void initTextAreaLayerFunctions(NativeFunctionManager& natives, LayerManager& layers, const SecReader& reader,
                                const ExecSpeed* speed);

}  // namespace tov
