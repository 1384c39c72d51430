#pragma once
// The player's steps through the bundled sample from its first page, kept in
// vectors so that steps before the first page can be put in front; and what
// the player looks at on the game's windows: the main menu's buttons, the
// save and load window, the settings window.

#include <string>
#include <vector>

#include "tests/programs/ScriptedPlayer.h"

namespace lumo::zaf {
class Slider;
}

namespace velmarin::test::sample {

using Steps = std::vector<PlayerStep>;

// A point on the picture, away from the text area and its history button.
constexpr int kClickX = 120;
constexpr int kClickY = 160;

// The ends of the sample's pages, as the text area shows them.
inline constexpr char16_t kWelcomeEnd[] = u"がよく見えますよ。」";
inline constexpr char16_t kInvitationEnd[] = u"しませんか？」";
inline constexpr char16_t kQuestion[] = u"どうしますか？";
inline constexpr char16_t kAfterWalkEnd[] = u"に気をつけて。」";
inline constexpr char16_t kAfterRestEnd[] = u"ここで休みましょう。」";
inline constexpr char16_t kClosingEnd[] = u"クリックすると終わります。";
inline constexpr char16_t kFirstChapter[] = u"第一章　丘の上";
inline constexpr char16_t kSecondChapter[] = u"第二章　夕暮れ";

// The main menu's captions.
inline constexpr char16_t kMenuSave[] = u"セーブ";
inline constexpr char16_t kMenuLoad[] = u"ロード";
inline constexpr char16_t kMenuMore[] = u"その他";
inline constexpr char16_t kMenuConfig[] = u"設定";
inline constexpr char16_t kMenuExit[] = u"終了";

// The shown button of the open main menu with the caption, or null.
const lumo::imagecompo::Component* menuButton(tov::AppSystem& system, const std::u16string& caption);
// The settings window's slider of the setting, or null.
const lumo::zaf::Slider* configSlider(tov::AppSystem& system, const std::string& setting);
// The settings window's component of the id while it is on the screen (its
// tab's page shown), or null.
const lumo::imagecompo::Component* configComponent(tov::AppSystem& system, const std::string& id);
// A click on that component once it is on the screen.
PlayerStep clickInConfig(const std::string& id);

PlayerStep clickAtWait();
PlayerStep enterAtWait();
PlayerStep downAtChoice(std::int32_t highlighted);
PlayerStep enterAtChoice(std::int32_t highlighted);

// The right button on the picture at the wait, and the main menu's item.
PlayerStep openMainMenu(PlayerStep::Awaits at = PlayerStep::Awaits::kIdleAtWait);
PlayerStep chooseFromMenu(const std::u16string& caption);
// Main menu, the save or load item, the slot at the position on the first
// page, Enter on the confirmation. Saving leaves the window open on the
// slot, which then holds the save.
Steps saveOrLoadSlot(bool save, std::int32_t position, PlayerStep::Awaits at = PlayerStep::Awaits::kIdleAtWait);
// The save or load window's close button.
PlayerStep closeSaveWindow();
// Main menu, the exit item, Enter on the question.
Steps exitByMenu();

// From the first page: the first page clicked away; Ctrl+S and Enter on the
// second; past the choice (rest), Ctrl+L and Enter; BackSpace on the second
// page, loaded again, so that the game ends on the first page.
Steps quickSaveLoadRewind();

// From the first page: the first two pages clicked away, Down and Enter on
// the choice's item (0 walk, 1 rest) and so into the second chapter.
Steps toSecondChapter(std::int32_t choice);

}  // namespace velmarin::test::sample
