#pragma once
// The chapter title: a summary item ("chapter") and, as a game holder, a
// record that travels with the game (the title's UTF-16LE units and a 0 unit,
// no tag).

#include <string>

#include "engine/context/ContextSummarizer.h"
#include "scenario/exec/ContextHolder.h"

namespace tov {

class ContextSummarizerChapter : public ContextSummarizer, public ContextHolder {
public:
    ContextSummarizerChapter();

    std::string getName() const override { return "chapter"; }
    std::shared_ptr<ContextSummaryItem> summarize() override;

    bool reset() override;
    void save(lumo::io::OutputStream& out) override;
    bool load(lumo::io::InputStream& in) override;

    void setChapter(std::u16string text) { chapter_ = std::move(text); }
    const std::u16string& getChapter() const { return chapter_; }

private:
    std::u16string chapter_;
};

}  // namespace tov
