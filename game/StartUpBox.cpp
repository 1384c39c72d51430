/*
 * Shows a start-up box as a choice box with translated buttons and maps the pressed button back to
 * an answer. When the choice box yields no button, the box's default answer is returned and a
 * warning logs the caption, the text and the default button.
 */
#include "game/StartUpBox.h"

#include <array>
#include <optional>
#include <span>

#include "platform/core/MessageBox.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"

namespace tov {

StartUpBox::Answer showStartUpBox(const StartUpBox& box) {
    using Answer = StartUpBox::Answer;
    const bool question = box.buttons == StartUpBox::Buttons::YesNo;
    const std::array<std::u16string, 2> yesNo = {lumo::i18n::translate("Yes"), lumo::i18n::translate("No")};
    const std::array<std::u16string, 1> ok = {lumo::i18n::translate("OK")};
    const std::span<const std::u16string> buttons =
        question ? std::span<const std::u16string>(yesNo) : std::span<const std::u16string>(ok);
    // The value is an index into buttons. No is the second of Yes/No, and every other case,
    // including the single OK, starts on the first button.
    const int defaultButton = question && box.defaultAnswer == Answer::No ? 1 : 0;
    const std::optional<int> chosen = lumo::core::showChoiceBox(box.caption, box.text, buttons, defaultButton);
    if (!chosen) {
        // Nobody can answer: the box's default does, and the log keeps both.
        lumo::log::write(lumo::log::kLevelWarning, u"%s: %s [%s]", box.caption, box.text, buttons[defaultButton]);
        return box.defaultAnswer;
    }
    if (!question) return Answer::Ok;
    return *chosen == 0 ? Answer::Yes : Answer::No;
}

}  // namespace tov
