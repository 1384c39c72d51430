#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "render3d/raster/M3MRenderState.h"
#include "render3d/raster/PolygonClipping.h"
#include "render3d/raster/TriangleSetup.h"
#include "tests/render3d/AllocationMeter.h"

namespace lumo::gl {
namespace {

constexpr float kSetupNaN = std::numeric_limits<float>::quiet_NaN();

// A clip-space vertex (x, y, z, w, u, v); with w = 1, x and y are pixels.
RasterVertex clipVertex(float x, float y, float z = 0.5f, float w = 1.0f, float u = 0.0f, float v = 0.0f) {
    return RasterVertex{x, y, z, w, u, v};
}

// A counter per pixel in place of a target: the counting filler adds one to
// every pixel of every span it is given and counts its calls.
struct CoverageGrid {
    CoverageGrid(std::int32_t width, std::int32_t height)
        : width(width), height(height), counts(static_cast<std::size_t>(width * height)) {
        calls = 0;
        strict = true;
    }

    SpanParams params() {
        return SpanParams(counts.data(), width, width, height, nullptr, 0, 1, 1, nullptr, 0, 0, 0, 255, 0);
    }
    Viewport whole() const { return Viewport{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}; }

    void draw(const std::vector<RasterVertex>& polygon, const Viewport& viewport) {
        const SpanParams p = params();
        drawPolygon(polygon.data(), polygon.data() + polygon.size(), viewport, 1.0f, 1.0f, &count, p);
    }
    void draw(const std::vector<RasterVertex>& polygon) { draw(polygon, whole()); }

    std::uint8_t at(std::int32_t x, std::int32_t y) const { return counts[static_cast<std::size_t>(y * width + x)]; }
    int covered() const {
        int n = 0;
        for (std::uint8_t c : counts) n += c != 0;
        return n;
    }
    std::uint8_t most() const {
        std::uint8_t m = 0;
        for (std::uint8_t c : counts) m = c > m ? c : m;
        return m;
    }

    static SpanForm count(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex&,
                          const RasterVertex&) {
        ++calls;
        if (strict) {
            EXPECT_TRUE(y >= 0 && y < p.targetHeight && x0 >= 0 && x1 <= p.targetWidth && x0 < x1)
                << "span " << y << ": " << x0 << ".." << x1;
        }
        if (y < 0 || y >= p.targetHeight || x0 < 0 || x1 > p.targetWidth) return SpanForm::kNone;
        for (std::int32_t x = x0; x < x1; ++x) ++p.targetPixels[y * p.targetPitch + x];
        return SpanForm::kAffine;
    }

    static inline int calls = 0;
    // Whether every span must lie inside the grid, as clipped drawing makes them.
    static inline bool strict = true;
    std::int32_t width, height;
    std::vector<std::uint8_t> counts;
};

// Whether the pixel centre lies strictly inside the convex polygon of
// divided points (clockwise on screen), in double precision.
bool centreInside(const std::vector<std::array<double, 2>>& polygon, std::int32_t x, std::int32_t y) {
    const double px = x + 0.5, py = y + 0.5;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const auto& a = polygon[i];
        const auto& b = polygon[(i + 1) % polygon.size()];
        if ((b[0] - a[0]) * (py - a[1]) - (b[1] - a[1]) * (px - a[0]) <= 0) return false;
    }
    return true;
}

TEST(PolygonClipping, TrianglesOutsideTheDepthRangeDrawNothing) {
    CoverageGrid grid(16, 16);
    grid.draw({clipVertex(1, 1, -0.5f), clipVertex(14, 2, -0.1f), clipVertex(3, 14, -2.0f)});
    grid.draw({clipVertex(1, 1, 1.5f), clipVertex(14, 2, 1.01f), clipVertex(3, 14, 9.0f)});
    // Beyond the far plane with w = 2: z > w.
    grid.draw({clipVertex(2, 2, 2.5f, 2), clipVertex(28, 4, 2.1f, 2), clipVertex(6, 28, 3.0f, 2)});
    EXPECT_EQ(CoverageGrid::calls, 0);
    // The same triangle inside the range draws.
    grid.draw({clipVertex(1, 1, 0.5f), clipVertex(14, 2, 0.1f), clipVertex(3, 14, 1.0f)});
    EXPECT_GT(grid.covered(), 50);
}

TEST(PolygonClipping, OneVertexBehindTheNearPlaneGivesAQuadCoveredOnce) {
    const std::vector<RasterVertex> triangle = {clipVertex(2.3f, 2.1f, 0.5f), clipVertex(29.7f, 4.2f, 0.5f),
                                                clipVertex(9.6f, 28.9f, -0.5f)};
    RasterVertex out[9];
    RasterVertex* end = clipNearPlane(triangle.data(), triangle.data() + 3, out, out + 9);
    ASSERT_EQ(end - out, 4);
    for (RasterVertex* v = out; v != end; ++v) EXPECT_GE(v->z, 0.0f);

    CoverageGrid grid(32, 32);
    grid.draw(triangle);
    EXPECT_EQ(grid.most(), 1);
    std::vector<std::array<double, 2>> quad;
    for (RasterVertex* v = out; v != end; ++v) quad.push_back({v->x, v->y});
    int expected = 0;
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x) {
            const bool inside = centreInside(quad, x, y);
            expected += inside;
            EXPECT_EQ(grid.at(x, y), inside ? 1 : 0) << x << "," << y;
        }
    EXPECT_GT(expected, 100);
}


// The clip of a polygon into buffers of the given size.
std::vector<RasterVertex> clipToViewport(const std::vector<RasterVertex>& in, std::size_t bufferSize, float left,
                                         float top, float right, float bottom) {
    std::vector<RasterVertex> a(bufferSize), b(bufferSize), out(bufferSize);
    RasterVertex* end = clipPolygonToViewport(in.data(), in.data() + in.size(), a.data(), a.data() + a.size(),
                                              b.data(), b.data() + b.size(), out.data(), out.data() + out.size(),
                                              left, top, right, bottom);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

TEST(PolygonClipping, ACornerCrossingKeepsNineVerticesInBuffersOfNine) {
    std::mt19937 random(52);
    std::uniform_real_distribution<float> coordinate(-12.0f, 22.0f);
    std::uniform_real_distribution<float> depth(-0.6f, 1.6f);
    int nines = 0;
    for (int attempt = 0; attempt < 400000 && nines < 10; ++attempt) {
        std::vector<RasterVertex> triangle;
        for (int i = 0; i < 3; ++i)
            triangle.push_back(clipVertex(coordinate(random), coordinate(random), depth(random), 1.0f,
                                          coordinate(random), coordinate(random)));
        const auto roomy = clipToViewport(triangle, 32, 0, 0, 10, 10);
        ASSERT_LE(roomy.size(), 9u);
        if (roomy.size() != 9) continue;
        ++nines;
        const auto tight = clipToViewport(triangle, 9, 0, 0, 10, 10);
        ASSERT_EQ(tight.size(), 9u);
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_FALSE(verticesDiffer(tight[i], roomy[i])) << i;
            EXPECT_GE(tight[i].z, -1e-6f);
            EXPECT_LE(tight[i].z, tight[i].q + 1e-6f);
            EXPECT_GE(tight[i].x, -1e-4f);
            EXPECT_LE(tight[i].x, 10.0001f);
            EXPECT_GE(tight[i].y, -1e-4f);
            EXPECT_LE(tight[i].y, 10.0001f);
        }
    }
    EXPECT_EQ(nines, 10);
}

TEST(PolygonClipping, AVertexOnAPlaneMakesNoDuplicate) {
    const RasterVertex on = clipVertex(1, 1, 0.0f, 1, 0.25f, 0.5f);
    const RasterVertex in = clipVertex(5, 1, 0.5f, 1, 0.75f, 0.5f);
    const RasterVertex out = clipVertex(3, 5, -0.5f, 1, 0.5f, 1.0f);
    // Entering the plane at the vertex, and leaving it there.
    for (const auto& triangle : {std::array{on, in, out}, std::array{in, on, out}, std::array{out, on, in}}) {
        RasterVertex result[9];
        RasterVertex* end = clipNearPlane(triangle.data(), triangle.data() + 3, result, result + 9);
        ASSERT_EQ(end - result, 3);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(verticesDiffer(result[i], result[(i + 1) % 3])) << i;
    }
    // Every vertex inside or on the plane: the polygon comes through as it is.
    const std::array<RasterVertex, 3> touching{on, in, clipVertex(3, 5, 0.0f)};
    RasterVertex result[9];
    ASSERT_EQ(clipNearPlane(touching.data(), touching.data() + 3, result, result + 9) - result, 3);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(verticesDiffer(result[i], touching[i]));
}

TEST(PolygonClipping, TwoTrianglesSharingACutEdgeGetTheSameCrossing) {
    // The edge from a to c crosses x = 3.3 w; one triangle walks it from a to
    // c, its neighbour from c to a. Both must cut it at the same point, or a
    // crack (or a doubly drawn pixel) opens along it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int trial = 0; trial < 1000; ++trial) {
        const RasterVertex a = clipVertex(unit(random) * 1.5f, unit(random) * 9.0f, 0.5f, 0.5f + unit(random),
                                          unit(random), unit(random));
        const RasterVertex c = clipVertex(5.0f + unit(random) * 4.0f, unit(random) * 9.0f, 0.5f,
                                          0.5f + unit(random), unit(random), unit(random));
        const RasterVertex b = clipVertex(8, 9, 0.5f), d = clipVertex(9, 0, 0.5f);
        const std::array<RasterVertex, 3> one{a, b, c}, other{c, d, a};
        RasterVertex first[9], second[9];
        RasterVertex* end1 = clipPlane(one.data(), one.data() + 3, first, first + 9, 1, 0, 0, -3.3f);
        RasterVertex* end2 = clipPlane(other.data(), other.data() + 3, second, second + 9, 1, 0, 0, -3.3f);
        bool shared = false;
        for (RasterVertex* p = first; p != end1; ++p)
            for (RasterVertex* q = second; q != end2; ++q) shared |= !verticesDiffer(*p, *q) && verticesDiffer(*p, c);
        EXPECT_TRUE(shared) << trial;
    }
}

// A vertex far beyond the viewport (one close to the eye projects so) must
// not cost the crossing point its precision: the fraction of such an edge
// that lies inside is tiny, and measured from the far end it rounded to the
// whole edge, which put the crossing on the near vertex.
TEST(PolygonClipping, FarVerticesKeepTheirCrossingPoints) {
    struct Case {
        const char* what;
        std::vector<RasterVertex> triangle;
        // The rows and columns that must be covered once; every other pixel of
        // the rows checked stays empty.
        std::int32_t left, top, right, bottom;
        std::int32_t uncheckedRow;  // -1: none
    };
    const Case cases[] = {
        {"a corner at the centre, its two edges running far out to the right and down",
         {clipVertex(16, 12), clipVertex(1e15f, 12.5f), clipVertex(16.25f, 1e15f)}, 16, 12, 32, 24, -1},
        // The first edge runs from y 5 to 6 across 2e20 columns: it passes the
        // centres of row 5 closer than a float resolves, so row 5 is left out
        // of the check.
        {"a band under an edge whose ends both lie far outside",
         {clipVertex(-1e20f, 5), clipVertex(1e20f, 6), clipVertex(3, 1e20f)}, 0, 6, 32, 24, 5},
    };
    for (const Case& c : cases) {
        CoverageGrid grid(32, 24);
        grid.draw(c.triangle);
        for (std::int32_t y = 0; y < 24; ++y) {
            if (y == c.uncheckedRow) continue;
            for (std::int32_t x = 0; x < 32; ++x) {
                const bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
                ASSERT_EQ(grid.at(x, y), inside ? 1 : 0) << c.what << " at " << x << "," << y;
            }
        }
    }
}

// Two triangles that share an edge walk it in opposite directions. Whichever
// end of it is nearer the plane, and at any distance, both must cut it at the
// same point; with both ends equally far, too.
TEST(PolygonClipping, SharedEdgesGetOneCrossingWhicheverEndIsNearer) {
    std::mt19937 random(91);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> exponent(-3.0f, 15.0f);
    const auto far = [&] { return std::pow(10.0f, exponent(random)); };
    for (int trial = 0; trial < 4000; ++trial) {
        // a lies left of x = 3.3 w (outside), c right of it (inside), each at
        // its own distance; now and then both at the same distance.
        const float w = 0.5f + unit(random);
        const float outside = far(), inside = trial % 8 == 0 ? outside : far();
        const RasterVertex a = clipVertex((3.3f - outside) * w, unit(random) * 9.0f * w, 0.5f, w, unit(random),
                                          unit(random));
        const RasterVertex c = clipVertex((3.3f + inside) * w, unit(random) * 9.0f * w, 0.5f, w, unit(random),
                                          unit(random));
        const RasterVertex b = clipVertex(8, -9, 0.5f), d = clipVertex(9, 20, 0.5f);
        const std::array<RasterVertex, 3> one{a, b, c}, other{c, d, a};
        RasterVertex first[9], second[9];
        RasterVertex* end1 = clipPlane(one.data(), one.data() + 3, first, first + 9, 1, 0, 0, -3.3f);
        RasterVertex* end2 = clipPlane(other.data(), other.data() + 3, second, second + 9, 1, 0, 0, -3.3f);
        bool shared = false;
        for (RasterVertex* p = first; p != end1; ++p)
            for (RasterVertex* q = second; q != end2; ++q) shared |= !verticesDiffer(*p, *q) && verticesDiffer(*p, c);
        ASSERT_TRUE(shared) << trial << ": " << outside << " outside, " << inside << " inside";
    }
}

// The same through the drawing: two triangles sharing an edge whose far end
// lies up to 1e14 pixels away cover every pixel of their union once and none
// twice.
TEST(PolygonClipping, TrianglesSharingAFarEdgeMeetWithoutCrackOrOverlap) {
    using Point = std::array<double, 2>;
    std::mt19937 random(1991);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> exponent(1.0, 14.0);
    // Points as the rasteriser holds them: floats.
    const auto point = [](double x, double y) { return Point{static_cast<float>(x), static_cast<float>(y)}; };
    const auto inView = [&] { return point(2.0 + unit(random) * 28.0, 2.0 + unit(random) * 20.0); };
    const auto side = [](const Point& p, const Point& q, const Point& r) {
        return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
    };
    // How far the centre lies inside a clockwise triangle (negative: outside),
    // each edge measured from its end nearer the centre.
    const auto depthInside = [](const std::array<Point, 3>& t, double px, double py) {
        double least = 1e300;
        for (std::size_t i = 0; i < 3; ++i) {
            const Point& p = t[i];
            const Point& q = t[(i + 1) % 3];
            const double length = std::hypot(q[0] - p[0], q[1] - p[1]);
            const bool fromQ = std::hypot(q[0] - px, q[1] - py) < std::hypot(p[0] - px, p[1] - py);
            const Point& o = fromQ ? q : p;
            least = std::min(least, ((q[0] - p[0]) * (py - o[1]) - (q[1] - p[1]) * (px - o[0])) / length);
        }
        return least;
    };
    int drawn = 0;
    for (int trial = 0; trial < 400; ++trial) {
        const Point a = inView();
        const double angle = unit(random) * 6.283185307179586, length = std::pow(10.0, exponent(random));
        const Point b = point(a[0] + std::cos(angle) * length, a[1] + std::sin(angle) * length);
        const Point c1 = inView(), c2 = inView();
        if (side(a, b, c1) * side(a, b, c2) >= 0) continue;  // both on one side: no shared edge
        std::array<std::array<Point, 3>, 2> triangles;
        for (int k = 0; k < 2; ++k) {
            const Point& c = k == 0 ? c1 : c2;
            triangles[k] = side(a, b, c) > 0 ? std::array<Point, 3>{a, b, c} : std::array<Point, 3>{b, a, c};
        }
        CoverageGrid grid(32, 24);
        for (const auto& t : triangles) {
            grid.draw({clipVertex(static_cast<float>(t[0][0]), static_cast<float>(t[0][1])),
                       clipVertex(static_cast<float>(t[1][0]), static_cast<float>(t[1][1])),
                       clipVertex(static_cast<float>(t[2][0]), static_cast<float>(t[2][1]))});
        }
        ++drawn;
        for (std::int32_t y = 0; y < 24; ++y)
            for (std::int32_t x = 0; x < 32; ++x) {
                const double inside = std::max(depthInside(triangles[0], x + 0.5, y + 0.5),
                                               depthInside(triangles[1], x + 0.5, y + 0.5));
                ASSERT_LE(grid.at(x, y), 1) << trial << " at " << x << "," << y;
                if (inside > 1e-3) { ASSERT_EQ(grid.at(x, y), 1) << trial << " at " << x << "," << y; }
                if (inside < -1e-3) { ASSERT_EQ(grid.at(x, y), 0) << trial << " at " << x << "," << y; }
            }
    }
    EXPECT_GT(drawn, 100);
}

TEST(PolygonClipping, AStageStopsAtTheEndOfItsOutput) {
    const std::array<RasterVertex, 3> triangle{clipVertex(0, 0, 0.5f), clipVertex(4, 0, -0.5f),
                                               clipVertex(0, 4, -0.5f)};
    std::vector<RasterVertex> two(2);
    EXPECT_EQ(clipNearPlane(triangle.data(), triangle.data() + 3, two.data(), two.data() + 2), two.data() + 2);
    EXPECT_EQ(clipNearPlane(triangle.data(), triangle.data(), two.data(), two.data() + 2), two.data());
    EXPECT_EQ(clipFarPlane(triangle.data(), triangle.data() + 3, two.data(), two.data()), two.data());
    // A triangle of this kind keeps its three corners in a polygon of three.
    std::vector<RasterVertex> three(3);
    EXPECT_EQ(clipNearPlane(triangle.data(), triangle.data() + 3, three.data(), three.data() + 3) - three.data(), 3);
}

TEST(PolygonClipping, HomogeneousPointsClipAtTheNearPlane) {
    const std::array<HomogeneousPoint, 4> quad{HomogeneousPoint{0, 0, 1, 1}, HomogeneousPoint{4, 0, 1, 1},
                                               HomogeneousPoint{4, 4, -1, 1}, HomogeneousPoint{0, 4, -1, 1}};
    std::array<HomogeneousPoint, 10> out;
    HomogeneousPoint* end = clipPolygonNear(quad.data(), quad.data() + 4, out.data(), out.data() + out.size());
    // The crossing of the closing edge first, then the two corners inside,
    // then the crossing of the edge that leaves.
    ASSERT_EQ(end - out.data(), 4);
    const float expected[4][4] = {{0, 2, 0, 1}, {0, 0, 1, 1}, {4, 0, 1, 1}, {4, 2, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(out[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(out[i].z, expected[i][2]) << i;
        EXPECT_FLOAT_EQ(out[i].w, expected[i][3]) << i;
    }
    for (HomogeneousPoint* p = out.data(); p != end; ++p) EXPECT_GE(p->z, 0.0f);
}

TEST(PolygonClipping, VerticesDifferAndPointsClamp) {
    const RasterVertex base{1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(verticesDiffer(base, base));
    for (int field = 0; field < 6; ++field) {
        RasterVertex other = base;
        float* f = &other.x + field;
        *f += 1.0f;
        EXPECT_TRUE(verticesDiffer(base, other)) << field;
        *f = kSetupNaN;
        EXPECT_TRUE(verticesDiffer(other, other)) << field;
    }
    EXPECT_FALSE(verticesDiffer(RasterVertex{0.0f}, RasterVertex{-0.0f}));

    const Viewport viewport{2, 3, 12, 23};
    struct Case {
        float inX, inY, outX, outY;
    };
    const Case cases[] = {{0, 0, 2, 3}, {5, 7, 5, 7}, {13, 24, 12, 23}, {12, 23, 12, 23}, {-1e30f, 1e30f, 2, 23}};
    for (const Case& c : cases) {
        RasterVertex v{c.inX, c.inY, 0, 1, 0, 0};
        projectVertex(v, viewport, 1.0f, 1.0f);
        EXPECT_EQ(v.x, c.outX);
        EXPECT_EQ(v.y, c.outY);
    }
    RasterVertex nan{kSetupNaN, 40, 0, 1, 0, 0};
    projectVertex(nan, viewport, 1.0f, 1.0f);
    EXPECT_TRUE(std::isnan(nan.x));
    EXPECT_EQ(nan.y, 23.0f);
}

TEST(TriangleSetup, DegenerateAndCounterClockwiseTrianglesDrawNothing) {
    CoverageGrid grid(16, 16);
    grid.draw({clipVertex(1, 4, 0.5f), clipVertex(14, 4, 0.5f), clipVertex(7, 4, 0.5f)});     // one row
    grid.draw({clipVertex(1, 1, 0.5f), clipVertex(7, 7, 0.5f), clipVertex(13, 13, 0.5f)});    // collinear
    grid.draw({clipVertex(1, 1, 0.5f), clipVertex(3, 14, 0.5f), clipVertex(14, 2, 0.5f)});    // counter-clockwise
    grid.draw({clipVertex(1, 1, 0.5f), clipVertex(1, 1, 0.5f), clipVertex(14, 2, 0.5f)});     // two equal corners
    grid.draw({clipVertex(1, kSetupNaN, 0.5f), clipVertex(9, 1, 0.5f), clipVertex(14, 2, 0.5f)});  // not a number
    const SpanParams p = grid.params();
    rasterTriangle(RasterVertex{1, 4}, RasterVertex{14, 4}, RasterVertex{7, 4}, &CoverageGrid::count, p);
    rasterTriangle(RasterVertex{1, 1}, RasterVertex{7, 7}, RasterVertex{13, 13}, &CoverageGrid::count, p);
    EXPECT_EQ(CoverageGrid::calls, 0);
    // The counter-clockwise triangle turned around draws.
    grid.draw({clipVertex(1, 1, 0.5f), clipVertex(14, 2, 0.5f), clipVertex(3, 14, 0.5f)});
    EXPECT_GT(CoverageGrid::calls, 0);
}

TEST(TriangleSetup, TopLeftRuleOnAHalfPixelTriangle) {
    CoverageGrid grid(8, 8);
    grid.draw({clipVertex(0.5f, 0.5f), clipVertex(3.5f, 0.5f), clipVertex(0.5f, 3.5f)});
    const char* expected[] = {"111.....", "11......", "1.......", "........"};
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(grid.at(x, y), y < 4 && expected[y][x] == '1' ? 1 : 0) << x << "," << y;
}

TEST(TriangleSetup, SharedEdgesThroughPixelCentresAreDrawnOnce) {
    // Four rectangles meeting at (2.5, 2.5), each two triangles whose
    // diagonals also run through pixel centres: every pixel centre of the
    // square [0.5, 4.5) is covered exactly once, and none outside it.
    CoverageGrid grid(8, 8);
    const float cuts[] = {0.5f, 2.5f, 4.5f};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            const float l = cuts[i], r = cuts[i + 1], t = cuts[j], b = cuts[j + 1];
            grid.draw({clipVertex(l, t), clipVertex(r, t), clipVertex(r, b)});
            grid.draw({clipVertex(l, t), clipVertex(r, b), clipVertex(l, b)});
        }
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t x = 0; x < 8; ++x) EXPECT_EQ(grid.at(x, y), x < 4 && y < 4 ? 1 : 0) << x << "," << y;

    // One triangle on each side of a vertical edge through column 2: the
    // column goes to the triangle on its right; on a horizontal edge through
    // row 2, to the triangle below.
    CoverageGrid left(8, 8), right(8, 8), above(8, 8), below(8, 8);
    left.draw({clipVertex(0.5f, 0.5f), clipVertex(2.5f, 0.5f), clipVertex(2.5f, 4.5f)});
    right.draw({clipVertex(2.5f, 0.5f), clipVertex(4.5f, 4.5f), clipVertex(2.5f, 4.5f)});
    above.draw({clipVertex(0.5f, 0.5f), clipVertex(4.5f, 2.5f), clipVertex(0.5f, 2.5f)});
    below.draw({clipVertex(0.5f, 2.5f), clipVertex(4.5f, 2.5f), clipVertex(0.5f, 4.5f)});
    // Row 0 holds the corner of the right triangle only: no area there.
    for (std::int32_t y = 1; y < 4; ++y) {
        EXPECT_EQ(left.at(2, y), 0) << y;
        EXPECT_EQ(right.at(2, y), 1) << y;
    }
    for (std::int32_t x = 0; x < 2; ++x) {
        EXPECT_EQ(above.at(x, 2), 0) << x;
        EXPECT_EQ(below.at(x, 2), 1) << x;
    }
}

TEST(TriangleSetup, AViewportOfWidthZeroCallsNoFiller) {
    CoverageGrid grid(16, 16);
    grid.draw({clipVertex(1, 1), clipVertex(14, 2), clipVertex(3, 14)}, Viewport{4, 0, 4, 16});
    grid.draw({clipVertex(1, 1), clipVertex(14, 2), clipVertex(3, 14)}, Viewport{0, 7, 16, 7});
    EXPECT_EQ(CoverageGrid::calls, 0);
    // A narrow viewport keeps the triangle's pixels inside it only.
    grid.draw({clipVertex(1, 1), clipVertex(14, 2), clipVertex(3, 14)}, Viewport{4, 3, 6, 16});
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            if (grid.at(x, y) != 0) {
                EXPECT_TRUE(x >= 4 && x < 6 && y >= 3) << x << "," << y;
            }
    EXPECT_GT(grid.covered(), 10);
}

TEST(TriangleSetup, RowsOutsideTheTargetAreNotVisited) {
    CoverageGrid grid(16, 16);
    const SpanParams p = grid.params();
    CoverageGrid::strict = false;
    rasterTriangle(RasterVertex{-1e9f, -2e9f}, RasterVertex{3e9f, 1e9f}, RasterVertex{-5e8f, 2e9f},
                   &CoverageGrid::count, p);
    EXPECT_LE(CoverageGrid::calls, 16);
}

// A mesh render state over a target with the given clip rectangle.
struct MeshTarget {
    explicit MeshTarget(bool argb) {
        if (argb) {
            target = image::ImageBARGB::create(16, 16, true);
        } else {
            target = image::ImageBRGB::create(16, 16, 1, false);
        }
        texture = image::ImageBRGB::create(2, 2, 1, false);
        std::uint8_t* t = texture->getPixelAddress(0, 0);
        for (int i = 0; i < 12; ++i) t[i] = 200;
        state.target = target.get();
    }
    std::vector<std::uint8_t> pixels() const {
        const std::uint8_t* p = target->getPixelAddress(0, 0);
        return std::vector<std::uint8_t>(p, p + target->getPitch() * 16);
    }

    std::unique_ptr<image::Image> target;
    std::unique_ptr<image::Image> texture;
    m3m::M3MRenderState state{Matrix4::identity()};
};

TEST(TriangleSetup, DrawTriangleWithoutTextureOrClipDrawsNothing) {
    const RasterVertex a = clipVertex(1, 1, 0.5f, 1, 0, 0), b = clipVertex(14, 2, 0.5f, 1, 1, 0),
                       c = clipVertex(3, 14, 0.5f, 1, 0, 1);
    for (bool argb : {false, true}) {
        MeshTarget mesh(argb);
        const auto blank = mesh.pixels();
        drawTriangle(mesh.state, nullptr, a, b, c);
        EXPECT_EQ(mesh.pixels(), blank);
        mesh.target->setClipRect(Rect{5, 0, 0, 16});
        drawTriangle(mesh.state, mesh.texture.get(), a, b, c);
        EXPECT_EQ(mesh.pixels(), blank);
        mesh.target->setClipRect(Rect{0, 0, 16, 16});
        drawTriangle(mesh.state, mesh.texture.get(), a, b, c);
        EXPECT_NE(mesh.pixels(), blank);
    }
}

TEST(TriangleSetup, DrawTriangleKeepsToTheClipRectangleWithinTheImage) {
    MeshTarget mesh(false);
    // A clip rectangle reaching past the image: only the image's pixels are
    // written, and the triangle is cut rather than dropped at its edge.
    mesh.target->setClipRect(Rect{4, -10, 40, 40});
    drawTriangle(mesh.state, mesh.texture.get(), clipVertex(-20, -20, 0.5f), clipVertex(60, -20, 0.5f),
                 clipVertex(-20, 60, 0.5f));
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x)
            EXPECT_EQ(mesh.target->getPixelAddress(x, y)[0], x >= 4 ? 200 : 0) << x << "," << y;
}

TEST(TriangleSetup, DrawingATriangleAllocatesNothing) {
    MeshTarget mesh(true);
    mesh.state.bilinear = true;
    const RasterVertex a = clipVertex(-3, 1, -0.5f, 1, 0, 0), b = clipVertex(19, 2, 0.5f, 1, 1, 0),
                       c = clipVertex(3, 19, 1.5f, 1, 0, 1);
    const velmarin::test::AllocationMeter meter;
    for (int i = 0; i < 10; ++i) drawTriangle(mesh.state, mesh.texture.get(), a, b, c);
    EXPECT_EQ(meter.peakBytes(), 0u);
}

}  // namespace
}  // namespace lumo::gl
