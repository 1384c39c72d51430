#pragma once
// The picture of a font sample in a font list entry; it has the sample drawn
// the first time it is painted, and lets presses through to the entry.

#include <memory>
#include <string>

#include "toolkit/widgets/ImageLabel.h"

namespace tov {

class FontSample;

class FontSampleLabel : public lumo::zaf::ImageLabel {
public:
    FontSampleLabel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                    std::shared_ptr<FontSample> sample);

    void paintSelf(lumo::screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }

    const std::shared_ptr<FontSample>& getSample() const { return sample_; }

private:
    std::shared_ptr<FontSample> sample_;
};

}  // namespace tov
