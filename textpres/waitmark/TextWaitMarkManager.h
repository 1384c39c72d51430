#pragma once
// Shows the wait marks: one TextWaitMark on each text area that the
// settings choose, as a child of the area's component, so the mark moves,
// scales and fades with its text. Each showMarks replaces every mark shown
// before; hideMarks takes them all away. A mark whose text area is deleted
// leaves the screen with it and is dropped at the next hideMarks.
//
// The scenario reader, the layer manager and the selector must outlive the
// manager. Main thread only.

#include <memory>
#include <vector>

#include "textpres/waitmark/TextWaitMark.h"
#include "textpres/waitmark/TextWaitMarkProgress.h"
#include "textpres/waitmark/TextWaitMarkSettings.h"

namespace tov {

class LayerManager;
class SecReader;
class TextAreaLayerSelector;

class TextWaitMarkManager {
public:
    TextWaitMarkManager(const SecReader& resources, LayerManager& layers, TextAreaLayerSelector& selector);
    ~TextWaitMarkManager();
    TextWaitMarkManager(const TextWaitMarkManager&) = delete;
    TextWaitMarkManager& operator=(const TextWaitMarkManager&) = delete;

    // Hides the marks shown so far, then puts one mark on every chosen text
    // area in ascending id order: every area when settings.allTextAreas,
    // else the selected one (when settings.selectedTextArea) and those of
    // settings.layerIds; ids that name no text area are skipped. Settings
    // without frames show nothing. With followProgress set and a progress
    // source given, the marks' frames follow that source.
    void showMarks(const TextWaitMarkSettings& settings, const std::shared_ptr<TextWaitMarkProgress>& progress);
    void hideMarks();

    bool isShown() const { return shown_; }
    const std::vector<std::shared_ptr<TextWaitMark>>& marks() const { return marks_; }

private:
    std::vector<std::int32_t> targetIds(const TextWaitMarkSettings& settings) const;

    const SecReader& resources_;
    LayerManager& layers_;
    TextAreaLayerSelector& selector_;
    bool shown_ = false;
    std::vector<std::shared_ptr<TextWaitMark>> marks_;
};

}  // namespace tov
