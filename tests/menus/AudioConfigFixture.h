#pragma once
// The settings window over the game's own pages with an audio manager on a
// recording player: the scenario's sounds are those of the audio manager's
// tests (0 "loop-bgm", 1 "se", 2 "voice", 3 "bad", 4 "loop-rain") and its
// "AudioClasses" list what a test gives.

#include <memory>
#include <string>
#include <vector>

#include "menus/config/AudioConfigPanel.h"
#include "tests/media/AudioManagerFixture.h"
#include "tests/media/RecordingAudioPlayer.h"
#include "tests/menus/ConfigFixture.h"
#include "toolkit/widgets/Slider.h"

namespace velmarin::test {

class AudioConfigFixture : public ConfigFixture {
protected:
    AudioConfigFixture() { realPages_ = true; }

    // An "AudioClasses" entry; a negative test resource leaves the key out.
    static OptionNode audioClass(std::int32_t id, const std::u16string& name, std::int32_t testChannel = 0,
                                 std::int32_t testResource = -1, std::int32_t testVolume = 10000) {
        std::vector<std::pair<std::string, OptionNode>> entries = {
            {"Id", OptionNode::integer(id)}, {"Name", OptionNode::text(name)}};
        if (testResource >= 0) {
            entries.emplace_back("TestAudioId", OptionNode::integer(testChannel));
            entries.emplace_back("TestResource", OptionNode::resource(testResource));
            entries.emplace_back("TestVolume", OptionNode::integer(testVolume));
        }
        return OptionNode::map(std::move(entries));
    }
    // The scenario with these classes and tabs; an audio manager over it
    // plays on player (the recording one when null).
    void useClasses(std::vector<OptionNode> classes, std::vector<OptionNode> tabs,
                    std::shared_ptr<tov::AudioPlayer> withPlayer = nullptr, const std::string& folder = "") {
        rootOptions_ = {{"AudioClasses", OptionNode::tuple(std::move(classes))}};
        resources_ = audiotest::soundResources(folder);
        useTabs(std::move(tabs));
        audio_ = std::make_shared<tov::AudioManager>(*reader_);
        audio_->setPlayer(withPlayer ? withPlayer : player_);
    }
    static OptionNode audioTab() { return tab(u"Sound", u"Audio"); }

    // The sound panel of the first tab.
    tov::AudioConfigPanel& soundPanel() {
        tov::ConfigPanel* panel = window().getPanels().at(0);
        if (auto* audio = dynamic_cast<tov::AudioConfigPanel*>(panel)) return *audio;
        auto* found = findAudioPanel(window());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    lumo::zaf::Slider& volumeSlider(std::int32_t index) {
        return *find<lumo::zaf::Slider>("sound-class" + std::to_string(index) + "-volume");
    }
    // Presses a row's button through its action, as a click does.
    void pressButton(const std::string& id) {
        auto* button = find<lumo::zaf::AbstractButton>(id);
        ASSERT_NE(button, nullptr) << id;
        button->getModel().fireActionPerformed();
        pump();
    }

    std::shared_ptr<RecordingAudioPlayer> player_ = std::make_shared<RecordingAudioPlayer>();

private:
    static tov::AudioConfigPanel* findAudioPanel(lumo::imagecompo::Component& c) {
        if (auto* audio = dynamic_cast<tov::AudioConfigPanel*>(&c)) return audio;
        for (std::size_t i = 0; i < c.getChildCount(); ++i)
            if (auto* found = findAudioPanel(*c.getChild(i))) return found;
        return nullptr;
    }
};

}  // namespace velmarin::test
