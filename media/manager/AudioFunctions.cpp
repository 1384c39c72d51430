/*
 * Registers the scenario VM's sound natives with the native function manager. Each native is a
 * lambda that reads its int32 arguments off the execution context's stack through arguments and
 * forwards them to the shared audio manager. The two natives that return a value write it back
 * through setResult into the deepest of the call's slots. Within each lambda, the slot count given
 * to arguments must match the one given to setResult.
 */
#include "media/manager/AudioFunctions.h"

#include <array>
#include <cstdint>

#include "media/manager/AudioManager.h"
#include "scenario/NativeFunctionManager.h"
#include "scenario/vm/ExecutionContext.h"

namespace tov {

namespace {

using Context = ystvm::ExecutionContext;

// The N int32 arguments of a native that uses `slots` slots from the top
// (its own, the arguments and a result slot), all checked before anything
// is read.
template <std::size_t N>
std::array<std::int32_t, N> arguments(Context& context, std::uint32_t slots) {
    context.require(slots);
    std::array<std::int32_t, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        // values[i] is read from N - i below the top, so values[0] is the deepest argument. For N
        // = 3 the reads are fromTop(3), fromTop(2) and fromTop(1).
        const ystvm::Slot& slot = context.fromTop(static_cast<std::uint32_t>(N - i));
        if (slot.tag != ystvm::kTagInt32) ystvm::raise(ystvm::kTypeMismatch);
        values[i] = slot.i32;
    }
    return values;
}

// Overwrites the result slot, releasing what it held.
void setResult(Context& context, std::uint32_t slots, std::int32_t value) {
    // The result slot is the deepest of the call's slots. With 10 entries on the stack and slots =
    // 4, position 6 is overwritten, below the two arguments and the native's own slot.
    context.assign(context.count() - slots, ystvm::Slot::int32(value));
}

}  // namespace

void initAudioFunctions(NativeFunctionManager& natives, const std::shared_ptr<AudioManager>& manager) {
    // Each lambda captures its own copy of this shared pointer, so the manager stays alive as long
    // as any registered native holds one.
    const std::shared_ptr<AudioManager> audio = manager;
    // SoundPrepare (channel, class, resource, volume, pan, pitch)
    natives.registerFunction(0x0A964269, 0xA2FC, 0x499E, {0xA8, 0x3A, 0xEF, 0xDF, 0xB9, 0x76, 0x64, 0xE7},
                             [audio](Context& context) {
                                 // Seven slots: the native's own slot and six arguments, with no
                                 // result slot.
                                 const auto a = arguments<6>(context, 7);
                                 audio->play(a[0], a[1], a[2], a[3], a[4], a[5]);
                             });
    // SoundRemove (channel)
    natives.registerFunction(0x3811F741, 0xB87F, 0x4D1E, {0x8C, 0x88, 0x78, 0x32, 0xBA, 0x3E, 0x6C, 0x70},
                             [audio](Context& context) {
                                 const auto a = arguments<1>(context, 2);
                                 audio->removeSound(a[0]);
                             });
    // SoundRemoveRange (first channel, last channel)
    natives.registerFunction(0x233031DF, 0x31E6, 0x4AEF, {0xAD, 0x51, 0x6C, 0xFD, 0x82, 0x46, 0x4E, 0x94},
                             [audio](Context& context) {
                                 const auto a = arguments<2>(context, 3);
                                 audio->removeRange(a[0], a[1]);
                             });
    // SoundStart (channel, from start, removeWhenStopped)
    natives.registerFunction(0x0B1D4E9B, 0xA45C, 0x4AC3, {0xA3, 0x36, 0x5F, 0xBF, 0x30, 0xAB, 0x14, 0x25},
                             [audio](Context& context) {
                                 const auto a = arguments<3>(context, 4);
                                 // Any nonzero script value counts as true for both flags.
                                 audio->replay(a[0], a[1] != 0, a[2] != 0);
                             });
    // SoundStop (channel, fade time in ms)
    natives.registerFunction(0xFDCF6871, 0x457F, 0x4175, {0xB6, 0x14, 0xCA, 0xBD, 0xBD, 0x77, 0xD4, 0x68},
                             [audio](Context& context) {
                                 const auto a = arguments<2>(context, 3);
                                 audio->stop(a[0], a[1]);
                             });
    // SoundSetVolume (channel, volume, time in ms)
    natives.registerFunction(0x5E443CC5, 0xC93F, 0x4D4F, {0xAF, 0x3A, 0x7F, 0x72, 0xEB, 0xEF, 0x98, 0xAA},
                             [audio](Context& context) {
                                 const auto a = arguments<3>(context, 4);
                                 // An empty channel makes this a no-op. When a[2] is positive, the
                                 // volume change is faded over that many milliseconds.
                                 if (const auto sound = audio->getSound(a[0])) sound->setVolume(a[1], a[2]);
                             });
    // SoundSetProperty (channel, property, value)
    natives.registerFunction(0xA82BFF66, 0x2B1B, 0x4FDA, {0xBB, 0xF0, 0xCA, 0x21, 0x3E, 0x5F, 0x89, 0x6C},
                             [audio](Context& context) {
                                 const auto a = arguments<3>(context, 4);
                                 audio->setSoundProperty(a[0], a[1], a[2]);
                             });
    // SoundGetProperty (channel, property) -> value
    natives.registerFunction(0x00CA9A09, 0x4BF0, 0x4E79, {0x96, 0x01, 0x14, 0xF2, 0xFF, 0xE5, 0xED, 0xFF},
                             [audio](Context& context) {
                                 // Four slots for two arguments: the own slot, the two arguments
                                 // and the result slot that setResult writes.
                                 const auto a = arguments<2>(context, 4);
                                 setResult(context, 4, audio->getSoundProperty(a[0], a[1]));
                             });
    // SoundExists (channel) -> 1 or 0
    natives.registerFunction(0xAF164862, 0xDE7A, 0x486B, {0x82, 0x99, 0x4A, 0xFE, 0x5D, 0x91, 0x1D, 0xC0},
                             [audio](Context& context) {
                                 // Three slots: own, channel and result. The result is 1 whenever
                                 // the channel holds a sound, even one without a player handle.
                                 const auto a = arguments<1>(context, 3);
                                 setResult(context, 3, audio->hasSound(a[0]) ? 1 : 0);
                             });
}

}  // namespace tov
