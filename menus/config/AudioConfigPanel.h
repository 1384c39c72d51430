#pragma once
// The sound settings: one row per audio class the scenario lists in
// "AudioClasses" (icon, name, on/off, a 0..100 % volume slider with optional
// "-", "+", "Min", "Max" buttons and "0%"/"100%" labels, and Test). Rows
// follow the class tree: every class after its parent, siblings and roots by
// number, optionally nested in panels and joined by drawn tree lines. Every
// change goes straight into the audio manager; Cancel puts back the exact
// volumes and switches the classes had when the panel was built.
//
// Test mutes the class's playing sounds and plays its test sound on the
// row's channel; the class stays muted while the panel lives. When the panel
// goes, it stops the test sounds it started that still play on their
// channels and gives the classes it muted their sounds back; a row whose
// Test was not pressed leaves its channel alone, whatever plays there.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/ColorARGB.h"
#include "menus/config/ConfigPanel.h"
#include "platform/core/ActionListener.h"
#include "toolkit/widgets/Panel.h"

namespace lumo::image {
class ImageBitmap;
}

namespace lumo::zaf {
class Slider;
class ToggleButton;
}

namespace tov {

class AudioManager;
class SecReader;
class Sound;

class AudioConfigPanel : public lumo::zaf::Panel,
                         public lumo::core::ChangeListener,
                         public lumo::core::ActionListener,
                         public ConfigPanel {
public:
    // The row buttons' commands; the first argument is the class number.
    static constexpr std::int32_t kCommandTest = 1;
    static constexpr std::int32_t kCommandDown = 2;
    static constexpr std::int32_t kCommandUp = 3;
    static constexpr std::int32_t kCommandMin = 4;
    static constexpr std::int32_t kCommandMax = 5;
    static constexpr std::int32_t kMaxLevel = 10;
    static constexpr lumo::image::ColorARGB kDefaultTreeLineColor = 0xFFAAAAAAu;

    struct AudioClassRow {
        std::int32_t index = 0;
        std::int32_t parent = -1;
        std::int32_t icon = -1;
        std::u16string name;
        std::int32_t testChannel = 0;
        std::int32_t testResource = -1;
        std::int32_t testVolume = 10000;
        bool initialEnabled = true;
        std::int32_t initialVolume = 10000;
        lumo::zaf::Panel* namePanel = nullptr;
        lumo::zaf::ToggleButton* enabledButton = nullptr;
        lumo::zaf::Slider* volumeSlider = nullptr;
        std::int32_t level = 0;
        // The last test sound the row started, and whether Test muted the class.
        std::weak_ptr<Sound> testSound;
        bool classMuted = false;
    };

    // Reads the look from the style sheet.
    AudioConfigPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);
    ~AudioConfigPanel() override;

    // Once, right after construction; the manager may be null (the rows
    // then change nothing).
    void build(std::shared_ptr<AudioManager> audioManager, const SecReader* reader);

    void revert() override;
    void resetToDefault() override;
    void reload() override;

    void stateChanged(const lumo::core::ChangeEvent& event) override;
    void actionPerformed(const lumo::core::ActionEvent& event) override;
    void paintSelf(lumo::screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }

    const std::vector<AudioClassRow>& getRows() const { return rows_; }
    // Null for a class number without a row.
    const AudioClassRow* findRow(std::int32_t index) const;
    lumo::image::ColorARGB getTreeLineColor() const { return treeLineColor_; }
    bool hasNestedClassPanels() const { return nestedClassPanels_; }
    bool hasSliderLabels() const { return sliderLabels_; }
    bool hasMinMaxButtons() const { return minMaxButtons_; }
    bool hasUpDownButtons() const { return upDownButtons_; }

    // The class's path from its root, one byte per level, the root in the
    // top byte: sorting by it puts every class after its parent.
    static std::uint64_t classPathKey(const AudioManager* manager, std::int32_t index);

private:
    std::vector<AudioClassRow> readAudioClasses(const SecReader& reader) const;
    void buildRows(const SecReader* reader);
    void addClassRow(AudioClassRow& row, lumo::imagecompo::Component* container, const SecReader* reader);
    AudioClassRow* findRowOf(std::int32_t index);
    void paintTreeLines(lumo::image::ImageBitmap& target);
    void setClassEnabled(std::int32_t index, bool on);

    lumo::image::ColorARGB treeLineColor_ = kDefaultTreeLineColor;
    bool nestedClassPanels_ = false;
    bool sliderLabels_ = false;
    bool minMaxButtons_ = true;
    bool upDownButtons_ = true;
    std::vector<AudioClassRow> rows_;
    std::shared_ptr<AudioManager> audioManager_;
};

}  // namespace tov
