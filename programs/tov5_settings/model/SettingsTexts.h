#pragma once
// The settings tool's own texts. The tool has no string table: its texts are
// part of its code, shown as they stand, untranslated.

#include "programs/companion/CompanionTexts.h"

namespace tov5settings {

// The texts of the shared start-up.
const companion::CompanionTexts& settingsToolTexts();

// The dialog's caption is the game's title followed by this.
inline constexpr char16_t kCaptionSuffix[] = u"の設定";
inline constexpr char16_t kScreenPageTitle[] = u"画面表示";
inline constexpr char16_t kResetButtonText[] = u"初期化";
inline constexpr char16_t kResetQuestion[] =
    u"ゲーム内で設定する項目も含めて全ての設定を初期状態に戻します。よろしいですか？";
inline constexpr char16_t kResetQuestionCaption[] = u"確認";
inline constexpr char16_t kSaveFailedText[] = u"設定を保存できませんでした。";
inline constexpr char16_t kResetFailedText[] = u"設定を初期化できませんでした。";
// A list entry whose value is 0: the game chooses.
inline constexpr char16_t kAutomaticText[] = u"自動";

}  // namespace tov5settings
