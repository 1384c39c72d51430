// Writes the sample scenario bundled with the game program, with its pictures
// and sounds beside it: a title screen whose "START" button begins the game
// while its prompt blinks, then a short scene of a few Japanese lines over a drawn
// landscape, with looping music, one spoken line, a choice of two and a
// button that opens the message history, in two chapters that each begin
// with the automatic save. The player may save, load and rewind page by
// page once the title is passed; the sample's options give the keys, the
// main menu and the settings window. It ends after the last click.
// Usage: make_sample [--end-only | --endless | --tune | --keys | --autosave | --autosave-fault] <output>.
// The options write the scenarios the program's own checks run: one that ends
// at once, one that waits on a sound that loops for ever and so runs until
// the window is closed, one that plays the tune once, waits for its end and
// ends, the sample with first key strokes of its own (Esc asks to exit,
// the wheel turned forward opens the message history, and the settings
// window has the key-binding tab), one that leaves an automatic save and
// waits, and one that leaves it and then meets a fault.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "platform/text/TextEncoding.h"
#include "tests/support/ButtonPictures.h"
#include "tests/support/CodeStream.h"
#include "tests/support/RiffWriter.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TitlePictures.h"
#include "tests/support/WarWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using velmarin::test::CodeStream;
using velmarin::test::OptionNode;
using velmarin::test::ResourceDesc;
using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;

constexpr std::uint32_t kCodePage = 932;
constexpr std::uint32_t kStringCodePage = 1200;
constexpr char kAudioFolder[] = "sample_sounds";
constexpr char kTuneFile[] = "tune.wav";
constexpr char kMusicFile[] = "music.war";
constexpr char kVoiceFile[] = "voice.wav";
constexpr char kLoopFile[] = "loop.war";

constexpr std::uint32_t kRate = 44100;
constexpr std::uint16_t kChannels = 2;
constexpr double kTwoPi = 6.283185307179586;

// The type of the scenario's string units (UTF-16).
constexpr int kStringUnitType = 3;

// Resources of the sample: the pictures of sample.iar, then the button's
// states (its tool tip is one of sample.iar), then the sounds, then the
// title's pictures.
constexpr std::int32_t kFirstButtonPicture = velmarin::test::kSamplePictureCount;
constexpr std::int32_t kMusic = kFirstButtonPicture + velmarin::test::kButtonStateCount;
constexpr std::int32_t kVoice = kMusic + 1;
constexpr std::int32_t kTune = kVoice + 1;
constexpr std::int32_t kFirstTitlePicture = kTune + 1;

// Commands used here.
constexpr std::uint16_t kPlay = 0x110;
constexpr std::uint16_t kStop = 0x111;
constexpr std::uint16_t kWaitSound = 0x116;
constexpr std::uint16_t kJump = 0x02;
constexpr std::uint16_t kReturn = 0x04;
constexpr std::uint16_t kWaitClick = 0x60;
constexpr std::uint16_t kWaitMarkFrames = 0x61;
constexpr std::uint16_t kWaitChoice = 0x70;
constexpr std::uint16_t kAddChoice = 0x71;
constexpr std::uint16_t kHistoryVoices = 0x82;
constexpr std::uint16_t kHistoryPointOfPage = 0x84;
constexpr std::uint16_t kGraphArea = 0xA0;
constexpr std::uint16_t kReplaceScene = 0xA1;
constexpr std::uint16_t kAddLayer = 0xA3;
constexpr std::uint16_t kChangeLayer = 0xA5;
constexpr std::uint16_t kTransition = 0xA6;
constexpr std::uint16_t kSetImageLayer = 0x181;
constexpr std::uint16_t kEventLoop = 0x1B0;
constexpr std::uint16_t kStopEventLoop = 0x1B1;
constexpr std::uint16_t kRemoveHandlers = 0x1B2;
constexpr std::uint16_t kAddLayerMouseHandler = 0x1C0;
constexpr std::uint16_t kAddTimerHandler = 0x1D0;
constexpr std::uint16_t kCreateTimer = 0x1D1;
constexpr std::uint16_t kDeleteTimers = 0x1D2;
constexpr std::uint16_t kStartTimers = 0x1D3;
constexpr std::uint16_t kButtonLayer = 0x140;
constexpr std::uint16_t kSaveGame = 0x40;
constexpr std::uint16_t kSwitchSaving = 0x41;
constexpr std::uint16_t kSwitchLoading = 0x43;
constexpr std::uint16_t kSetChapter = 0x44;
constexpr std::uint16_t kHistoryPoint = 0x47;
constexpr std::uint16_t kSetTextId = 0x39;
constexpr std::uint16_t kReconfigureTextArea = 0x1F1;
constexpr std::uint16_t kTiledBackground = 0x1F5;
constexpr std::uint16_t kClearTextArea = 0x1F7;
constexpr std::uint16_t kLineBreak = 0x1F8;
constexpr std::uint16_t kRuby = 0x1F9;
constexpr std::uint16_t kRubyAttributes = 0x1FA;
constexpr std::uint16_t kPushAttributes = 0x200;
constexpr std::uint8_t kEnd = 26;

// Transition kinds of the graph commands.
constexpr std::int32_t kCrossFade = 4;
constexpr std::int32_t kFreeze = -1;

// Where things are on the 640 x 480 screen.
constexpr std::int32_t kTextX = 40;
constexpr std::int32_t kTextY = 350;
constexpr std::int32_t kTextWidth = 560;
constexpr std::int32_t kTextHeight = 96;
constexpr std::int32_t kFramePadding = 16;
constexpr std::int32_t kFigureId = 1;
constexpr std::int32_t kFigureX = 240;
constexpr std::int32_t kFigureY = 40;
constexpr std::int32_t kButtonId = 300;

// The title screen: its picture, the button and the prompt as layers 0 to 2
// of the graph area; the button's handler of the left button released, and
// the timer that blinks the prompt every half second with its handler.
constexpr std::int32_t kTitleLayer = velmarin::test::kTitleLayerId;
constexpr std::int32_t kStartLayer = velmarin::test::kTitleStartLayerId;
constexpr std::int32_t kPromptLayer = velmarin::test::kTitlePromptLayerId;
constexpr std::int32_t kLeftButtonUp = 3;
constexpr std::int32_t kStartHandler = 1;
constexpr std::int32_t kBlinkHandler = 2;
constexpr std::int32_t kBlinkTimer = 1;
constexpr std::int32_t kBlinkMs = 500;
// Image-layer properties the graph commands do not give: the layer takes the
// mouse and is hit where it is drawn.
constexpr std::uint8_t kMouseEnabledKey = 16 + 5;
constexpr std::uint8_t kMouseTransparentKey = 16 + 6;

// One line of text: plain runs and ruby pairs in order.
struct Part {
    std::u16string text;
    std::u16string ruby = {};  // empty: plain text
};
using Line = std::vector<Part>;

std::string wideString(const std::u16string& text) {
    return velmarin::test::wideStringConstant(text, kStringUnitType);
}

std::string codePosition(std::int32_t position) { return "PUSH_CODE " + std::to_string(position); }

CodeStream& textRun(CodeStream& code, const std::u16string& text) {
    for (const char c : lumo::text::encodeFromWString(text.data(), text.data() + text.size(), kCodePage))
        code.unit(static_cast<std::uint8_t>(c));
    return code;
}

CodeStream& line(CodeStream& code, const Line& parts) {
    for (const Part& part : parts) {
        if (part.ruby.empty()) {
            textRun(code, part.text);
        } else {
            code.command(kRuby).operand(1, wideString(part.text)).operand(2, wideString(part.ruby)).end();
        }
    }
    return code;
}

// Every page starts at a history point, so that rewinding shows it again.
CodeStream& clearText(CodeStream& code) {
    code.command(kHistoryPoint).end();
    return code.command(kClearTextArea).end();
}

// A chapter names itself for the saves, and the history point of its first
// page is saved as the automatic save. The save records no point of its own
// (key 4): rewinding from that page then reaches the page before it, not the
// same page again.
CodeStream& chapter(CodeStream& code, const std::u16string& title) {
    code.command(kSetChapter).operand(0, wideString(title)).end();
    code.command(kHistoryPoint).end();
    return code.command(kSaveGame).operand(1, wideString(u"autosave.sdt.bak")).intOperand(4, 0).end();
}
// The first page of a chapter after the first: its point is the chapter's.
CodeStream& chapterText(CodeStream& code, const std::u16string& title) {
    return chapter(code, title).command(kClearTextArea).end();
}
CodeStream& clickWait(CodeStream& code) { return code.command(kWaitClick).end(); }

// Each page's text has an id of its own, marked read once the player has
// left it, so that fast forward runs through it in later plays. Its page of
// the message history names the newest history point, where the page began,
// so that the history window can go back there.
enum TextId : std::int32_t {
    kWelcomeText, kInvitationText, kQuestionText, kWalkText, kRestText, kClosingText, kTextCount
};
CodeStream& textId(CodeStream& code, TextId id) {
    code.command(kHistoryPointOfPage).end();
    return code.command(kSetTextId).intOperand(0, id).end();
}

// The music on channel 0, the voice on channel 1.
CodeStream& play(CodeStream& code, std::int32_t channel, std::int32_t resource) {
    return code.command(kPlay).intOperand(0, channel).intOperand(2, resource).end();
}

// The built-in text area along the bottom, framed by the nine pieces, in
// white IPA Gothic with ruby; the one-frame wait mark after the text.
void setUpTextArea(CodeStream& code) {
    code.command(kReconfigureTextArea)
        .intOperand(2, 0)
        .intOperand(3, 0)
        .intOperand(4, kTextWidth)
        .intOperand(5, kTextHeight)
        .doubleOperand(16 + 1, kTextX)
        .doubleOperand(16 + 2, kTextY)
        .end();
    code.command(kTiledBackground);
    for (std::int32_t piece = 0; piece < 9; ++piece) code.intOperand(1, velmarin::test::kSampleFrameFirst + piece);
    for (std::uint8_t key = 2; key <= 5; ++key) code.intOperand(key, kFramePadding);
    // The pieces stretched over the bands and the centre.
    code.intOperand(8, 2).intOperand(9, 2).end();
    code.command(kPushAttributes)
        .operand(1, wideString(u"IPAGothic"))
        .intOperand(4, 22)
        .intOperand(5, 0xFFFFFF)
        .end();
    code.command(kRubyAttributes)
        .operand(1, wideString(u"IPAGothic"))
        .intOperand(4, 11)
        .intOperand(5, 0xFFFFFF)
        .end();
    code.command(kWaitMarkFrames).intOperand(0, 500).intOperand(1, velmarin::test::kSampleWaitMark).end();
}

// The button on the frame's top band, at its right end: opens the message
// history when released; its tool tip, which names it, above it and ending
// where the button ends, so that it stays inside the window.
void addHistoryButton(CodeStream& code) {
    using velmarin::test::kButtonHeight;
    using velmarin::test::kButtonWidth;
    code.command(kButtonLayer)
        .intOperand(0, kButtonId)
        .operand(2, wideString(u"MessageHistory"))
        .intOperand(5, velmarin::test::kSampleHistoryTip)
        .intOperand(6, kButtonWidth - velmarin::test::kSampleHistoryTipWidth)
        .intOperand(7, -velmarin::test::kSampleHistoryTipHeight - 4)
        .doubleOperand(16 + 1, kTextWidth + kFramePadding - kButtonWidth - 4)
        .doubleOperand(16 + 2, -kFramePadding + (kFramePadding - kButtonHeight) / 2);
    for (std::int32_t state = 0; state < velmarin::test::kButtonStateCount; ++state)
        code.doubleOperand(static_cast<std::uint8_t>(16 + 72 + state), kFirstButtonPicture + state);
    code.end();
}

// Where the title's handlers begin, known after the first pass.
struct TitleHandlers {
    std::int32_t start = 0;
    std::int32_t hide = 0;
    std::int32_t show = 0;
};

// The next blink: one run of the handler at the position, which adds the
// other one again.
CodeStream& blinkNext(CodeStream& code, std::int32_t handler) {
    return code.command(kAddTimerHandler)
        .intOperand(0, kBlinkHandler)
        .operand(1, codePosition(handler))
        .intOperand(2, 1)
        .intOperand(3, kBlinkTimer)
        .end();
}

// The title screen: the picture with the button and the prompt over it; the
// scenario waits in the event loop until the button is released under the
// pointer, while the timer blinks the prompt. Then the handlers and the
// timer go; the scene that follows replaces the layers.
void title(CodeStream& code, const TitleHandlers& handlers) {
    code.command(kAddLayer)
        .intOperand(0, kFirstTitlePicture + velmarin::test::kTitleBackground)
        .intOperand(5, kTitleLayer)
        .end();
    code.command(kAddLayer)
        .intOperand(0, kFirstTitlePicture + velmarin::test::kTitleStartButton)
        .intOperand(3, velmarin::test::kTitleStartX)
        .intOperand(4, velmarin::test::kTitleStartY)
        .intOperand(5, kStartLayer)
        .end();
    code.command(kSetImageLayer)
        .intOperand(0, kStartLayer)
        .intOperand(kMouseEnabledKey, 1)
        .intOperand(kMouseTransparentKey, 0)
        .end();
    code.command(kAddLayer)
        .intOperand(0, kFirstTitlePicture + velmarin::test::kTitlePrompt)
        .intOperand(3, velmarin::test::kTitlePromptX)
        .intOperand(4, velmarin::test::kTitlePromptY)
        .intOperand(5, kPromptLayer)
        .end();
    code.command(kAddLayerMouseHandler)
        .intOperand(0, kStartHandler)
        .operand(1, codePosition(handlers.start))
        .intOperand(3, kStartLayer)
        .intOperand(4, kLeftButtonUp)
        .end();
    code.command(kCreateTimer).intOperand(0, kBlinkTimer).intOperand(1, kBlinkMs).intOperand(2, kBlinkMs).end();
    blinkNext(code, handlers.hide);
    code.command(kStartTimers).intOperand(0, kBlinkTimer).end();
    code.command(kEventLoop).end();
    code.command(kRemoveHandlers).intOperand(1, 1).end();
    code.command(kDeleteTimers).intOperand(3, 1).end();
}

// The title's handlers, subroutines of the event loop: the button stops the
// loop; the blink hides or shows the prompt and hands the next tick to the
// other half.
TitleHandlers titleHandlers(CodeStream& code, const TitleHandlers& known) {
    TitleHandlers at;
    at.start = code.here();
    code.command(kStopEventLoop).end();
    code.command(kReturn).end();
    for (const bool visible : {false, true}) {
        (visible ? at.show : at.hide) = code.here();
        code.command(kChangeLayer).intOperand(5, kPromptLayer).intOperand(9, visible ? 1 : 0).end();
        blinkNext(code, visible ? known.hide : known.show);
        code.command(kReturn).end();
    }
    return at;
}

const Line kWelcome = {{u"「ようこそ、"}, {u"旅人", u"たびびと"}, {u"さん。この"}, {u"丘", u"おか"},
                       {u"の上からは、"}, {u"港町", u"みなとまち"}, {u"がよく見えますよ。」"}};
const Line kInvitation = {{u"「"}, {u"夕暮", u"ゆうぐ"}, {u"れまで、少し"}, {u"散歩", u"さんぽ"},
                          {u"しませんか？」"}};
const Line kQuestion = {{u"どうしますか？"}};
const std::u16string kWalk = u"　一緒に歩く";
const std::u16string kRest = u"　ここで休む";
const Line kAfterWalk = {{u"「では、"}, {u"小道", u"こみち"}, {u"を案内しますね。"}, {u"足元", u"あしもと"},
                         {u"に気をつけて。」"}};
const Line kAfterRest = {{u"「それなら、"}, {u"風", u"かぜ"}, {u"の音を"}, {u"聞", u"き"},
                         {u"きながら、ここで休みましょう。」"}};
const Line kClosing = {{u"――"}, {u"今日", u"きょう"}, {u"の"}, {u"試", u"ため"},
                       {u"しはここまでです。クリックすると終わります。"}};

const std::u16string kFirstChapter = u"第一章　丘の上";
const std::u16string kSecondChapter = u"第二章　夕暮れ";

// The sample's code. The two passes put the branch positions into the choices.
Bytes sampleCode() {
    std::int32_t walk = 0;
    std::int32_t rest = 0;
    std::int32_t join = 0;
    TitleHandlers handlers;
    CodeStream code;
    for (int pass = 0; pass < 2; ++pass) {
        code = CodeStream();
        play(code, 0, kMusic);
        code.command(kGraphArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, 640).intOperand(3, 480).end();
        title(code, handlers);
        // The player may save and load from here on.
        code.command(kSwitchSaving).intOperand(0, 1).end();
        code.command(kSwitchLoading).intOperand(0, 1).end();
        setUpTextArea(code);
        addHistoryButton(code);
        // The landscape fades in over a second.
        code.command(kReplaceScene)
            .intOperand(0, velmarin::test::kSampleBackground)
            .intOperand(1, kCrossFade)
            .intOperand(6, 100)
            .end();
        // The figure joins under the frozen picture and appears through the rule.
        code.command(kAddLayer)
            .intOperand(0, velmarin::test::kSampleFigure)
            .intOperand(1, kFreeze)
            .intOperand(3, kFigureX)
            .intOperand(4, kFigureY)
            .intOperand(5, kFigureId)
            .end();
        code.command(kTransition)
            .intOperand(0, 0)
            .intOperand(1, 100)
            .intOperand(2, velmarin::test::kSampleRule)
            .intOperand(3, 64)
            .end();
        chapter(code, kFirstChapter);
        // The spoken line: its voice plays and goes into the history with it.
        play(code, 1, kVoice);
        code.command(kHistoryVoices).intOperand(0, kVoice).intOperand(1, 0).end();
        clickWait(line(textId(code, kWelcomeText), kWelcome));
        clickWait(line(textId(clearText(code), kInvitationText), kInvitation));
        line(textId(clearText(code), kQuestionText), kQuestion);
        code.command(kLineBreak).end();
        code.command(kAddChoice).operand(1, wideString(kWalk)).operand(2, codePosition(walk)).end();
        code.command(kLineBreak).end();
        code.command(kAddChoice).operand(1, wideString(kRest)).operand(2, codePosition(rest)).end();
        code.command(kWaitChoice).end();
        // The second chapter begins with the page the choice leads to.
        walk = code.here();
        clickWait(line(textId(chapterText(code, kSecondChapter), kWalkText), kAfterWalk));
        code.command(kJump).operand(1, codePosition(join)).end();
        rest = code.here();
        clickWait(line(textId(chapterText(code, kSecondChapter), kRestText), kAfterRest));
        join = code.here();
        // The music fades out over two seconds while the last line shows.
        code.command(kStop).intOperand(0, 0).intOperand(1, 2000).end();
        clickWait(line(textId(clearText(code), kClosingText), kClosing));
        code.unit(kEnd);
        handlers = titleHandlers(code, handlers);
    }
    return code.bytes;
}

// Names the chapter and saves the game as the automatic save.
CodeStream autosaved() {
    CodeStream code;
    code.command(kSetChapter).operand(0, wideString(u"Autosaved")).end();
    code.command(kSaveGame).operand(1, wideString(u"autosave.sdt.bak")).end();
    return code;
}

// The automatic save, then a click that never comes where nobody plays.
Bytes autosaveCode() {
    CodeStream code = autosaved();
    clickWait(code);
    return code.unit(kEnd).bytes;
}

// The automatic save, then a fault: a return without a call.
Bytes autosaveFaultCode() {
    CodeStream code = autosaved();
    code.command(kReturn).end();
    return code.unit(kEnd).bytes;
}

// Plays resource 0 on channel 0, waits until it has ended, ends.
Bytes playAndWaitCode() {
    CodeStream code;
    play(code, 0, 0);
    code.command(kWaitSound).intOperand(0, 0).end();
    return code.unit(kEnd).bytes;
}

// 16-bit stereo frames of a sine, with 5 ms ramps at both ends.
void appendNote(Bytes& out, double frequency, double seconds, double amplitude) {
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    const std::uint32_t ramp = kRate / 200;
    for (std::uint32_t i = 0; i < frames; ++i) {
        double gain = amplitude;
        if (i < ramp) gain *= static_cast<double>(i) / ramp;
        if (frames - i < ramp) gain *= static_cast<double>(frames - i) / ramp;
        const auto sample = static_cast<std::int16_t>(std::lround(32767.0 * gain * std::sin(kTwoPi * frequency * i / kRate)));
        for (std::uint16_t c = 0; c < kChannels; ++c) {
            out.push_back(static_cast<std::uint8_t>(sample));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
}

// C, E, G, then the C above: 0.8 seconds.
Bytes tuneFrames() {
    Bytes frames;
    for (const double frequency : {523.25, 659.25, 783.99, 1046.5}) appendNote(frames, frequency, 0.2, 0.3);
    return frames;
}

// A spoken-sounding vowel: a steady 150 Hz voice (below every note of the
// tune) with its harmonics up to 1200 Hz shaped by two formants near 700 and
// 1100 Hz, in four syllables of 0.3 seconds.
constexpr double kVoicePitch = 150.0;
Bytes voiceFrames() {
    constexpr double kSeconds = 1.2;
    constexpr double kSyllable = 0.3;
    const auto frames = static_cast<std::uint32_t>(kSeconds * kRate);
    const auto formant = [](double f, double centre, double width) {
        const double d = (f - centre) / width;
        return 1.0 / (1.0 + d * d);
    };
    Bytes out;
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0;
        for (int h = 1; h <= 8; ++h) {
            const double f = kVoicePitch * h;
            const double weight = 0.35 / h + formant(f, 700.0, 150.0) + 0.6 * formant(f, 1100.0, 150.0);
            value += weight * std::sin(kTwoPi * f * t);
        }
        // Each syllable rises and falls (a raised cosine).
        const double inSyllable = std::fmod(t, kSyllable) / kSyllable;
        const double envelope = 0.5 - 0.5 * std::cos(kTwoPi * inSyllable);
        const auto sample = static_cast<std::int16_t>(std::lround(32767.0 * 0.2 * envelope * value));
        for (std::uint16_t c = 0; c < kChannels; ++c) {
            out.push_back(static_cast<std::uint8_t>(sample));
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(sample) >> 8));
        }
    }
    return out;
}

Bytes formatBlock() {
    return velmarin::test::formatBlock(1, kChannels, kRate, 16, static_cast<std::uint16_t>(kChannels * 2));
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// An archive of one sound that loops for ever.
Bytes loopingArchive(const Bytes& frames) {
    velmarin::test::WarWriter archive;
    velmarin::test::WarWriter::Entry entry;
    entry.type = 0;
    entry.data = velmarin::test::WarWriter::waveData(formatBlock(), frames);
    entry.loopCount = -1;
    archive.add(entry);
    return archive.buildWar();
}

// The tune once as a WAVE file and looping in an archive, the voice, and a
// short note that loops for ever.
void writeSounds(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    writeFile(folder / kTuneFile, velmarin::test::riffFile({{"fmt ", formatBlock()}, {"data", tuneFrames()}}));
    writeFile(folder / kMusicFile, loopingArchive(tuneFrames()));
    writeFile(folder / kVoiceFile, velmarin::test::riffFile({{"fmt ", formatBlock()}, {"data", voiceFrames()}}));
    Bytes note;
    appendNote(note, 440.0, 0.25, 0.2);
    writeFile(folder / kLoopFile, loopingArchive(note));
}

void writePictures(const std::filesystem::path& folder) {
    velmarin::test::writeSamplePictures(folder.string());
    velmarin::test::writeButtonPictures(folder.string(), velmarin::test::kButtonStateCount);
    velmarin::test::writeTitlePictures(folder.string());
    for (const char* name : {"sample.iar", "buttons.iar", "title.iar"})
        if (!std::filesystem::is_regular_file(folder / name)) throw std::runtime_error(std::string("cannot write ") + name);
}

std::vector<ResourceDesc> sampleResources() {
    std::vector<ResourceDesc> resources = velmarin::test::samplePictureResources();
    for (ResourceDesc& button : velmarin::test::buttonResources(velmarin::test::kButtonStateCount))
        resources.push_back(std::move(button));
    resources.push_back({"music", "audio", "file-war", P{{"path", std::string(kMusicFile)}, {"arc-index", 0}}});
    resources.push_back({"voice", "audio", "file-wav", P{{"path", std::string(kVoiceFile)}}});
    resources.push_back({"tune", "audio", "file-wav", P{{"path", std::string(kTuneFile)}}});
    for (ResourceDesc& picture : velmarin::test::titlePictureResources()) resources.push_back(std::move(picture));
    return resources;
}

// The files the resources name, each once, as the scenario's required files:
// the game's start checks that they are all beside the scenario. Sounds lie
// in the audio folder.
std::vector<std::u16string> requiredFiles(const std::vector<ResourceDesc>& resources) {
    std::vector<std::u16string> files;
    for (const ResourceDesc& resource : resources) {
        for (const auto& [name, value] : resource.properties) {
            const std::string* path = std::get_if<std::string>(&value);
            if (name != "path" || !path) continue;
            const std::string file = resource.kind == "audio" ? std::string(kAudioFolder) + "/" + *path : *path;
            const std::u16string wide(file.begin(), file.end());
            if (std::find(files.begin(), files.end(), wide) == files.end()) files.push_back(wide);
        }
    }
    return files;
}

// The sample's own key strokes: Esc and the right button open the main
// menu, Ctrl+S and Ctrl+L save and load the quick slot, BackSpace rewinds a
// page, Tab held down fast-forwards, F2 opens the settings and the wheel
// turned forward the message history.
OptionNode initialKeyMap() {
    std::vector<OptionNode> strokes;
    for (const char16_t* entry :
         {u"Esc:Scenario.MainMenu", u"MouseRButton:Scenario.MainMenu", u"Ctrl+S:Scenario.QuickSave",
          u"Ctrl+L:Scenario.QuickLoad", u"BackSpace:Scenario.Rewind", u"Tab:Scenario.FastForwardOn",
          u"/Tab:Scenario.FastForwardOff", u"F2:Scenario.Config", u"MouseWheelPositive:Scenario.MessageHistory"})
        strokes.push_back(OptionNode::text(entry));
    return OptionNode::tuple(std::move(strokes));
}

// The main menu: saving and loading, the quick slot, rewinding, the
// automatic mode on and off, a submenu with the settings, the cancel item
// and the exit.
OptionNode mainMenu() {
    const auto single = [](const char16_t* name, const char16_t* command) {
        return OptionNode::map({{"Type", OptionNode::text(u"Single")},
                                {"Name", OptionNode::text(name)},
                                {"On", OptionNode::text(command)}});
    };
    const OptionNode autoMode = OptionNode::map({{"Type", OptionNode::text(u"Toggle")},
                                                 {"Name", OptionNode::text(u"オートモード")},
                                                 {"On", OptionNode::text(u"AutoClickOn")},
                                                 {"Off", OptionNode::text(u"AutoClickOff")}});
    const OptionNode more = OptionNode::map({{"Type", OptionNode::text(u"SubMenu")},
                                             {"Id", OptionNode::text(u"more")},
                                             {"Name", OptionNode::text(u"その他")},
                                             {"Items", OptionNode::tuple({single(u"設定", u"Config")})}});
    return OptionNode::map(
        {{"Items", OptionNode::tuple({single(u"セーブ", u"Save"), single(u"ロード", u"Load"),
                                      single(u"クイックセーブ", u"QuickSave"), single(u"クイックロード", u"QuickLoad"),
                                      single(u"巻き戻し", u"Rewind"), autoMode, more, OptionNode::text(u"MainMenuCancel"),
                                      single(u"終了", u"Exit")})}});
}

// The settings window: the general settings with the message speed, the
// automatic-click wait, resuming on start-up and the message preview; the
// three sound classes with their test sounds; the key bindings.
OptionNode configWindow() {
    const auto tab = [](const char16_t* name, const char16_t* type) {
        return std::vector<std::pair<std::string, OptionNode>>{{"Name", OptionNode::text(name)},
                                                               {"Type", OptionNode::text(type)}};
    };
    auto general = tab(u"一般", u"General");
    general.emplace_back("Items", OptionNode::tuple({OptionNode::text(u"UserMessageSpeed"),
                                                     OptionNode::text(u"AutoClickWait"),
                                                     OptionNode::text(u"ResumeOnStartup"), OptionNode::text(u"-"),
                                                     OptionNode::text(u"@MessagePreview")}));
    return OptionNode::map({{"Tabs", OptionNode::tuple({OptionNode::map(std::move(general)),
                                                        OptionNode::map(tab(u"サウンド", u"Audio")),
                                                        OptionNode::map(tab(u"キー", u"Key"))})}});
}

// The sound classes of the settings window, each with its test sound on a
// channel of its own, apart from those of the music and the voice (0 and 1).
constexpr std::int32_t kFirstTestChannel = 100;

OptionNode audioClasses() {
    const auto audioClass = [](std::int32_t id, const char16_t* name, std::int32_t channel, std::int32_t test) {
        return OptionNode::map({{"Id", OptionNode::integer(id)},
                                {"Name", OptionNode::text(name)},
                                {"TestAudioId", OptionNode::integer(channel)},
                                {"TestResource", OptionNode::resource(test)}});
    };
    return OptionNode::tuple({audioClass(0, u"音楽", kFirstTestChannel, kMusic),
                              audioClass(1, u"音声", kFirstTestChannel + 1, kVoice),
                              audioClass(2, u"効果音", kFirstTestChannel + 2, kTune)});
}

// The options of the game itself: its settings key, the saved games with
// their history points, the save at every exit, the read marks of its texts,
// twenty pages of rewinding, the keys, the menu, the settings window and one
// optional content that is always there.
std::vector<std::pair<std::string, OptionNode>> gameOptions() {
    return {
        {"ContextKey", OptionNode::integer(0x5A)},
        {"SaveGameContextQueue", OptionNode::integer(1)},
        {"SaveOnExitEnabled", OptionNode::integer(1)},
        {"CPM_COUNT", OptionNode::integer(kTextCount)},
        {"UserCmdRewind", OptionNode::map({{"MaxCount", OptionNode::integer(20)}})},
        {"InitialKeyMap", initialKeyMap()},
        {"MainMenu", mainMenu()},
        {"ConfigWindow", configWindow()},
        {"AudioClasses", audioClasses()},
        {"Features", OptionNode::tuple({OptionNode::map({{"Id", OptionNode::text(u"trial")},
                                                          {"Desc", OptionNode::text(u"体験版")}})})},
    };
}

// The checks' scenarios keep the plain options; the one with keys adds its
// own first key strokes, the sample the game's options.
OptionNode options(const std::string& mode) {
    std::vector<std::pair<std::string, OptionNode>> entries = {
        {"CODE_CMD_SYSTEM_NAME", OptionNode::text(u"velmarin_sys")},
        {"CODE_CMD_COMPATIBLE_VER", OptionNode::integer(0)},
        {"Title", OptionNode::text(u"Velmarin Trial")},
        {"Registry", OptionNode::map({{"Manufacturer", OptionNode::text(u"Velmarin")},
                                      {"Application", OptionNode::text(u"Trial")}})},
        {"MainWindow",
         OptionNode::map({{"ClientWidth", OptionNode::integer(640)}, {"ClientHeight", OptionNode::integer(480)}})},
        {"AudioPath", OptionNode::text(u"sample_sounds")},
    };
    if (mode.empty()) {
        for (auto& entry : gameOptions()) entries.push_back(std::move(entry));
    } else if (mode == "--keys") {
        entries.emplace_back("InitialKeyMap",
                             OptionNode::tuple({OptionNode::text(u"Esc:Scenario.Exit"),
                                                OptionNode::text(u"MouseWheelPositive:Scenario.MessageHistory"),
                                                OptionNode::text(u"MouseRButton:Scenario.MainMenu")}));
        // The main menu the right button pops up: two commands, a submenu
        // with a toggle, and the cancel item.
        const auto single = [](const char16_t* name, const char16_t* command) {
            return OptionNode::map({{"Type", OptionNode::text(u"Single")},
                                    {"Name", OptionNode::text(name)},
                                    {"On", OptionNode::text(command)}});
        };
        entries.emplace_back(
            "MainMenu",
            OptionNode::map({{"Items",
                              OptionNode::tuple({single(u"設定", u"Config"), single(u"履歴", u"MessageHistory"),
                                                 OptionNode::map({{"Type", OptionNode::text(u"SubMenu")},
                                                                  {"Id", OptionNode::text(u"more")},
                                                                  {"Name", OptionNode::text(u"その他")},
                                                                  {"Items", OptionNode::tuple({OptionNode::map(
                                                                                {{"Name", OptionNode::text(u"早送り")},
                                                                                 {"On", OptionNode::text(u"FastForwardOn")},
                                                                                 {"Off", OptionNode::text(u"FastForwardOff")}})})}}),
                                                 OptionNode::text(u"MainMenuCancel")})}}));
        // A settings window of one tab, the key bindings.
        entries.emplace_back(
            "ConfigWindow",
            OptionNode::map({{"Tabs", OptionNode::tuple({OptionNode::map(
                                          {{"Name", OptionNode::text(u"Keys")}, {"Type", OptionNode::text(u"Key")}})})}}));
    }
    return OptionNode::map(std::move(entries));
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if ((argc != 2 && argc != 3) ||
        (argc == 3 && mode != "--end-only" && mode != "--endless" && mode != "--tune" && mode != "--keys" &&
         mode != "--autosave" && mode != "--autosave-fault")) {
        std::fprintf(stderr,
                     "usage: %s [--end-only | --endless | --tune | --keys | --autosave | --autosave-fault] "
                     "<output .sec5>\n",
                     argv[0]);
        return 2;
    }
    try {
        using velmarin::test::TypeNode;
        const std::filesystem::path output = argv[argc - 1];
        const std::filesystem::path folder = output.parent_path().empty() ? "." : output.parent_path();
        writeSounds(folder / kAudioFolder);
        std::vector<ResourceDesc> resources;
        Bytes code;
        if (mode == "--end-only") {
            code = Bytes{kEnd};
        } else if (mode == "--endless") {
            resources = {{"loop", "audio", "file-war", P{{"path", std::string(kLoopFile)}, {"arc-index", 0}}}};
            code = playAndWaitCode();
        } else if (mode == "--autosave") {
            code = autosaveCode();
        } else if (mode == "--autosave-fault") {
            code = autosaveFaultCode();
        } else if (mode == "--tune") {
            resources = {{"tune", "audio", "file-wav", P{{"path", std::string(kTuneFile)}}}};
            code = playAndWaitCode();
        } else {
            writePictures(folder);
            resources = sampleResources();
            code = sampleCode();
        }
        velmarin::test::ScenarioBuilder()
            .codePages(kCodePage, kCodePage, kStringCodePage)
            .options(options(mode))
            .resources(resources)
            .requiredFiles(requiredFiles(resources))
            .types({{"i32", TypeNode::primitive(2)},
                    {"Game", TypeNode::record({{"line", TypeNode::reference(0)}})},
                    {"System", TypeNode::record({{"runs", TypeNode::reference(0)}})},
                    {"u16", TypeNode::primitive(1)}})
            .variables(1, 2)
            .code(code)
            .writeTo(output.string());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
