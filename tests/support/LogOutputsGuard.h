#pragma once
// The log's outputs, with their objects and levels, put back as they were
// when the guard goes: for a test whose code registers outputs or changes
// levels (the game's start-up opens the user log, "--log-level" changes
// levels), so that it leaves the log as it found it (ProcessStateCheck.h).
// The registry is put back without the log's lock: the guard goes once the
// test's threads have stopped logging.

#include <vector>

#include "platform/log/Log.h"

namespace velmarin::test {

class LogOutputsGuard {
public:
    LogOutputsGuard() : saved_(lumo::log::getOutputs()) {}
    ~LogOutputsGuard() { lumo::log::getOutputs() = saved_; }
    LogOutputsGuard(const LogOutputsGuard&) = delete;
    LogOutputsGuard& operator=(const LogOutputsGuard&) = delete;

private:
    std::vector<lumo::log::OutputEntry> saved_;
};

}  // namespace velmarin::test
