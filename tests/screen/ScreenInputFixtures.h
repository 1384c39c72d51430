/*
 * Records each call of the screen input listener as one text line: the event name, the point as
 * "x,y", " b" plus the buttons value when it is nonzero, and words for the double, repeat and
 * handled flags. Every line goes into calls and, when shared is set, into that vector as well,
 * prefixed by name if it is not empty, so several recorders can interleave into one log in call
 * order. The key and character handlers log the handled value as it arrived and then write claim
 * into it. take() hands back and empties only calls.
 */
#pragma once
// A listener of screen input that writes down what reaches it, one line per
// call, and may claim keys and characters.

#include <string>
#include <vector>

#include "screen/screen2d/Screen2DInputListener.h"

namespace velmarin::test {

class InputRecorder : public lumo::screen2d::Screen2DInputListener {
public:
    void mouseMove(std::int32_t x, std::int32_t y, std::int32_t buttons) override {
        add("move " + at(x, y) + flags(buttons));
    }
    void leftDown(std::int32_t x, std::int32_t y, std::int32_t buttons, bool dbl) override {
        add("leftDown " + at(x, y) + flags(buttons) + (dbl ? " double" : ""));
    }
    void leftUp(std::int32_t x, std::int32_t y, std::int32_t buttons) override { add("leftUp " + at(x, y) + flags(buttons)); }
    // Unlike leftDown, the double flag is dropped here and in middleDown, so right and middle
    // lines never end in " double".
    void rightDown(std::int32_t x, std::int32_t y, std::int32_t buttons, bool) override {
        add("rightDown " + at(x, y) + flags(buttons));
    }
    void rightUp(std::int32_t x, std::int32_t y, std::int32_t buttons) override { add("rightUp " + at(x, y) + flags(buttons)); }
    void middleDown(std::int32_t x, std::int32_t y, std::int32_t buttons, bool) override {
        add("middleDown " + at(x, y) + flags(buttons));
    }
    void middleUp(std::int32_t x, std::int32_t y, std::int32_t buttons) override {
        add("middleUp " + at(x, y) + flags(buttons));
    }
    void wheel(std::int32_t x, std::int32_t y, std::int32_t buttons, std::int32_t delta) override {
        add("wheel " + at(x, y) + flags(buttons) + " " + std::to_string(delta));
    }
    void mouseLeave() override { add("leave"); }
    // The incoming handled value is logged before it is overwritten; claim replaces it either way,
    // so a recorder whose claim is false turns an earlier true back to false.
    void key(bool& handled, std::int32_t code, bool down, bool repeat) override {
        add("key " + std::to_string(code) + (down ? " down" : " up") + (repeat ? " repeat" : "") +
            (handled ? " handled" : ""));
        handled = claim;
    }
    void character(bool& handled, std::int32_t code, bool repeat) override {
        add("char " + std::to_string(code) + (repeat ? " repeat" : "") + (handled ? " handled" : ""));
        handled = claim;
    }
    void focusGained() override { add("focusGained"); }
    void focusLost() override { add("focusLost"); }

    // Leaves calls empty for the next step; lines already copied into shared stay there.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    std::string name;  // prefixes each line when set
    bool claim = false;
    std::vector<std::string>* shared = nullptr;  // also written here when set

private:
    static std::string at(std::int32_t x, std::int32_t y) { return std::to_string(x) + "," + std::to_string(y); }
    // Zero buttons add nothing, so a move with buttons 0 logs "move 3,4", while buttons 1 adds "
    // b1".
    static std::string flags(std::int32_t buttons) { return buttons ? " b" + std::to_string(buttons) : ""; }
    // With name "p", leftDown(3, 4, 1, true) gives "p: leftDown 3,4 b1 double". The copy into
    // shared must come before the move into calls, which leaves line unspecified.
    void add(std::string line) {
        if (!name.empty()) line = name + ": " + line;
        if (shared) shared->push_back(line);
        calls.push_back(std::move(line));
    }
};

}  // namespace velmarin::test
