/*
 * Places wait marks on text-area layers. targetIds turns the settings into a sorted list of layer
 * ids without repeats. showMarks builds one TextWaitMark for each id that names a TextAreaLayer,
 * positions it and adds it as that area's child. hideMarks stops, hides and detaches every mark.
 * marks_ holds the shared pointers that keep the marks alive between these calls, and the
 * destructor hides whatever is still shown.
 */
#include "textpres/waitmark/TextWaitMarkManager.h"

#include <algorithm>

#include "image/cache/ImageResourceCache.h"
#include "layers/manager/LayerManager.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerSelector.h"

namespace tov {

TextWaitMarkManager::TextWaitMarkManager(const SecReader& resources, LayerManager& layers,
                                         TextAreaLayerSelector& selector)
    : resources_(resources), layers_(layers), selector_(selector) {}

TextWaitMarkManager::~TextWaitMarkManager() { hideMarks(); }

std::vector<std::int32_t> TextWaitMarkManager::targetIds(const TextWaitMarkSettings& settings) const {
    std::vector<std::int32_t> ids;
    if (settings.allTextAreas) {
        ids = layers_.findLayerIdsByTypeName(textarealayer::TextAreaLayer::kTypeName);
    } else {
        if (settings.selectedTextArea) {
            if (const std::optional<std::int32_t> selected = selector_.selectedLayerId()) ids.push_back(*selected);
        }
        ids.insert(ids.end(), settings.layerIds.begin(), settings.layerIds.end());
    }
    // Sorting then unique removes an id named twice, such as the selected area also listed in
    // layerIds, so no area gets two marks.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void TextWaitMarkManager::showMarks(const TextWaitMarkSettings& settings,
                                    const std::shared_ptr<TextWaitMarkProgress>& progress) {
    hideMarks();
    // Hiding comes first, so settings without frames still clear the marks shown before.
    if (settings.frames.empty()) return;
    for (const std::int32_t id : targetIds(settings)) {
        const auto area = std::dynamic_pointer_cast<textarealayer::TextAreaLayer>(layers_.findLayer(id));
        // Ids of layers that are not text areas, or that no longer exist, are skipped.
        if (!area) continue;
        std::shared_ptr<TextWaitMark> mark = TextWaitMark::create();
        mark->clearFrames(static_cast<std::uint32_t>(settings.frames.size()));
        for (const TextWaitMarkSettings::Frame& frame : settings.frames)
            mark->addFrame(frame.durationMs, getImageResource(frame.imageId, &resources_));
        if (progress && settings.followProgress) mark->followProgress(progress);
        // The bounds are read only after every frame is added, because addFrame grows them; the
        // area's position rule uses their full width and height.
        const lumo::Rect& bounds = mark->getBounds();
        const auto [x, y] = area->getWaitMarkPosition(settings, bounds.width, bounds.height);
        mark->setPosition(x, y);
        area->addChild(mark.get());
        marks_.push_back(std::move(mark));
    }
    // Marks become visible and start only after all are placed. A mark whose frames have no image
    // has empty bounds and is not made visible, but is still started.
    for (const std::shared_ptr<TextWaitMark>& mark : marks_) {
        if (!mark->getBounds().isEmpty()) mark->setVisible(true);
        mark->start();
        mark->invalidate();
    }
    shown_ = true;
}

void TextWaitMarkManager::hideMarks() {
    shown_ = false;
    for (const std::shared_ptr<TextWaitMark>& mark : marks_) {
        mark->stop();
        mark->setVisible(false);
        // A mark without a parent is only stopped and hidden before marks_ drops it.
        if (lumo::imagecompo::Component* parent = mark->getParent()) parent->removeChild(mark.get());
    }
    marks_.clear();
}

}  // namespace tov
