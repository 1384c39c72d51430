#pragma once
// What a text area tells the code that waits for its text: the reveal has
// shown the last item. The event reaches each listener as a queued message,
// delivered later by the main loop's message pump; destroying a listener
// drops the messages still queued for it.

#include <cstdint>

#include "platform/core/MessageListener.h"

namespace tov::textarealayer {

class TextAreaLayer;

struct TextAreaLayerEvent {
    static constexpr std::int32_t kRevealFinished = 0;

    TextAreaLayer* source = nullptr;
    // Only kRevealFinished is posted.
    std::int32_t kind = kRevealFinished;
    // The item count when the reveal ended.
    std::uint32_t count = 0;
};

class TextAreaLayerListener : public lumo::core::MessageListener {
public:
    virtual void onTextAreaLayerEvent(const TextAreaLayerEvent& event) = 0;
};

}  // namespace tov::textarealayer
