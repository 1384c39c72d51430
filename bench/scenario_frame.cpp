// One 1280 x 720 frame of a running scenario painted through the screen
// flipper (SDL's offscreen driver; the rows go straight into the window's
// frame buffer, with several painting threads by the thread that painted them). The system object runs
// a scenario whose own commands make the scene: the graph area over the whole
// window; eight image layers from an image archive, the 24-bit background and
// the seven half or fully opaque sprites of the image-layer benchmark, turned
// and scaled as there (range 1) or only placed (range 0); the built-in text
// area (layer -2) with the sample's nine-piece frame and a line of text; then
// a click wait, so the decoder idles. Each iteration makes the whole screen
// dirty (the most any moving scene costs: every layer recomposed from the
// background up) and runs the system's own flipper, the one in the main
// loop: paint into the 24-bit canvas, present to the window, end the frame.
// In the same iteration pixman composes the same pictures into an x8r8g8b8
// image: a SRC copy of the background, the sprites OVER with a bilinear
// filter, the same transforms and a solid mask for opacity, then the text
// area's finished canvas OVER; every premultiplied copy is made before the
// timing. The two take turns; the counters give medians in milliseconds of
// thread CPU time (wall time with several painting threads) and the ratio;
// "present_ms" is the present and end of frame alone, "ours_cpu_ms" the CPU
// time of all painting threads together (where other work shares the
// machine, it over the threads shows what the wall time would be without
// that work), "sprite_megapixels" the screen pixels the sprites cover, each
// sampled (bilinearly when turned) and blended once a frame.
//
// Before timing, one such frame is checked against pixman's: it must be
// mostly coloured and at most 2% of its pixels may differ by more than 24 in
// a channel ("pixels_off_share", "max_channel_difference"). Both sample the
// sprites at pixel centres; the small differences come from the arithmetic:
// we filter with 9-bit weights and blend straight alpha into 24-bit pixels,
// pixman filters with its own coarser weights and blends premultiplied values.
//
// Run: taskset -c 2 build/test/bench/bench_scenario_frame

#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/Iterations.h"
#include "bench/SpriteFrame.h"
#include "bench/ThreadTime.h"
#include "game/AppSystem.h"
#include "image/ImageBARGB.h"
#include "layers/commands/GraphCmdExecutor.h"
#include "layers/commands/ImageLayerCmdExecutor.h"
#include "layers/effect/ImageEffector.h"
#include "layers/image/ImageLayerProperties.h"
#include "layers/manager/LayerManager.h"
#include "platform/core/App.h"
#include "platform/core/Window.h"
#include "platform/sdl/WindowSdl.h"
#include "platform/text/Utf8.h"
#include "scenario/decoder/Decoder.h"
#include "screen/compo/ScreenComponentFliper.h"
#include "screen/compo/ScreenInputComponent.h"
#include "screen/screen2d/Canvas.h"
#include "screen/screen2d/Screen2DByWindow.h"
#include "tests/game/GameScenario.h"
#include "tests/support/CodeStream.h"
#include "tests/support/IarWriter.h"
#include "tests/support/SamplePictures.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SimdSwitch.h"
#include "tests/support/TempDir.h"
#include "textpres/click/ClickCmdExecutor.h"
#include "textpres/textarea/TextAreaLayer.h"
#include "textpres/textarea/TextAreaLayerCmdExecutor.h"

namespace {

using namespace velmarin::bench;
using velmarin::test::CodeStream;
using velmarin::test::OptionNode;
using velmarin::test::ResourceDesc;
namespace p = tov::imageprop;

constexpr int kW = kFrameW, kH = kFrameH;
constexpr int kImageLayers = 1 + kTallSprites;
// Resources: the eight pictures, then the sample's thirteen.
constexpr int kSampleBase = kImageLayers;
// The text area's box and the frame's padding.
constexpr int kTextX = 40, kTextY = 540, kTextW = 1200, kTextH = 140, kPadding = 16;
// A colour channel further off than this counts as a differing pixel.
constexpr int kTolerance = 24;
// The share of differing pixels a right frame stays under.
constexpr double kMaxOffShare = 0.02;

// The scene's pictures in one archive: record 0 the background, 1 to 7 the sprites.
void writeLayerPictures(const std::string& path) {
    velmarin::test::IarWriter iar;
    iar.add(velmarin::test::makeIarBitmap(0x001C, kW, kH, 3, backgroundPixels()));
    for (int k = 0; k < kTallSprites; ++k)
        iar.add(velmarin::test::makeIarBitmap(0x003C, kTallW, kTallH, 4, tallSpritePixels(tallSeed(k))));
    const std::vector<std::uint8_t> bytes = iar.build();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<ResourceDesc> sceneResources() {
    using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
    std::vector<ResourceDesc> resources;
    for (int i = 0; i < kImageLayers; ++i)
        resources.push_back({"layer-" + std::to_string(i), "image", "file-iar",
                             P{{"path", std::string("layers.iar")}, {"arc-index", i}}});
    for (const ResourceDesc& sample : velmarin::test::samplePictureResources()) resources.push_back(sample);
    return resources;
}

// The scenario's code: graph area, image layers, the framed text, a click wait, the end.
std::vector<std::uint8_t> sceneCode(bool turned) {
    using G = tov::GraphCmdExecutor;
    using I = tov::ImageLayerCmdExecutor;
    using T = tov::TextAreaLayerCmdExecutor;
    const auto property = [](int index) { return static_cast<std::uint8_t>(16 + index); };
    CodeStream code;
    code.command(G::kSetArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, kW).intOperand(3, kH).end();
    code.command(I::kCreate).intOperand(0, 1).doubleOperand(property(p::kImage), 0).doubleOperand(property(p::kZ), 100)
        .doubleOperand(property(p::kVisible), 1).end();
    for (int k = 0; k < kTallSprites; ++k) {
        code.command(I::kCreate).intOperand(0, 2 + k);
        const std::pair<int, double> values[] = {
            {p::kImage, 1 + k},         {p::kVisible, 1}, {p::kX, kTallPlaces[k][0]},
            {p::kY, kTallPlaces[k][1]}, {p::kZ, -k},      {p::kOpacity, tallOpacity(k)},
            {p::kInterpolationMode, 1},
        };
        for (const auto& [index, value] : values) code.doubleOperand(property(index), value);
        const std::pair<int, double> turning[] = {
            {p::kSx, kTallScale},     {p::kSy, kTallScale},       {p::kSox, kTallW / 2.0},
            {p::kSoy, kTallH / 2.0},  {p::kAngle, kTallDegrees},
        };
        if (turned)
            for (const auto& [index, value] : turning) code.doubleOperand(property(index), value);
        code.end();
    }
    code.command(T::kReconfigure).intOperand(0, tov::LayerManager::kTextAreaId).intOperand(2, kTextX)
        .intOperand(3, kTextY).intOperand(4, kTextW).intOperand(5, kTextH).doubleOperand(property(p::kVisible), 1)
        .end();
    code.command(T::kTileBackground);
    for (int piece = 0; piece < 9; ++piece) code.intOperand(1, kSampleBase + velmarin::test::kSampleFrameFirst + piece);
    code.intOperand(2, kPadding).intOperand(3, kPadding).intOperand(4, kPadding).intOperand(5, kPadding)
        .intOperand(8, 1).intOperand(9, 1).end();
    code.command(T::kPushSpeedZero).end();
    for (const char c : std::string("The layers of this frame were made by the scenario's own commands; "
                                    "it now waits for a click while the screen is painted again and again."))
        code.unit(static_cast<std::uint8_t>(c));
    code.command(tov::ClickCmdExecutor::kWaitClick).end();
    code.unit(26);
    return code.bytes;
}

class WindowApp final : public lumo::core::App {
public:
    WindowApp() : App(u"bench-scenario-frame") {
        auto window = std::make_shared<lumo::core::Window>(std::make_unique<lumo::core::WindowSdl>());
        window->setClientSize(kW, kH);
        created = window->create();
        window->show();
        setMainWindow(window);
    }
    ~WindowApp() override {
        if (const auto& window = getMainWindow()) window->destroy();
    }
    bool init() override { return true; }
    bool created = false;
};

double threadMillis() { return threadMicros() / 1e3; }
// Every thread of the process: the painting threads together.
double processMillis() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
double wallMillis() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The scenario written into a scratch folder, the system object over it
// running until the click wait with nothing left to paint, and its flipper.
class RunningScene {
public:
    explicit RunningScene(bool turned) {
        writeLayerPictures(folder_.file("layers.iar"));
        velmarin::test::writeSamplePictures(folder_.path());
        auto builder = gametest::scenarioBuilder();
        builder.resources(sceneResources()).code(sceneCode(turned)).options(OptionNode::map(gametest::gameOptions()));
        builder.writeTo(folder_.file("frame.sec5"));
    }

    // Empty when the scene is ready; else why not.
    std::string start() {
        if (!app_.created) return "no window";
        system_ = std::make_unique<tov::AppSystem>();
        system_->setApplication(&app_);
        if (!system_->openSecReader(lumo::text::utf8ToUtf16(folder_.file("frame.sec5")))) return "no scenario";
        if (!system_->init()) return "the system object did not start";
        if (!system_->startScenario()) return "the scenario did not start";
        for (auto* participant : app_.getMainLoop().timeParticipants())
            if (auto* found = dynamic_cast<lumo::imagecompo::ScreenComponentFliper*>(participant)) fliper_ = found;
        if (!fliper_) return "no screen flipper in the main loop";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        const auto clicks = system_->getClickCmdExecutor();
        const auto root = system_->getScreenInputComponent();
        while (std::chrono::steady_clock::now() < deadline) {
            app_.getMainLoop().runPass();
            if (clicks->waitState() == tov::ClickCmdExecutor::kClickWait &&
                system_->getImageEffector()->getState() == tov::ImageEffector::kIdle && !root->hasPaintWork() &&
                !fliper_->isFramePending())
                return {};
        }
        return "the scenario did not reach its click wait";
    }

    tov::AppSystem& system() { return *system_; }
    lumo::imagecompo::ScreenComponentFliper& fliper() { return *fliper_; }
    lumo::imagecompo::ScreenInputComponent& root() { return *system_->getScreenInputComponent(); }
    lumo::image::ImageBitmap& canvas() { return *system_->getScreen()->getCanvas()->getImage(); }

private:
    // The settings, data and runtime folders in the scratch folder, the
    // offscreen and dummy drivers; before the window is made.
    struct Environment {
        explicit Environment(const std::string& folder) {
            chmod(folder.c_str(), 0700);
            for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
                setenv(name, folder.c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
        }
    };

    velmarin::test::TempDir folder_{"velmarin-bench-frame"};
    Environment environment_{folder_.path()};
    WindowApp app_;
    std::unique_ptr<tov::AppSystem> system_;
    lumo::imagecompo::ScreenComponentFliper* fliper_ = nullptr;
};

// pixman's side: the background, the sprites and the text area's canvas as
// it stands once the scenario waits.
class PixmanFrame {
public:
    PixmanFrame(tov::textarealayer::TextAreaLayer& textArea, bool turned)
        : targetBits_(static_cast<std::size_t>(kW) * kH), backgroundBits_(backgroundWords()) {
        target_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, targetBits_.data(), kW * 4);
        background_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, kW, kH, backgroundBits_.data(), kW * 4);
        for (int k = 0; k < kTallSprites; ++k) sprites_.push_back(std::make_unique<PixmanTallSprite>(k, turned));
        // The text area draws its canvas untransformed at its component's place.
        const auto& canvas = textArea.canvas();
        if (canvas) {
            const lumo::Rect place = textArea.component()->getBounds();
            textX_ = place.x;
            textY_ = place.y;
            textW_ = canvas->getWidth();
            textH_ = canvas->getHeight();
            std::vector<std::uint8_t> straight;
            for (int y = 0; y < textH_; ++y) {
                const std::uint8_t* row = canvas->getPixelAddress(0, y);
                straight.insert(straight.end(), row, row + textW_ * 4);
            }
            textBits_ = premultipliedSprite(straight);
            text_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, textW_, textH_, textBits_.data(), textW_ * 4);
        }
    }
    ~PixmanFrame() {
        sprites_.clear();
        if (text_) pixman_image_unref(text_);
        pixman_image_unref(background_);
        pixman_image_unref(target_);
    }
    PixmanFrame(const PixmanFrame&) = delete;
    PixmanFrame& operator=(const PixmanFrame&) = delete;

    void compose() {
        pixman_image_composite32(PIXMAN_OP_SRC, background_, nullptr, target_, 0, 0, 0, 0, 0, 0, kW, kH);
        for (const auto& sprite : sprites_) sprite->composeOver(target_);
        if (text_)
            pixman_image_composite32(PIXMAN_OP_OVER, text_, nullptr, target_, 0, 0, 0, 0, textX_, textY_, textW_,
                                     textH_);
    }
    std::uint32_t pixel(int x, int y) const { return targetBits_[static_cast<std::size_t>(y) * kW + x]; }
    bool hasText() const { return text_ != nullptr; }

private:
    std::vector<std::uint32_t> targetBits_, backgroundBits_, textBits_;
    pixman_image_t* target_ = nullptr;
    pixman_image_t* background_ = nullptr;
    pixman_image_t* text_ = nullptr;
    std::vector<std::unique_ptr<PixmanTallSprite>> sprites_;
    int textX_ = 0, textY_ = 0, textW_ = 0, textH_ = 0;
};

struct FrameComparison {
    double offShare = 1.0;
    int maxDifference = 255;
    std::int64_t colouredPixels = 0;  // pixels that are not black
};

// Our canvas (blue, green, red bytes) against pixman's composition.
FrameComparison compareFrames(const lumo::image::ImageBitmap& ours, const PixmanFrame& pixman) {
    FrameComparison out;
    std::int64_t off = 0;
    out.maxDifference = 0;
    for (int y = 0; y < kH; ++y) {
        const std::uint8_t* row = ours.getPixelAddress(0, y);
        for (int x = 0; x < kW; ++x) {
            const std::uint8_t* q = row + x * ours.getBytesPerPixel();
            const std::uint32_t want = pixman.pixel(x, y);
            if (q[0] | q[1] | q[2]) ++out.colouredPixels;
            int worst = 0;
            for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(int{q[c]} - int((want >> (8 * c)) & 0xFF)));
            out.maxDifference = std::max(out.maxDifference, worst);
            if (worst > kTolerance) ++off;
        }
    }
    out.offShare = static_cast<double>(off) / (static_cast<double>(kW) * kH);
    return out;
}

void BM_ScenarioFrameAgainstPixman(benchmark::State& state) {
    const bool turned = state.range(0) == 1;
    const auto threads = static_cast<std::int32_t>(state.range(1));
    // range(2) 1: without the AVX-512 steps (AVX2 at most).
    const velmarin::test::SimdWidthSwitch width(state.range(2) == 1 ? velmarin::test::SimdWidest::kAvx2
                                                                    : velmarin::test::SimdWidest::kAvx512);
    RunningScene scene(turned);
    if (const std::string why = scene.start(); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    lumo::imagecompo::ScreenInputComponent& root = scene.root();
    root.setPaintThreads(threads);
    root.setFullDirty();
    scene.fliper().process();
    PixmanFrame pixman(*scene.system().getTextArea(), turned);
    pixman.compose();
    const FrameComparison check = compareFrames(scene.canvas(), pixman);
    if (!pixman.hasText() || check.colouredPixels < std::int64_t{kW} * kH / 2 || check.offShare > kMaxOffShare) {
        state.SkipWithError(("the painted frame is not pixman's: " + std::to_string(check.offShare * 100) +
                             "% of pixels off, " + std::to_string(check.colouredPixels) + " coloured")
                                .c_str());
        return;
    }
    std::vector<double> oursTimes, pixmanTimes, presentTimes, cpuTimes;
    lumo::screen2d::Screen2D& screen = *root.getScreen();
    // Several painting threads are timed by the wall clock, pixman too.
    const auto now = threads > 1 ? wallMillis : threadMillis;
    for (auto _ : state) {
        const double c0 = processMillis();
        const double t0 = now();
        root.setFullDirty();
        scene.fliper().process();
        const double t1 = now();
        cpuTimes.push_back(processMillis() - c0);
        pixman.compose();
        const double t2 = now();
        // The flipper's present and end of frame alone, without painting.
        root.setFullDirty();
        root.present();
        screen.endFrame();
        const double t3 = now();
        oursTimes.push_back(t1 - t0);
        pixmanTimes.push_back(t2 - t1);
        presentTimes.push_back(t3 - t2);
        benchmark::ClobberMemory();
    }
    const double ours = median(oursTimes), theirs = median(pixmanTimes);
    state.counters["ours_ms"] = ours;
    state.counters["pixman_ms"] = theirs;
    state.counters["ours_over_pixman"] = ours / theirs;
    state.counters["present_ms"] = median(presentTimes);
    state.counters["ours_cpu_ms"] = median(cpuTimes);
    state.counters["sprite_megapixels"] = static_cast<double>(spritePixelsOnScreen(turned)) / 1e6;
    state.counters["pixels_off_share"] = check.offShare;
    state.counters["max_channel_difference"] = check.maxDifference;
}
// First: 1, the sprites turned and scaled as in the image-layer benchmark;
// 0, the same layers at the same places, neither turned nor scaled. Second:
// the painting threads (the dirty screen painted in bands). Third: 1, without
// the AVX-512 steps (AVX2 at most).
BENCHMARK(BM_ScenarioFrameAgainstPixman)
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 4, 0})
    ->Args({0, 1, 0})
    ->Args({0, 4, 0})
    ->Iterations(velmarin::bench::iterations(300))
    ->Unit(benchmark::kMillisecond);

}  // namespace
