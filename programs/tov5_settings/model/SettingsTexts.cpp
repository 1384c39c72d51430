/*
 * Builds the start-up texts once, in a function-local static, and returns that same object by
 * reference to every caller.
 */
#include "programs/tov5_settings/model/SettingsTexts.h"

namespace tov5settings {

const companion::CompanionTexts& settingsToolTexts() {
    static const companion::CompanionTexts texts{
        u"シナリオファイルが見つかりませんでした。",
        u"シナリオファイルが開けませんでした。",
        u"外部設定ツールは設定対象のアプリケーションと同時には実行できません。\n"
        u"アプリケーション「%s」を終了させてからOKボタンを押してください。",
        u"外部設定ツール : アプリケーション終了のお願い",
        u"外部設定ツールは、アプリケーション「%s」が実行中かどうかを確かめられないため終了します。",
        u"エラー報告",
    };
    return texts;
}

}  // namespace tov5settings
