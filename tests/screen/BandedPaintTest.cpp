// Frames painted in bands on several threads against the same frames painted
// on one thread, byte for byte.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/math/Matrix4.h"
#include "screen/compo/BandedPaint.h"
#include "screen/compo/ImageDrawComponent.h"
#include "screen/compo/ScreenComponent.h"
#include "tests/screen/ComponentFixtures.h"
#include "tests/screen/FakeScreen2D.h"

using lumo::Rect;
using lumo::gl::Matrix4;
using lumo::image::ImageBARGB;
using lumo::image::ImageBRGB;
using lumo::imagecompo::ImageDrawComponent;
using lumo::imagecompo::ScreenComponent;
using namespace velmarin::test;

namespace {

// Every screen here has this size; difference() also uses kWidth to turn a pixel index into x and
// y.
constexpr std::int32_t kWidth = 320;
constexpr std::int32_t kHeight = 240;

// A 32-bit picture with every channel varying and alpha from 0 to 255.
std::shared_ptr<ImageBARGB> sprite(std::int32_t w, std::int32_t h, std::uint32_t salt) {
    std::shared_ptr<ImageBARGB> image(ImageBARGB::create(w, h, true));
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            // Mixes x, y and salt so neighbouring pixels and different sprites differ, which makes
            // a misplaced row or band visible in the bytes.
            const std::uint32_t v = (static_cast<std::uint32_t>(x) * 2654435761u) ^ (y * 40503u + salt);
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(x * 7 + y);
            p[2] = static_cast<std::uint8_t>(v >> 11);
            // Every third diagonal is 255 and the rest take values across 0 to 255, so both opaque
            // and blended pixels are drawn.
            p[3] = static_cast<std::uint8_t>((x + y) % 3 == 0 ? 255 : (x * 5 + y * 3) & 255);
        }
    }
    return image;
}

std::shared_ptr<ImageBRGB> backdrop(std::int32_t w, std::int32_t h) {
    std::shared_ptr<ImageBRGB> image(ImageBRGB::create(w, h, 4, false));
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            // Each channel follows x, y or x ^ y, so a pixel taken from the wrong place in the
            // backdrop changes the bytes.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(x ^ y);
        }
    }
    return image;
}

// Combines a rotation about z, a scale whose y factor is 0.8 of the x factor, and a move to (x, y)
// by two multiplies.
Matrix4 turned(float angle, float scale, float x, float y) {
    Matrix4 turn = Matrix4::makeRotationZ(angle);
    Matrix4 sized;
    sized.multiply(Matrix4::makeScale(scale, scale * 0.8f, 1, 1), turn);
    Matrix4 placed;
    placed.multiply(sized, Matrix4::makeTranslation(x, y, 0));
    return placed;
}

// The defaults give an opaque sprite with blend mode 0, smoothing 1 and no depth test; scenes()
// fills the fields in declaration order, so a fifth initializer sets smoothing.
struct Sprite {
    std::shared_ptr<lumo::image::Image> image;
    Matrix4 transform;
    std::int32_t alpha = 255;
    std::int32_t blend = 0;
    std::int32_t smoothing = 1;
    bool depth = false;
};

struct Scene {
    std::string name;
    std::vector<Sprite> sprites;
};

// A screen whose root shows the sprites, painted whole and then again after
// the last sprite moved (a partial frame).
class BandedScreen {
public:
    // Each sprite becomes an ImageDrawComponent on the root; its changes are applied first, then
    // the root's, so the first frame already shows them.
    BandedScreen(const Scene& scene, std::int32_t threads)
        : screen(std::make_shared<FakeScreen2D>(kWidth, kHeight)), root(new ScreenComponent(screen)) {
        root->setVisible(true);
        root->setPaintThreads(threads);
        for (const Sprite& s : scene.sprites) {
            auto* c = addNew<ImageDrawComponent>(*root, 0, 0, Rect{});
            c->setImage(s.image);
            c->setTransform(s.transform);
            c->setAlpha(s.alpha);
            c->setBlendMode(s.blend);
            c->setSmoothing(s.smoothing);
            c->setDepthTest(s.depth);
            c->applyPendingChanges();
            components.push_back(c);
        }
        root->applyPendingChanges();
    }
    // root was made with new and is released here rather than deleted.
    ~BandedScreen() { root->release(); }

    std::vector<std::uint8_t> frame() {
        // The image is read only after present, so every band's paint has finished by then.
        root->paintDirty();
        root->present();
        const lumo::image::ImageBitmap& image = *screen->canvas->getImage();
        std::vector<std::uint8_t> bytes;
        // Rows are copied one at a time, width pixels of 3 bytes each, so only pixel bytes enter
        // the result.
        for (std::int32_t y = 0; y < image.getHeight(); ++y) {
            const std::uint8_t* row = image.getPixelAddress(0, y);
            bytes.insert(bytes.end(), row, row + image.getWidth() * 3);
        }
        return bytes;
    }
    void moveLast(const Matrix4& transform) {
        ImageDrawComponent* c = components.back();
        c->setTransform(transform);
        c->applyPendingChanges();
        screen->canvas->setDepthCleared(false);
    }

    std::shared_ptr<FakeScreen2D> screen;
    ScreenComponent* root;
    std::vector<ImageDrawComponent*> components;
};

// The four scenes cover rotation and scaling over a backdrop, blend modes with partial opacity,
// depth testing, and a frame with no backdrop whose full-screen first sprite is itself partly
// transparent; the instantiation below counts on four.
std::vector<Scene> scenes() {
    const auto back = backdrop(kWidth, kHeight);
    return {
        {"TurnedAndScaledOverABackdrop",
         {{back, Matrix4::identity()},
          {sprite(90, 70, 1), turned(0.35f, 1.6f, 60, 20)},
          {sprite(64, 64, 2), turned(-1.1f, 0.7f, 200, 150), 180},
          {sprite(40, 120, 3), turned(2.5f, 1.25f, 250, 60), 255, 0, 0}}},
        {"BlendModesAndOpacity",
         {{back, Matrix4::makeScale(1.5f, 1.5f, 1, 1)},
          {sprite(100, 80, 4), turned(0.8f, 1.3f, 120, 40), 200, 1},
          {sprite(70, 90, 5), turned(-0.4f, 1.9f, 30, 90), 140, 2}}},
        {"DepthTestedSprites",
         {{back, Matrix4::identity()},
          {sprite(120, 90, 6), turned(0.2f, 1.2f, 40, 30), 255, 0, 1, true},
          {sprite(100, 100, 7), turned(-0.7f, 1.0f, 110, 60), 230, 0, 1, true}}},
        {"NoOpaqueCover",
         {{sprite(kWidth, kHeight, 8), turned(0.05f, 1.02f, -4, -3)},
          {sprite(50, 50, 9), turned(3.0f, 2.2f, 200, 200), 255, 0, 0}}},
    };
}

// The parameter is an index into scenes().
class BandedFrames : public testing::TestWithParam<std::size_t> {};

// The first differing pixel and how many differ, for a failure message.
std::string difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return "sizes differ";
    std::size_t count = 0;
    std::size_t first = a.size();
    // Steps three bytes at a time, one pixel per step, and turns the first differing index into x
    // and y: with kWidth 320, pixel 321 reports (1, 1).
    for (std::size_t i = 0; i < a.size(); i += 3) {
        if (std::memcmp(&a[i], &b[i], 3) != 0) {
            if (first == a.size()) first = i / 3;
            ++count;
        }
    }
    if (count == 0) return "same";
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % kWidth) + ", " +
           std::to_string(first / kWidth) + ")";
}

}  // namespace

// The one-thread frames are the reference; each thread count paints a fresh screen and must match
// both the whole frame and the partial frame after the same move.
TEST_P(BandedFrames, SameBytesOnOneThreadAndOnMany) {
    const Scene scene = scenes()[GetParam()];
    BandedScreen one(scene, 1);
    const std::vector<std::uint8_t> wholeOne = one.frame();
    one.moveLast(turned(1.9f, 1.4f, 140, 100));
    const std::vector<std::uint8_t> partOne = one.frame();
    for (std::int32_t threads : {2, 3, 4, 7}) {
        BandedScreen many(scene, threads);
        const std::vector<std::uint8_t> whole = many.frame();
        ASSERT_TRUE(whole == wholeOne) << "whole frame on " << threads << " threads: " << difference(whole, wholeOne);
        many.moveLast(turned(1.9f, 1.4f, 140, 100));
        const std::vector<std::uint8_t> part = many.frame();
        ASSERT_TRUE(part == partOne) << "partial frame on " << threads << " threads: " << difference(part, partOne);
    }
}

// The range stops before 4, giving indices 0 to 3; each name calls scenes() again, which builds
// every image anew.
INSTANTIATE_TEST_SUITE_P(Scenes, BandedFrames, testing::Range<std::size_t>(0, 4),
                         [](const testing::TestParamInfo<std::size_t>& info) { return scenes()[info.param].name; });

namespace {

// Counts its paints and the canvases they came through; may throw.
class Probe : public Node {
public:
    explicit Probe(bool bands, bool throws = false) : bands(bands), throws(throws) {}
    void paintSelf(lumo::screen2d::Canvas& canvas) override {
        {
            // Bands call paintSelf from several threads at once, so the counters and the thread
            // list change only under the lock.
            std::lock_guard<std::mutex> hold(lock);
            ++paints;
            if (canvas.isBand()) ++bandPaints;
            threads.push_back(std::this_thread::get_id());
        }
        // The throw comes after the paint is counted, so a failing frame still shows how many
        // bands ran.
        if (throws) throw std::runtime_error("paint");
    }
    bool paintsInBands() const override { return bands; }
    void preparePaint(lumo::screen2d::Canvas& canvas) override {
        // Preparation is expected on the whole canvas, never on a band.
        EXPECT_FALSE(canvas.isBand());
        ++prepares;
    }

    bool bands;
    bool throws;
    std::mutex lock;
    int paints = 0;
    int bandPaints = 0;
    int prepares = 0;
    std::vector<std::thread::id> threads;
};

struct ProbeScreen {
    explicit ProbeScreen(std::int32_t threads)
        : screen(std::make_shared<FakeScreen2D>(kWidth, kHeight)), root(new ScreenComponent(screen)) {
        root->setVisible(true);
        root->setPaintThreads(threads);
    }
    ~ProbeScreen() { root->release(); }
    std::shared_ptr<FakeScreen2D> screen;
    ScreenComponent* root;
};

}  // namespace

TEST(BandedPaint, EachBandPaintsAfterOnePrepare) {
    ProbeScreen s(4);
    auto* probe = addNew<Probe>(*s.root, 0, 0, Rect{0, 0, kWidth, kHeight}, true);
    s.root->paintDirty();
    // The band count for 4 threads and 240 rows; each band calls paintSelf on a band canvas, all
    // after a single preparePaint.
    const int bands = lumo::imagecompo::bandCount(4, kHeight);
    EXPECT_GT(bands, 4);  // more bands than threads
    EXPECT_EQ(probe->prepares, 1);
    EXPECT_EQ(probe->paints, bands);
    EXPECT_EQ(probe->bandPaints, bands);
}

// One component that does not paint in bands puts its whole area on the
// calling thread, the other components in it too; areas it is not in still
// use bands.
TEST(BandedPaint, AComponentOutsideBandsKeepsItsAreaOnOneThread) {
    ProbeScreen s(4);
    auto* banded = addNew<Probe>(*s.root, 0, 0, Rect{0, 0, kWidth, kHeight}, true);
    // single covers the top-left 100 by 100 and does not paint in bands.
    auto* single = addNew<Probe>(*s.root, 0, 0, Rect{0, 0, 100, 100}, false);
    s.root->paintDirty();
    s.root->present();
    // The whole first frame overlaps single, so banded paints once on the full canvas and is never
    // prepared.
    EXPECT_EQ(banded->paints, 1);
    EXPECT_EQ(banded->bandPaints, 0);
    EXPECT_EQ(banded->prepares, 0);
    EXPECT_EQ(single->paints, 1);
    EXPECT_EQ(single->threads, std::vector<std::thread::id>{std::this_thread::get_id()});

    // Rows 120 to 219 miss single, so this area is painted in bands again and single is not
    // repainted.
    s.root->invalidateRect(Rect{0, 120, kWidth, 100});
    s.root->paintDirty();
    EXPECT_EQ(banded->bandPaints, lumo::imagecompo::bandCount(4, 100));
    EXPECT_EQ(single->paints, 1);
}

TEST(BandedPaint, LowAreasAndOneThreadPaintWithoutBands) {
    for (const auto& [threads, rect] : {std::pair{1, Rect{0, 0, kWidth, kHeight}},
                                        std::pair{4, Rect{0, 0, kWidth, lumo::imagecompo::kMinBandRows * 2 - 1}}}) {
        ProbeScreen s(threads);
        auto* probe = addNew<Probe>(*s.root, 0, 0, Rect{0, 0, kWidth, kHeight}, true);
        s.root->paintDirty();
        s.root->present();
        s.root->invalidateRect(rect);
        s.root->paintDirty();
        // The full first frame in bands, then one pass.
        const int bands = threads == 1 ? 0 : lumo::imagecompo::bandCount(threads, kHeight);
        EXPECT_EQ(probe->paints, (threads == 1 ? 1 : bands) + 1) << threads;
        EXPECT_EQ(probe->bandPaints, bands) << threads;
    }
}

// A band that throws: the error reaches the painter, and the next frame paints.
TEST(BandedPaint, AThrowingBandReachesThePainterWithoutHangingThePool) {
    ProbeScreen s(4);
    auto* probe = addNew<Probe>(*s.root, 0, 0, Rect{0, 0, kWidth, kHeight}, true, true);
    // Every band ran before the error left paintDirty; the next frame paints all bands again,
    // showing the pool still works.
    EXPECT_THROW(s.root->paintDirty(), std::runtime_error);
    const int bands = lumo::imagecompo::bandCount(4, kHeight);
    EXPECT_EQ(probe->paints, bands);
    probe->throws = false;
    s.root->paintDirty();
    EXPECT_EQ(probe->paints, 2 * bands);
}

TEST(BandedPaint, ThreadCountIsKeptWithinThePoolLimits) {
    ProbeScreen s(1);
    s.root->setPaintThreads(0);
    // 0 is raised to 1, and 1000 is lowered to the pool's kMaxThreads.
    EXPECT_EQ(s.root->getPaintThreads(), 1);
    s.root->setPaintThreads(1000);
    EXPECT_EQ(s.root->getPaintThreads(), lumo::imagecompo::PaintWorkerPool::kMaxThreads);
}

// Several bands for each thread, none lower than the least band height, and
// none at all for one thread or an area lower than two such bands.
TEST(BandedPaint, BandCountFollowsThreadsAndRows) {
    using lumo::imagecompo::bandCount;
    using lumo::imagecompo::kBandsPerThread;
    using lumo::imagecompo::kMinBandRows;
    // One thread, or fewer rows than two of the least bands, gives 1; otherwise threads *
    // kBandsPerThread, unless that would make bands lower than kMinBandRows, as with 64 threads on
    // 720 rows.
    const struct {
        std::int32_t threads, rows, bands;
    } cases[] = {
        {1, 720, 1},
        {2, 2 * kMinBandRows - 1, 1},
        {2, 2 * kMinBandRows, 2},
        {4, 720, 4 * kBandsPerThread},
        {4, 100, 100 / kMinBandRows},
        {64, 720, 720 / kMinBandRows},
        {64, 1 << 30, 64 * kBandsPerThread},
    };
    for (const auto& c : cases) EXPECT_EQ(bandCount(c.threads, c.rows), c.bands) << c.threads << " " << c.rows;
}

// With several paint threads the screen gets the pool for the flush alone;
// with one it flushes on the calling thread.
TEST(BandedPaint, PresentLendsThePoolToTheScreenForTheFlush) {
    for (const std::int32_t threads : {1, 4}) {
        ProbeScreen s(threads);
        s.root->paintDirty();
        s.root->present();
        // With one thread the test expects the fake screen to record -1, a flush without the pool;
        // with four it expects kFlushJobs jobs.
        const int ran = threads == 1 ? -1 : static_cast<int>(FakeScreen2D::kFlushJobs);
        EXPECT_EQ(s.screen->flushJobs, std::vector<int>{ran}) << threads;
        // jobs is expected to be clear again after present, so the pool is lent for the flush
        // alone.
        EXPECT_FALSE(s.screen->jobs) << threads;
    }
}
