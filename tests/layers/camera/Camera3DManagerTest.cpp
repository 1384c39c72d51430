/*
 * Tests Camera3DManager directly. Cameras live in per-id entries that also hold listener lists, so
 * an entry may exist without a camera. The tests check the default camera's view-projection
 * against screen pixels, the look-rotation matrix, that updateCamera notifies only on a real
 * change, the auto-orient modes, listener order and removal during notification, resets, and the
 * save format with its handling of damaged input.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "layers/camera/Camera3DManager.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"

namespace {

using tov::Camera3DManager;

struct CameraCountingListener : tov::Camera3DListener {
    int calls = 0;
    void onCameraChanged() override { ++calls; }
};

// (x, y, z) through the view-projection: screen x, screen y and the depth W.
std::array<float, 3> project(const tov::Matrix4f& m, float x, float y, float z) {
    const auto p = lumo::gl::Matrix4{m.m}.transformPoint(x, y, z);
    // x and y are divided by w to give screen coordinates; w itself is kept as the depth and grows
    // with distance from the eye.
    return {p[0] / p[3], p[1] / p[3], p[3]};
}

std::vector<std::uint8_t> saved(Camera3DManager& manager) {
    lumo::io::ByteArrayOutputStream out;
    manager.save(out);
    return {out.data(), out.data() + out.size()};
}

void loadInto(Camera3DManager& manager, const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    // The result of load is not used; damaged input shows up as the exception it throws.
    manager.load(in);
}

TEST(Camera3DManagerTest, DefaultCameraPutsThePlaneOnTheScreenPixels) {
    Camera3DManager manager(800, 600);
    const tov::Matrix4f vp = manager.getViewProjection(0);
    const auto onPlane = project(vp, 123, 456, 0);
    EXPECT_NEAR(onPlane[0], 123.0f, 1e-3f);
    EXPECT_NEAR(onPlane[1], 456.0f, 1e-3f);
    const auto centre = project(vp, 400, 300, 0);
    // Both points lie on the line through the screen centre, so only their depth differs.
    const auto behind = project(vp, 400, 300, 100);
    EXPECT_NEAR(behind[0], 400.0f, 1e-3f);
    EXPECT_NEAR(behind[1], 300.0f, 1e-3f);
    EXPECT_GT(behind[2], centre[2]);
    // The eye stands h/2 / tan(0.26372...) in front of the plane.
    EXPECT_NEAR(centre[2], 300.0 / std::tan(0.2637270987033844), 1e-2);
    // A point off the plane moves towards the centre as it recedes.
    const auto corner = project(vp, 0, 0, 1000);
    // Moving away, the corner at (0, 0) is drawn inside the screen, towards (400, 300).
    EXPECT_GT(corner[0], 0.0f);
    EXPECT_GT(corner[1], 0.0f);
}

TEST(Camera3DManagerTest, LookRotationCases) {
    struct Case {
        const char* name;
        tov::Vector3f eye, target;
        std::array<float, 9> rows;
    } cases[] = {
        {"straight down", {5, 1, 7}, {5, 9, 7}, {1, 0, 0, 0, 0, -1, 0, 1, 0}},
        {"straight up", {5, 9, 7}, {5, 1, 7}, {1, 0, 0, 0, 0, 1, 0, -1, 0}},
        {"eye on target", {3, 3, 3}, {3, 3, 3}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"forward", {0, 0, -10}, {0, 0, 5}, {1, 0, 0, 0, 1, 0, 0, 0, 1}},
        {"to the right", {0, 0, 0}, {4, 0, 0}, {0, 0, -1, 0, 1, 0, 1, 0, 0}},
    };
    // The third row is the unit direction from eye to target, the identity comes back when eye and
    // target meet, and looking along y the first row stays (1, 0, 0).
    for (const Case& c : cases) {
        tov::Matrix3f m;
        m.lookRotation(c.eye, c.target);
        for (std::size_t i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(m.m[i], c.rows[i]) << c.name << " element " << i;
    }
    // Any other direction gives an orthonormal frame whose third row points at the target.
    tov::Matrix3f m;
    m.lookRotation({1, 2, 3}, {4, -2, 15});
    for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
            // Each row has dot 1 with itself and 0 with any other, so the frame is orthonormal.
            const float dot = m.at(a, 0) * m.at(b, 0) + m.at(a, 1) * m.at(b, 1) + m.at(a, 2) * m.at(b, 2);
            EXPECT_NEAR(dot, a == b ? 1.0f : 0.0f, 1e-6f);
        }
    }
    // The direction (3, -4, 12) has length 13, so the third row starts with 3/13.
    EXPECT_NEAR(m.at(2, 0), 3.0f / 13.0f, 1e-6f);
    // The first row has no y part: it stays level.
    EXPECT_NEAR(m.at(0, 1), 0.0f, 1e-6f);
}

TEST(Camera3DManagerTest, UpdatesNotifyOnlyOnChange) {
    Camera3DManager manager(640, 480);
    CameraCountingListener listener;
    manager.addListener(0, &listener);
    const auto camera = manager.getCamera(0);
    const tov::Matrix4f before = camera->viewProjection;

    Camera3DManager::CameraUpdate same;
    same.viewWidth = 640;
    same.eyeX = camera->eye.x;
    same.fovY = camera->fovY;
    same.autoOrientMode = 1;
    // Every field given equals the camera's current value, so nobody is told.
    manager.updateCamera(0, same);
    EXPECT_EQ(listener.calls, 0);

    Camera3DManager::CameraUpdate turn;
    turn.rotationZ = 90.0f;
    manager.updateCamera(0, turn);
    EXPECT_EQ(listener.calls, 1);
    // The change is applied at once: the matrix is rebuilt, the dirty flag cleared, and the same
    // camera object kept.
    EXPECT_FALSE(camera->dirty);
    EXPECT_NE(camera->viewProjection, before);
    EXPECT_EQ(manager.getCamera(0), camera);

    // NaN never equals the field, so it always counts as a change.
    Camera3DManager::CameraUpdate nan;
    nan.targetX = std::numeric_limits<float>::quiet_NaN();
    manager.updateCamera(0, nan);
    manager.updateCamera(0, nan);
    // One call from the turn and one for each NaN update: 1 + 2 = 3.
    EXPECT_EQ(listener.calls, 3);

    // An id without a camera gets an entry and nothing else.
    CameraCountingListener other;
    manager.addListener(5, &other);
    Camera3DManager::CameraUpdate eye;
    eye.eyeZ = -100.0f;
    // Id 7 had no entry and gains one, id 5 had one from addListener; neither gets a camera and
    // the listener on 5 is not told.
    manager.updateCamera(7, eye);
    manager.updateCamera(5, eye);
    EXPECT_FALSE(manager.getCamera(7));
    EXPECT_FALSE(manager.getCamera(5));
    EXPECT_EQ(manager.entries().count(7), 1u);
    EXPECT_EQ(other.calls, 0);
    EXPECT_FALSE(manager.getCamera(9));
    EXPECT_EQ(manager.entries().count(9), 0u);
}

TEST(Camera3DManagerTest, AutoOrientModesOtherThanOneDoNotTurn) {
    Camera3DManager manager(320, 240);
    manager.createCamera(1, 0, 0, 320, 240);
    manager.createCamera(2, 0, 0, 320, 240);
    manager.createCamera(3, 0, 0, 320, 240);
    Camera3DManager::CameraUpdate look;
    look.targetX = 0.0f;
    look.targetY = 0.0f;
    // Camera 1 keeps the default mode 1 and turns towards the target; cameras 2 and 3, in modes 0
    // and 2, get the same target yet end with equal matrices.
    manager.updateCamera(1, look);
    look.autoOrientMode = 0;
    manager.updateCamera(2, look);
    look.autoOrientMode = 2;
    manager.updateCamera(3, look);
    EXPECT_EQ(manager.getViewProjection(2), manager.getViewProjection(3));
    EXPECT_NE(manager.getViewProjection(1), manager.getViewProjection(2));
    // Without a camera the view-projection is the identity.
    tov::Matrix4f identity;
    identity.setIdentity();
    EXPECT_EQ(manager.getViewProjection(42), identity);
}

TEST(Camera3DManagerTest, ListenersStayOnceAndLast) {
    Camera3DManager manager(100, 100);
    CameraCountingListener a, b;
    manager.addListener(3, &a);
    manager.addListener(3, &b);
    // Adding a listener already present moves it to the end and null is ignored, leaving b then a.
    manager.addListener(3, &a);
    manager.addListener(3, nullptr);
    EXPECT_EQ(manager.entries().at(3).listeners, (std::vector<tov::Camera3DListener*>{&b, &a}));
    manager.removeListener(3, &b);
    // Removing from an id without an entry makes none.
    manager.removeListener(4, &b);
    EXPECT_EQ(manager.entries().at(3).listeners, (std::vector<tov::Camera3DListener*>{&a}));
    EXPECT_EQ(manager.entries().count(4), 0u);
    // ensureCamera makes camera 3 and tells a once; a second call keeps the same camera and tells
    // nobody.
    manager.ensureCamera(3);
    EXPECT_EQ(a.calls, 1);
    const auto camera = manager.getCamera(3);
    manager.ensureCamera(3);
    EXPECT_EQ(manager.getCamera(3), camera);
    EXPECT_EQ(a.calls, 1);
}

TEST(Camera3DManagerTest, ResetAllCamerasTellsEachHolderOnceAndCameraZeroAgain) {
    Camera3DManager manager(100, 100);
    manager.createCamera(1, 0, 0, 50, 50);
    CameraCountingListener zero, one, empty;
    manager.addListener(0, &zero);
    manager.addListener(1, &one);
    manager.addListener(2, &empty);
    // Camera 0 is cleared and made again, two calls; camera 1 is cleared, one call; entry 2 had no
    // camera and is not told.
    manager.resetAllCameras();
    EXPECT_EQ(zero.calls, 2);
    EXPECT_EQ(one.calls, 1);
    EXPECT_EQ(empty.calls, 0);
    EXPECT_TRUE(manager.getCamera(0));
    EXPECT_FALSE(manager.getCamera(1));
    EXPECT_EQ(manager.entries().at(1).listeners.size(), 1u);
    // reset drops the listeners with the entries.
    manager.reset();
    EXPECT_EQ(manager.entries().size(), 1u);
    EXPECT_TRUE(manager.entries().at(0).listeners.empty());
}

// A listener that stops following while it is told.
struct LeavingListener : tov::Camera3DListener {
    Camera3DManager* manager = nullptr;
    int calls = 0;
    void onCameraChanged() override {
        ++calls;
        // While being told, it moves itself from camera 0 to id 9, which has no camera to report.
        manager->removeListener(0, this);
        manager->addListener(9, this);
    }
};

TEST(Camera3DManagerTest, ListenersMayLeaveWhileTold) {
    Camera3DManager manager(100, 100);
    LeavingListener leaving;
    leaving.manager = &manager;
    CameraCountingListener after;
    manager.addListener(0, &leaving);
    manager.addListener(0, &after);
    manager.resetAllCameras();
    // leaving hears only camera 0 being cleared: it had left before the camera came back, and id 9
    // has none. after hears both.
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(after.calls, 2);
}

TEST(Camera3DManagerTest, SavedCamerasComeBackAndClearedOnesStayAway) {
    Camera3DManager manager(800, 600);
    manager.createCamera(-4, 10, 20, 300, 200);
    manager.createCamera(6, 0, 0, 64, 48);
    Camera3DManager::CameraUpdate u;
    u.fovY = 45.5f;
    u.orientationY = -12.25f;
    u.autoOrientMode = 2;
    manager.updateCamera(-4, u);
    manager.createCamera(8, 0, 0, 10, 10);
    CameraCountingListener listener;
    manager.addListener(8, &listener);
    manager.findEntry(8)->clearCamera();
    // Clearing an entry that already has no camera tells nobody, so the listener counts one.
    manager.findEntry(8)->clearCamera();
    EXPECT_EQ(listener.calls, 1);
    EXPECT_EQ(manager.findEntry(77), nullptr);

    const std::vector<std::uint8_t> bytes = saved(manager);
    // A 4-byte count, then a 4-byte id and 72 bytes for each camera: 4 + 3 * 76 = 232. Camera 8
    // was cleared and is not saved.
    ASSERT_EQ(bytes.size(), 4u + 3u * (4u + 72u));  // cameras -4, 0 and 6
    EXPECT_EQ(bytes[0], 3);
    // The id is stored low byte first and -4 is 0xFFFFFFFC, so 0xFC at offset 4 shows the smallest
    // id comes first.
    EXPECT_EQ(bytes[4], 0xFC);  // id -4 first

    Camera3DManager loaded(1, 1);
    loaded.addListener(0, &listener);
    loadInto(loaded, bytes);
    // Loading drops the listener added to camera 0 beforehand.
    EXPECT_TRUE(loaded.entries().at(0).listeners.empty());
    EXPECT_FALSE(loaded.getCamera(8));
    EXPECT_EQ(loaded.entries().count(8), 0u);
    for (const std::int32_t id : {-4, 0, 6}) {
        const auto a = manager.getCamera(id), b = loaded.getCamera(id);
        ASSERT_TRUE(b) << id;
        EXPECT_EQ(b->viewLeft, a->viewLeft);
        EXPECT_EQ(b->viewHeight, a->viewHeight);
        EXPECT_EQ(b->fovY, a->fovY);
        EXPECT_EQ(b->eye, a->eye);
        EXPECT_EQ(b->orientation, a->orientation);
        EXPECT_EQ(b->target, a->target);
        EXPECT_EQ(b->autoOrientMode, a->autoOrientMode);
        EXPECT_FALSE(b->dirty);
        EXPECT_EQ(b->viewProjection, a->viewProjection) << id;
    }
    EXPECT_EQ(saved(loaded), bytes);
}

TEST(Camera3DManagerTest, DamagedRecordsFailCleanly) {
    Camera3DManager manager(800, 600);
    manager.createCamera(2, 0, 0, 10, 10);
    std::vector<std::uint8_t> bytes = saved(manager);
    // Cut inside the second camera: the first stays loaded.
    bytes.resize(bytes.size() - 10);
    Camera3DManager loaded(1, 1);
    EXPECT_THROW(loadInto(loaded, bytes), lumo::io::IOFormatException);
    // Camera 0 was read before the cut was reached and stays loaded.
    EXPECT_TRUE(loaded.getCamera(0));
    EXPECT_FALSE(loaded.getCamera(2));
    // A count of 2^32 - 1 over a few bytes ends at the end of the bytes.
    const std::vector<std::uint8_t> huge{0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0};
    EXPECT_THROW(loadInto(loaded, huge), lumo::io::IOFormatException);
    EXPECT_THROW(loadInto(loaded, {}), lumo::io::IOFormatException);
}

}  // namespace
