#pragma once
// An optional block in front of every game-context file's title, written and
// checked by the game (a rich header others can read without the game).

#include "engine/context/ContextSummary.h"
#include "platform/io/InputStream.h"
#include "platform/io/OutputStream.h"

namespace tov {

class ContextManager;

class ContextFileHeaderProvider {
public:
    virtual ~ContextFileHeaderProvider() = default;
    virtual void write(lumo::io::OutputStream& out, const ContextSummary& summary, ContextManager& manager) = 0;
    // Reads the header back; whether the file belongs to this game.
    virtual bool readAndCheck(lumo::io::InputStream& in, ContextManager& manager) = 0;
};

}  // namespace tov
