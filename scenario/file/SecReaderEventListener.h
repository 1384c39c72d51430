#pragma once

namespace tov {

class SecReader;

// An object that derives state from the loaded scenario.
class SecReaderEventListener {
public:
    virtual ~SecReaderEventListener() = default;
    virtual void onSecLoaded(SecReader& reader) = 0;
};

}  // namespace tov
