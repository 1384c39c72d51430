// A textured mesh of 10,000 triangles (a wavy sheet filling most of a
// 1280 x 720 32-bit target, a few triangles cut by its edges) drawn with the
// depth test on, nearest and bilinear, by drawModel next to Mesa's software
// rasteriser drawing the same triangles with the same texture and matrix
// through OSMesa (blending, depth test and back-face culling on). Mesa runs in
// a child process per configuration, since its thread count (LP_NUM_THREADS)
// is read once per process: "0" draws in the calling thread, unset takes its
// default. Each frame clears colour and depth; items_per_second counts
// triangles, pixels_per_second target pixels, and drawn_pixels tells how many
// pixels of the last frame each drew, so that the two can be seen to do the
// same work.

#include <GL/gl.h>
#include <GL/osmesa.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "platform/io/MemoryInputStream.h"
#include "render3d/math/Matrix4.h"
#include "render3d/mesh/MeshDrawing.h"
#include "render3d/model/M3MFile.h"
#include "render3d/model/M3MModel.h"
#include "render3d/raster/M3MRenderState.h"
#include "tests/support/ModelWriter.h"

namespace {

using lumo::gl::Matrix4;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTexture = 256;
constexpr int kColumns = 100;
constexpr int kRows = 50;
constexpr int kTriangles = 2 * kColumns * kRows;

// The sheet in model space: x -4.4 .. 4.4, y -2.6 .. 2.6, z about 6, with
// waves deep enough that parts of it hide others.
struct Sheet {
    std::vector<float> vertices;  // x, y, z, u, v
    std::vector<std::uint32_t> indices;
};

Sheet makeSheet() {
    Sheet s;
    for (int j = 0; j <= kRows; ++j)
        for (int i = 0; i <= kColumns; ++i) {
            const float u = static_cast<float>(i) / kColumns;
            const float v = static_cast<float>(j) / kRows;
            const float x = -4.4f + 8.8f * u;
            const float y = 2.6f - 5.2f * v;
            const float z = 6.0f + 0.8f * std::sin(3.0f * x) * std::cos(2.0f * y);
            s.vertices.insert(s.vertices.end(), {x, y, z, u * 3.0f, v * 2.0f});
        }
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i) {
            const auto a = static_cast<std::uint32_t>(j * (kColumns + 1) + i);
            const std::uint32_t b = a + 1, c = a + kColumns + 2, d = a + kColumns + 1;
            s.indices.insert(s.indices.end(), {a, b, c, a, c, d});
        }
    return s;
}

// Model space to our clip space: a focal length of 900 pixels about the
// target's centre, depths 1 to 20 onto 0 to 1.
Matrix4 projection() {
    Matrix4 p;
    const float n = 1.0f, f = 20.0f;
    p.m[0] = 900.0f;
    p.m[8] = kWidth / 2.0f;
    p.m[5] = -900.0f;
    p.m[9] = kHeight / 2.0f;
    p.m[10] = f / (f - n);
    p.m[14] = -n * f / (f - n);
    p.m[11] = 1.0f;
    return p;
}

// Our clip space (x, y in pixels after the division, 0 <= z <= w) to GL's
// (-w .. w on every axis). With the buffer's row 0 at the bottom, GL's window
// rows are our rows, and our front faces are GL's counter-clockwise ones.
Matrix4 toGlClip() {
    // x_gl = 2x / W - w, y_gl = 2y / H - w, z_gl = 2z - w, w_gl = w.
    Matrix4 c;
    c.m = {2.0f / kWidth, 0, 0, 0, 0, 2.0f / kHeight, 0, 0, 0, 0, 2.0f, 0, -1.0f, -1.0f, -1.0f, 1.0f};
    return c;
}

std::vector<std::uint8_t> textureBytes() {
    std::mt19937 rng(52);
    std::vector<std::uint8_t> bytes(std::size_t{kTexture} * kTexture * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = (i % 4 == 3) ? 255 : static_cast<std::uint8_t>(rng());
    return bytes;
}

// Pixels with a non-zero alpha in a cleared BGRA frame.
double drawnPixels(const std::uint8_t* frame) {
    std::int64_t n = 0;
    for (std::size_t i = 3; i < std::size_t{kWidth} * kHeight * 4; i += 4) n += frame[i] != 0;
    return static_cast<double>(n);
}

void countWork(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kTriangles);
    state.counters["pixels_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight, benchmark::Counter::kIsRate);
}

// Argument: filter (0 nearest, 1 bilinear).
void BM_DrawModel(benchmark::State& state) {
    const Sheet sheet = makeSheet();
    velmarin::test::TestModel m;
    m.format = 0x102;
    m.stride = 20;
    m.texCoordOffset = 12;
    m.indexSize = 4;
    m.vertexFloats = sheet.vertices;
    m.indices = sheet.indices;
    m.materials.push_back({"sheet", {1, 1, 1, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0.0f, "sheet.png"});
    m.subsets.push_back({4, 0, static_cast<std::uint32_t>(m.indices.size()), 0, m.vertexCount(), 0});
    const auto file = velmarin::test::writeModel(m);
    lumo::io::MemoryInputStream in(file.data(), file.data() + file.size());
    const auto model = lumo::gl::m3m::loadModelFile(in);

    std::shared_ptr<lumo::image::Image> texture = lumo::image::ImageBARGB::create(kTexture, kTexture, false);
    const auto bytes = textureBytes();
    std::memcpy(texture->getPixelAddress(0, 0), bytes.data(), bytes.size());
    const auto target = lumo::image::ImageBARGB::create(kWidth, kHeight, true);
    std::vector<std::int32_t> depth(std::size_t{kWidth} * kHeight);

    lumo::gl::m3m::M3MRenderState render(projection());
    render.target = target.get();
    render.depthPixels = depth.data();
    render.depthPitch = kWidth * 4;
    render.depthWidth = kWidth;
    render.depthHeight = kHeight;
    render.depthTest = true;
    render.bilinear = state.range(0) != 0;
    render.textures["sheet.png"] = texture;
    for (auto _ : state) {
        std::memset(target->getPixelAddress(0, 0), 0, std::size_t{kWidth} * kHeight * 4);
        std::fill(depth.begin(), depth.end(), std::numeric_limits<std::int32_t>::max());
        lumo::gl::m3m::drawModel(render, model->getModel().get());
        benchmark::ClobberMemory();
    }
    countWork(state);
    state.counters["drawn_pixels"] = drawnPixels(target->getPixelAddress(0, 0));
}
BENCHMARK(BM_DrawModel)->ArgName("bilinear")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A child process holding one OSMesa context with the sheet uploaded. Each
// request draws one frame and answers with its nanoseconds.
class MesaChild {
public:
    MesaChild(bool oneThread, bool bilinear) {
        int request[2], reply[2];
        if (pipe(request) != 0 || pipe(reply) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(request[1]);
            close(reply[0]);
            if (oneThread) {
                setenv("LP_NUM_THREADS", "0", 1);
            } else {
                unsetenv("LP_NUM_THREADS");
            }
            _exit(serve(request[0], reply[1], bilinear));
        }
        close(request[0]);
        close(reply[1]);
        toChild_ = request[1];
        fromChild_ = reply[0];
        char name[256] = {};
        if (!readAll(fromChild_, name, sizeof name)) return;
        renderer_ = name;
    }

    ~MesaChild() {
        if (toChild_ >= 0) close(toChild_);
        if (fromChild_ >= 0) close(fromChild_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    bool ready() const { return !renderer_.empty(); }
    const std::string& renderer() const { return renderer_; }

    // Nanoseconds of one frame, or -1 when the child is gone.
    std::int64_t frame() { return ask(kFrame); }
    // The drawn pixels of the last frame, or -1.
    std::int64_t drawn() { return ask(kDrawn); }

private:
    static constexpr std::uint8_t kFrame = 1;
    static constexpr std::uint8_t kDrawn = 2;

    std::int64_t ask(std::uint8_t what) {
        std::int64_t answer = -1;
        if (write(toChild_, &what, 1) != 1 || !readAll(fromChild_, &answer, sizeof answer)) return -1;
        return answer;
    }

    static bool readAll(int fd, void* out, std::size_t n) {
        auto* p = static_cast<char*>(out);
        while (n > 0) {
            const ssize_t got = read(fd, p, n);
            if (got <= 0) return false;
            p += got;
            n -= static_cast<std::size_t>(got);
        }
        return true;
    }

    static int serve(int in, int out, bool bilinear) {
        OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 24, 0, 0, nullptr);
        std::vector<std::uint8_t> buffer(std::size_t{kWidth} * kHeight * 4);
        if (context == nullptr || !OSMesaMakeCurrent(context, buffer.data(), GL_UNSIGNED_BYTE, kWidth, kHeight))
            return 1;
        char name[256] = {};
        std::strncpy(name, reinterpret_cast<const char*>(glGetString(GL_RENDERER)), sizeof name - 1);
        if (write(out, name, sizeof name) != static_cast<ssize_t>(sizeof name)) return 1;

        const Sheet sheet = makeSheet();
        const auto texels = textureBytes();
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kTexture, kTexture, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
        const GLint filter = bilinear ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glViewport(0, 0, kWidth, kHeight);
        Matrix4 clip;
        clip.multiply(projection(), toGlClip());
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(clip.m.data());  // row vectors row by row: GL's column order
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(3, GL_FLOAT, 20, sheet.vertices.data());
        glTexCoordPointer(2, GL_FLOAT, 20, sheet.vertices.data() + 3);

        std::uint8_t what = 0;
        while (read(in, &what, 1) == 1) {
            if (what == kDrawn) {
                const auto n = static_cast<std::int64_t>(drawnPixels(buffer.data()));
                if (write(out, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) break;
                continue;
            }
            const auto start = std::chrono::steady_clock::now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sheet.indices.size()), GL_UNSIGNED_INT,
                           sheet.indices.data());
            glFinish();
            const std::int64_t ns =
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count();
            if (write(out, &ns, sizeof ns) != static_cast<ssize_t>(sizeof ns)) break;
        }
        OSMesaDestroyContext(context);
        return 0;
    }

    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string renderer_;
};

// Arguments: filter (0 nearest, 1 bilinear), threads (0: LP_NUM_THREADS=0,
// 1: Mesa's default).
void BM_Mesa(benchmark::State& state) {
    MesaChild mesa(state.range(1) == 0, state.range(0) != 0);
    if (!mesa.ready()) {
        state.SkipWithError("no OSMesa context");
        return;
    }
    for (auto _ : state) {
        const std::int64_t ns = mesa.frame();
        if (ns < 0) {
            state.SkipWithError("the OSMesa child stopped");
            break;
        }
        state.SetIterationTime(static_cast<double>(ns) * 1e-9);
    }
    state.SetLabel(mesa.renderer());
    countWork(state);
    state.counters["drawn_pixels"] = static_cast<double>(mesa.drawn());
}
BENCHMARK(BM_Mesa)
    ->ArgNames({"bilinear", "default_threads"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
