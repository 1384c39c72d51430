#pragma once
// The table base of executors whose every command completes before execute
// returns. With nothing ever running between two steps, pausing, resuming,
// skipping and aborting have nothing to act on, and a running command is
// never saved: saveState and loadState refuse with lumo::io::IOException.

#include "scenario/exec/CodeCmdExecutorImpl.h"

namespace tov {

template <class Derived>
class NoBlockCodeCmdExecutorImpl : public CodeCmdExecutorImpl<Derived> {
public:
    using typename CodeCmdExecutorImpl<Derived>::Command;

    void pause() final {}
    void resume() final {}
    void skip() final {}
    void abort() final {}
    void saveState(lumo::io::OutputStream&) final { throw lumo::io::IOException(); }
    void loadState(lumo::io::InputStream&, std::int32_t, CodeReader*, Decoder*, bool) final {
        throw lumo::io::IOException();
    }

protected:
    explicit NoBlockCodeCmdExecutorImpl(std::span<const Command> commands) : CodeCmdExecutorImpl<Derived>(commands) {}
};

}  // namespace tov
