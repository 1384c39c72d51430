/*
 * Builds the sound settings rows from the scenario's AudioClasses list and keeps them in step with
 * the audio manager. build stores the manager, readAudioClasses reads the rows and sorts them so
 * each class follows its parent, and buildRows with addClassRow creates the widgets, flat or
 * nested. Toggle and slider changes arrive in stateChanged and button presses arrive in
 * actionPerformed, and both write straight to the manager. paintTreeLines draws the connectors
 * from the rows' name panels and levels.
 */
#include "menus/config/AudioConfigPanel.h"

#include <algorithm>
#include <map>
#include <utility>

#include "image/cache/ImageResourceCache.h"
#include "image/shapes/LineDrawing.h"
#include "media/manager/AudioManager.h"
#include "platform/i18n/TextDomain.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"
#include "screen/screen2d/Canvas.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/ContentRect.h"
#include "toolkit/widgets/ImageLabel.h"
#include "toolkit/widgets/ShownChild.h"
#include "toolkit/widgets/Slider.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {
namespace {

using lumo::zaf::makeShown;

// The slider counts whole percent, with a unit step of 2 and a block step of 4. If kMaxVolume were
// 10000, a class volume of 7550 would show as 75, because the division truncates, and 75 would
// write back as 7500.
constexpr std::int32_t kSliderMax = 100;
constexpr std::int32_t kSliderUnit = 2;
constexpr std::int32_t kSliderBlock = 4;
constexpr std::int32_t kVolumePerPercent = AudioManager::kMaxVolume / kSliderMax;

// "prefix%d" + rest with the class number.
std::string classId(const char* prefix, std::int32_t index, const char* rest) {
    // For example, prefix "sound-class", index 3 and rest "-panel" give "sound-class3-panel".
    return prefix + std::to_string(index) + rest;
}

// A resource key's index, -1 when absent or not a resource.
std::int32_t resourceOption(const SecOptionMapPtr& map, const std::string& key) {
    // An option of another type fails the cast and also gives -1.
    const auto* resource = dynamic_cast<const SecOptionResource*>(map->find(key).get());
    return resource ? resource->value : -1;
}

// The number of ancestors, each link followed at most once per class.
std::int32_t ancestorCount(const AudioManager* manager, std::int32_t index) {
    // Counts parent links until a class is unknown or its parent fails isClassIndex, and the bound
    // on count ends a looping chain. For class 5 under class 2, where 2's parent is rejected, the
    // result is 1.
    if (!manager) return 0;
    std::int32_t count = 0;
    for (std::int32_t at = index; count < AudioManager::kClassCount;) {
        const AudioManager::AudioClass* audioClass = const_cast<AudioManager*>(manager)->audioClass(at);
        if (!audioClass || !AudioManager::isClassIndex(audioClass->parent)) break;
        at = audioClass->parent;
        ++count;
    }
    return count;
}

std::int32_t numberProperty(const lumo::zaf::UIComponent* component, std::string_view name, std::int32_t fallback) {
    const lumo::zaf::LayoutProperty p = lumo::zaf::getStyleLayoutProperty(component, name, {});
    return p.kind == lumo::zaf::LayoutProperty::kNumber ? p.value : fallback;
}

// Lets the constructor tell an absent property from one that is set to zero.
bool hasNumberProperty(const lumo::zaf::UIComponent* component, std::string_view name) {
    return lumo::zaf::getStyleLayoutProperty(component, name, {}).kind == lumo::zaf::LayoutProperty::kNumber;
}

}  // namespace

AudioConfigPanel::AudioConfigPanel(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : Panel(parent, std::move(id), std::move(styleClass)) {
    // The color is overridden only when the style sets a number, since zero is a real color too. A
    // zero alpha byte turns the lines off in paintSelf.
    if (hasNumberProperty(this, "tree-line-color"))
        treeLineColor_ = static_cast<lumo::image::ColorARGB>(numberProperty(this, "tree-line-color", 0));
    nestedClassPanels_ = numberProperty(this, "nested-class-panel", 0) != 0;
    sliderLabels_ = numberProperty(this, "slider-label-enabled", 0) != 0;
    upDownButtons_ = numberProperty(this, "updown-button-enabled", 1) != 0;
    minMaxButtons_ = numberProperty(this, "minmax-button-enabled", 1) != 0;
}

AudioConfigPanel::~AudioConfigPanel() {
    for (AudioClassRow& row : rows_) {
        row.enabledButton->getModel().removeChangeListener(this);
        row.volumeSlider->removeChangeListener(this);
    }
    if (!audioManager_) return;
    for (const AudioClassRow& row : rows_) {
        // The weak pointer expires once the test sound is gone, and the comparison skips a channel
        // that now holds another sound. So only a test sound this row started, and that still
        // plays there, gets stopped.
        const std::shared_ptr<Sound> testSound = row.testSound.lock();
        if (testSound && audioManager_->getSound(row.testChannel) == testSound)
            audioManager_->stop(row.testChannel, 0);
        // Only classes that Test muted get their sounds back.
        if (row.classMuted) audioManager_->setClassSoundsEnabled(row.index, true);
    }
}

std::uint64_t AudioConfigPanel::classPathKey(const AudioManager* manager, std::int32_t index) {
    // Walks from the class up to its root, shifting the key down a byte and putting each class
    // number in the top byte, so the root ends on top. Class 7 under root 3 gives
    // 0x0307000000000000, its parent gives 0x0300000000000000, which sorts first, and sibling 4
    // gives 0x0304000000000000, which sorts before 7. Without a manager the key holds only the
    // class's own number.
    std::uint64_t key = 0;
    std::int32_t at = index;
    for (std::int32_t steps = 0; AudioManager::isClassIndex(at) && steps < AudioManager::kClassCount; ++steps) {
        key = (key >> 8) | (static_cast<std::uint64_t>(at) << 56);
        const AudioManager::AudioClass* audioClass =
            manager ? const_cast<AudioManager*>(manager)->audioClass(at) : nullptr;
        at = audioClass ? audioClass->parent : -1;
    }
    return key;
}

void AudioConfigPanel::build(std::shared_ptr<AudioManager> audioManager, const SecReader* reader) {
    // The manager is stored first because readAudioClasses reads parents and starting values from
    // it.
    audioManager_ = std::move(audioManager);
    if (reader) rows_ = readAudioClasses(*reader);
    buildRows(reader);
}

std::vector<AudioConfigPanel::AudioClassRow> AudioConfigPanel::readAudioClasses(const SecReader& reader) const {
    // Entries that are not maps, or that lack an integer Id or a string Name, are skipped. Icon
    // and TestResource default to -1, TestAudioId to channel 0, and TestVolume to kMaxVolume.
    std::vector<AudioClassRow> rows;
    const SecOptionTuplePtr classes = reader.getOptionTuple("AudioClasses");
    if (!classes) return rows;
    for (const SecOptionPtr& element : classes->elements) {
        const SecOptionMapPtr entry = castToOptionMap(element);
        if (!entry) continue;
        const auto id = castToOptionInteger(entry->find("Id"));
        const auto name = castToOptionString(entry->find("Name"));
        if (!id || !name) continue;
        AudioClassRow row;
        row.index = id->value;
        row.name = name->value;
        row.icon = resourceOption(entry, "Icon");
        row.testChannel = getOptionInt(entry, "TestAudioId", 0);
        row.testResource = resourceOption(entry, "TestResource");
        row.testVolume = getOptionInt(entry, "TestVolume", AudioManager::kMaxVolume);
        // The parent and the starting switch and volume come from the manager, not the scenario. A
        // class the manager does not know keeps the row defaults and sorts as a root.
        if (const AudioManager::AudioClass* audioClass = audioManager_ ? audioManager_->audioClass(row.index) : nullptr) {
            row.parent = AudioManager::isClassIndex(audioClass->parent) ? audioClass->parent : -1;
            row.initialEnabled = audioClass->enabled;
            row.initialVolume = audioClass->volume;
        }
        rows.push_back(std::move(row));
    }
    const AudioManager* manager = audioManager_.get();
    // The stable sort keeps scenario order among rows with equal keys, such as rows with duplicate
    // Ids.
    std::stable_sort(rows.begin(), rows.end(), [manager](const AudioClassRow& a, const AudioClassRow& b) {
        return classPathKey(manager, a.index) < classPathKey(manager, b.index);
    });
    return rows;
}

void AudioConfigPanel::buildRows(const SecReader* reader) {
    if (!nestedClassPanels_) {
        for (AudioClassRow& row : rows_) addClassRow(row, this, reader);
        return;
    }
    std::map<std::int32_t, lumo::zaf::Panel*> childrenPanels;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        AudioClassRow& row = rows_[i];
        const auto found = childrenPanels.find(row.parent);
        // A row whose parent has no children panel goes at the top level.
        lumo::imagecompo::Component* container =
            found != childrenPanels.end() ? static_cast<lumo::imagecompo::Component*>(found->second) : this;
        auto* classPanel =
            makeShown<lumo::zaf::Panel>(container, classId("sound-class", row.index, "-panel"), "tov-config-sound-class-panel");
        auto* control = makeShown<lumo::zaf::Panel>(classPanel, classId("sound-class", row.index, "-control"),
                                                    "tov-config-sound-class-control-panel");
        // A children panel is made only when the next row is a child of this one. This works
        // because the sort puts a class's first child directly after it.
        if (i + 1 < rows_.size() && rows_[i + 1].parent == row.index) {
            childrenPanels[row.index] = makeShown<lumo::zaf::Panel>(
                classPanel, classId("sound-class", row.index, "-children"), "tov-config-sound-class-children-panel");
        }
        addClassRow(row, control, reader);
    }
}

void AudioConfigPanel::addClassRow(AudioClassRow& row, lumo::imagecompo::Component* container,
                                   const SecReader* reader) {
    const std::int32_t index = row.index;
    // The ancestor count, clamped to 0..kMaxLevel, picks the name panel's style class (level 2
    // gives "tov-config-sound-class-name-l2") and sets the tree line depth.
    row.level = std::clamp(ancestorCount(audioManager_.get(), index), 0, kMaxLevel);
    row.namePanel = makeShown<lumo::zaf::Panel>(container, classId("sound-class", index, "-name"),
                                                "tov-config-sound-class-name-l" + std::to_string(row.level));
    if (row.icon != -1) {
        makeShown<lumo::zaf::ImageLabel>(row.namePanel, classId("sound-class", index, "-icon"),
                                         "tov-config-sound-class-icon")
            ->setImage(getImageResource(row.icon, reader));
    }
    if (!row.name.empty()) {
        makeShown<lumo::zaf::TextLabel>(row.namePanel, classId("sound-class", index, "-text"),
                                        "tov-config-sound-class-text")
            ->setText(row.name);
    }

    // Each button carries its command as the event's first value and the class number as the
    // second, and actionPerformed reads them back that way.
    const auto addButton = [&](const char* suffix, const char* styleClass, std::u16string caption,
                               std::int32_t command) {
        auto* button = makeShown<lumo::zaf::PushButton>(container, classId("sound-class", index, suffix), styleClass);
        button->setText(std::move(caption));
        button->getModel().setActionCommand(command, index, 0);
        button->getModel().addActionListener(this);
        return button;
    };
    const auto addLabel = [&](const char* suffix, const char* styleClass, const char16_t* text) {
        makeShown<lumo::zaf::TextLabel>(container, classId("sound-class", index, suffix), styleClass)->setText(text);
    };

    // The toggle starts on when there is no manager or the manager does not know the class. Its
    // listener is added after setSelected, so the starting value never reaches stateChanged.
    row.enabledButton = makeShown<lumo::zaf::ToggleButton>(container, classId("sound-class", index, "-enabled"),
                                                           "tov-config-sound-class-enabled");
    row.enabledButton->getModel().setSelected(audioManager_ ? audioManager_->audioClass(index) == nullptr ||
                                                                   audioManager_->audioClass(index)->enabled
                                                             : true);
    row.enabledButton->getModel().addChangeListener(this);
    if (upDownButtons_) addButton("-down", "tov-config-sound-class-down", u"-", kCommandDown);
    if (minMaxButtons_) addButton("-min", "tov-config-sound-class-min", u"Min", kCommandMin);
    if (sliderLabels_) addLabel("-dec-text", "tov-config-sound-class-dec-text", u"0%");
    row.volumeSlider =
        makeShown<lumo::zaf::Slider>(container, classId("sound-class", index, "-volume"), "tov-config-sound-class-volume");
    row.volumeSlider->setMinimum(0);
    row.volumeSlider->setMaximum(kSliderMax);
    row.volumeSlider->setUnitStep(kSliderUnit);
    row.volumeSlider->setBlockStep(kSliderBlock);
    const AudioManager::AudioClass* audioClass = audioManager_ ? audioManager_->audioClass(index) : nullptr;
    // The value is set before addChangeListener for the same reason, and the class volume is
    // divided down to whole percent.
    row.volumeSlider->setValue((audioClass ? audioClass->volume : AudioManager::kMaxVolume) / kVolumePerPercent, true);
    row.volumeSlider->addChangeListener(this);
    if (sliderLabels_) addLabel("-inc-text", "tov-config-sound-class-inc-text", u"100%");
    if (minMaxButtons_) addButton("-max", "tov-config-sound-class-max", u"Max", kCommandMax);
    if (upDownButtons_) addButton("-up", "tov-config-sound-class-up", u"+", kCommandUp);
    auto* test = addButton("-test", "tov-config-sound-class-test", lumo::i18n::translate("Sound"), kCommandTest);
    if (row.testResource == -1) {
        test->setVisible(false);
        test->getModel().setEnabled(false);
    }
}

const AudioConfigPanel::AudioClassRow* AudioConfigPanel::findRow(std::int32_t index) const {
    for (const AudioClassRow& row : rows_)
        if (row.index == index) return &row;
    return nullptr;
}

AudioConfigPanel::AudioClassRow* AudioConfigPanel::findRowOf(std::int32_t index) {
    return const_cast<AudioClassRow*>(findRow(index));
}

void AudioConfigPanel::setClassEnabled(std::int32_t index, bool on) {
    // Writes the switch directly on the manager's class, then calls updateSounds so it takes
    // effect. Does nothing without a manager or for an unknown class.
    AudioManager::AudioClass* audioClass = audioManager_ ? audioManager_->audioClass(index) : nullptr;
    if (!audioClass) return;
    audioClass->enabled = on;
    audioManager_->updateSounds();
}

void AudioConfigPanel::stateChanged(const lumo::core::ChangeEvent& event) {
    if (!audioManager_) return;
    // Every row is matched against the event source by pointer, and a slider's percent is scaled
    // by kVolumePerPercent before it reaches the manager.
    for (const AudioClassRow& row : rows_) {
        if (event.source == static_cast<const lumo::zaf::AbstractButton*>(row.enabledButton)) {
            setClassEnabled(row.index, row.enabledButton->getModel().isSelected());
        } else if (event.source == static_cast<const lumo::zaf::SliderBase*>(row.volumeSlider)) {
            audioManager_->setClassVolume(row.index, row.volumeSlider->getValue() * kVolumePerPercent);
        }
    }
}

void AudioConfigPanel::actionPerformed(const lumo::core::ActionEvent& event) {
    if (!audioManager_) return;
    AudioClassRow* row = findRowOf(event.value2);
    if (!row) return;
    lumo::zaf::Slider& slider = *row->volumeSlider;
    switch (event.value1) {
        case kCommandTest:
            if (row->testResource == -1) return;
            // Test frees the channel, mutes the class's playing sounds and records that in
            // classMuted so the destructor can unmute them. It then plays the test resource on the
            // channel with the row's class and volume, and keeps a weak reference for the
            // destructor's check.
            audioManager_->removeSound(row->testChannel);
            audioManager_->setClassSoundsEnabled(row->index, false);
            row->classMuted = true;
            audioManager_->play(row->testChannel, row->index, row->testResource, row->testVolume, 0, 0);
            audioManager_->replay(row->testChannel, true, true);
            row->testSound = audioManager_->getSound(row->testChannel);
            break;
        case kCommandDown:
            // Down and Up move by the block step, 4 percent, with the sum done in 64 bits and
            // saturated.
            slider.setValue(lumo::saturateToInt32(std::int64_t{slider.getValue()} - slider.getBlockStep()), true);
            break;
        case kCommandUp:
            slider.setValue(lumo::saturateToInt32(std::int64_t{slider.getValue()} + slider.getBlockStep()), true);
            break;
        case kCommandMin:
            slider.setValue(slider.getMinimum(), true);
            break;
        case kCommandMax:
            slider.setValue(slider.getMaximum(), true);
            break;
        default:
            break;
    }
}

void AudioConfigPanel::revert() {
    // Restores the values saved in readAudioClasses, leaving the widgets alone.
    for (const AudioClassRow& row : rows_) {
        setClassEnabled(row.index, row.initialEnabled);
        if (audioManager_) audioManager_->setClassVolume(row.index, row.initialVolume);
    }
}

void AudioConfigPanel::resetToDefault() {
    // Uses the class's setting values, or on and kMaxVolume for a class the manager does not know.
    for (const AudioClassRow& row : rows_) {
        const AudioManager::AudioClass* audioClass = audioManager_ ? audioManager_->audioClass(row.index) : nullptr;
        setClassEnabled(row.index, audioClass ? audioClass->settingEnabled : true);
        if (audioManager_)
            audioManager_->setClassVolume(row.index, audioClass ? audioClass->settingVolume : AudioManager::kMaxVolume);
    }
}

void AudioConfigPanel::reload() {
    // Copies the manager's current switch and volume back into the widgets.
    for (const AudioClassRow& row : rows_) {
        const AudioManager::AudioClass* audioClass = audioManager_ ? audioManager_->audioClass(row.index) : nullptr;
        row.enabledButton->getModel().setSelected(audioClass ? audioClass->enabled : true);
        row.volumeSlider->setValue((audioClass ? audioClass->volume : AudioManager::kMaxVolume) / kVolumePerPercent,
                                   true);
    }
}

void AudioConfigPanel::paintSelf(lumo::screen2d::Canvas& canvas) {
    Panel::paintSelf(canvas);
    // The lines are drawn over the panel's own painting.
    if ((treeLineColor_ >> 24) != 0) paintTreeLines(*canvas.getImage());
}

void AudioConfigPanel::paintTreeLines(lumo::image::ImageBitmap& target) {
    // X[l]: where the lines of level l + 1 hang; Y[l]: where the line down
    // to the next row of level l starts.
    std::int32_t x[kMaxLevel + 2] = {};
    std::int32_t y[kMaxLevel + 2] = {};
    for (const AudioClassRow& row : rows_) {
        if (!row.namePanel) continue;
        lumo::imagecompo::Point origin{0, 0};
        if (!convertPointFrom(row.namePanel, origin)) continue;
        const lumo::Rect content = lumo::zaf::contentRect(*row.namePanel);
        // The name panel's content box in this panel's coordinates; mid is its vertical middle,
        // where the row's branch line meets it.
        const std::int32_t left = lumo::saturateToInt32(std::int64_t{origin.x} + content.x);
        const std::int32_t top = lumo::saturateToInt32(std::int64_t{origin.y} + content.y);
        const std::int32_t bottom = lumo::saturateToInt32(std::int64_t{top} + content.height);
        const std::int32_t mid = lumo::saturateToInt32((std::int64_t{top} + bottom) / 2);
        const std::int32_t level = row.level;
        if (level > kMaxLevel) continue;
        if (level >= 1) {
            // Example: a parent with left 20 and bottom 40 sets x[0] = 27 and y[1] = 43. A child
            // with left 40 and mid 55 then gets a line down at x 27 from 43 to 55 and a line
            // across from 28 to 38, and its next sibling's line starts at 55.
            const std::int32_t hang = x[level - 1];
            lumo::image::drawLine(target, hang, y[level], hang, mid, treeLineColor_);
            lumo::image::drawLine(target, lumo::saturateToInt32(std::int64_t{hang} + 1), mid,
                                  lumo::saturateToInt32(std::int64_t{left} - 2), mid, treeLineColor_);
            y[level] = mid;
        }
        x[level] = lumo::saturateToInt32(std::int64_t{left} + 7);
        // The arrays hold kMaxLevel + 2 entries because this writes one level below the deepest
        // row.
        y[level + 1] = lumo::saturateToInt32(std::int64_t{bottom} + 3);
    }
}

}  // namespace tov
