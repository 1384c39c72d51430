#pragma once
// Keeps every change and action event delivered to it, in order.

#include <cstdint>
#include <vector>

#include "platform/core/ActionListener.h"

namespace velmarin::test {

struct EventRecorder : lumo::core::ChangeListener, lumo::core::ActionListener {
    void stateChanged(const lumo::core::ChangeEvent& event) override { changes.push_back(event); }
    void actionPerformed(const lumo::core::ActionEvent& event) override { actions.push_back(event); }

    // The new values of the change events whose what is id.
    std::vector<std::int32_t> values(std::int32_t id) const {
        std::vector<std::int32_t> out;
        for (const auto& e : changes)
            if (e.changed == id) out.push_back(e.newValue);
        return out;
    }

    std::vector<lumo::core::ChangeEvent> changes;
    std::vector<lumo::core::ActionEvent> actions;
};

}  // namespace velmarin::test
