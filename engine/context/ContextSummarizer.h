#pragma once
// The producer of one named summary item, asked once per save.

#include <memory>
#include <string>

#include "engine/context/ContextSummaryItem.h"

namespace tov {

class ContextSummarizer {
public:
    virtual ~ContextSummarizer() = default;
    // The key the item is stored under.
    virtual std::string getName() const = 0;
    // Null: no item is stored.
    virtual std::shared_ptr<ContextSummaryItem> summarize() = 0;
};

}  // namespace tov
