#pragma once
// The boxes the game shows before its main window: a question or a notice
// owned by no window. They are asked through a prompt that can be replaced
// (the tests record and answer them); the default one shows the box, and
// where no display can show it, the box's default button answers and the
// log says so.

#include <functional>
#include <string>

namespace tov {

struct StartUpBox {
    enum class Buttons { Ok, YesNo };
    enum class Answer { Ok, Yes, No };

    std::u16string caption;
    std::u16string text;
    Buttons buttons = Buttons::Ok;
    Answer defaultAnswer = Answer::Ok;
};

using StartUpPrompt = std::function<StartUpBox::Answer(const StartUpBox& box)>;

StartUpBox::Answer showStartUpBox(const StartUpBox& box);

}  // namespace tov
