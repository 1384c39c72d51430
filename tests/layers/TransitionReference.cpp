/*
 * Computes expected transition pictures with plain loops over 3-byte pixels. step() changes the
 * stored picture out_ in place from before_, after_ and, for two kinds, random_, so its result
 * depends on the steps already applied. paint() builds a fresh picture from n and N alone and
 * leaves out_ untouched. blit() copies or blends a rectangle, clipping each pixel to both
 * pictures. stretch() resamples by nearest pixel. firstDifference() reports the first mismatch for
 * a failure message.
 */
#include "tests/layers/TransitionReference.h"

#include <cmath>
#include <cstring>
#include <sstream>

namespace velmarin::test {

// Copies width * 3 bytes of each row, so the image must hold 3-byte pixels at least that wide in
// every row.
Picture Picture::of(const lumo::image::Image& image) {
    Picture p(image.getWidth(), image.getHeight());
    for (std::int32_t y = 0; y < p.height; ++y)
        std::memcpy(p.at(0, y), image.getPixelAddress(0, y), static_cast<std::size_t>(p.width) * 3);
    return p;
}

// Sizes are checked first so at() stays inside both pictures; an empty string means the pictures
// match.
std::string firstDifference(const Picture& expected, const Picture& actual) {
    if (expected.width != actual.width || expected.height != actual.height) return "sizes differ";
    for (std::int32_t y = 0; y < expected.height; ++y) {
        for (std::int32_t x = 0; x < expected.width; ++x) {
            const std::uint8_t* e = expected.at(x, y);
            const std::uint8_t* a = actual.at(x, y);
            if (std::memcmp(e, a, 3) != 0) {
                std::ostringstream s;
                s << "pixel (" << x << ", " << y << "): expected BGR " << int(e[0]) << "," << int(e[1]) << ","
                  << int(e[2]) << " got " << int(a[0]) << "," << int(a[1]) << "," << int(a[2]);
                return s.str();
            }
        }
    }
    return {};
}

void TransitionReference::blit(Picture& target, const Picture& source, std::int64_t dx, std::int64_t dy,
                               std::int64_t sx, std::int64_t sy, std::int64_t w, std::int64_t h,
                               std::int32_t opacity) const {
    // Opacity 0 or less draws nothing; 255 or more copies exactly.
    if (opacity <= 0) return;
    for (std::int64_t j = 0; j < h; ++j) {
        for (std::int64_t i = 0; i < w; ++i) {
            // Coordinates stay 64-bit until contains() accepts them, so large offsets are clipped
            // instead of wrapping in the int32 casts.
            if (!target.contains(dx + i, dy + j) || !source.contains(sx + i, sy + j)) continue;
            std::uint8_t* d = target.at(static_cast<std::int32_t>(dx + i), static_cast<std::int32_t>(dy + j));
            const std::uint8_t* s = source.at(static_cast<std::int32_t>(sx + i), static_cast<std::int32_t>(sy + j));
            // The blend shifts by 8, dividing by 256: d = 0, s = 200 at opacity 128 gives 25600 >>
            // 8 = 100. At opacity 255 it would give 199, not 200, so full opacity takes the exact
            // copy.
            for (int c = 0; c < 3; ++c)
                d[c] = opacity >= 255 ? s[c] : static_cast<std::uint8_t>(d[c] + ((s[c] - d[c]) * opacity >> 8));
        }
    }
}

void TransitionReference::stretch(const Picture& source, std::int64_t dx, std::int64_t dy, std::int64_t dw,
                                  std::int64_t dh, std::int64_t sx, std::int64_t sy, std::int64_t sw,
                                  std::int64_t sh) {
    // Equal sizes need no sampling, so the call becomes a plain blit of the rectangle.
    if (dw == sw && dh == sh) return blit(out_, source, dx, dy, sx, sy, dw, dh);
    // Empty sizes draw nothing, which also keeps the divisions by dw and dh below from meeting 0.
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    for (std::int64_t j = 0; j < dh; ++j) {
        for (std::int64_t i = 0; i < dw; ++i) {
            // Nearest source pixel by integer scaling: sw = 640, dw = 320, i = 5 gives u = sx +
            // 10.
            const std::int64_t u = sx + i * sw / dw, v = sy + j * sh / dh;
            if (!out_.contains(dx + i, dy + j) || !source.contains(u, v)) continue;
            std::memcpy(out_.at(static_cast<std::int32_t>(dx + i), static_cast<std::int32_t>(dy + j)),
                        source.at(static_cast<std::int32_t>(u), static_cast<std::int32_t>(v)), 3);
        }
    }
}

void TransitionReference::black() { std::fill(out_.bgr.begin(), out_.bgr.end(), 0); }

// shifts needs at least H entries, one per row.
void TransitionReference::rowsShifted(const Picture& source, std::int32_t opacity,
                                      const std::vector<std::int64_t>& shifts) {
    for (std::int32_t y = 0; y < H; ++y) {
        const std::int64_t s = shifts[static_cast<std::size_t>(y)];
        // Row y of the source lands shifted by s; the part beyond the edge is lost.
        blit(out_, source, s, y, 0, y, W, 1, opacity);
    }
}

void TransitionReference::rowsDissolve(bool in, std::int64_t n, std::int64_t N,
                                       const std::vector<std::int64_t>& shifts) {
    // u falls from 255 at n = 0 to 0 at n = N; N = 10, n = 5 gives 255 - 127 = 128.
    const std::int64_t u = 255 - n * 255 / N;
    if (in) {
        out_ = before_;
        // Fading in, after_ goes over before_ at 255 - u*u/255, e.g. 191 for u = 128, ahead of the
        // straight 127.
        rowsShifted(after_, static_cast<std::int32_t>(255 - u * u / 255), shifts);
    } else {
        black();
        rowsShifted(before_, static_cast<std::int32_t>(u), shifts);
    }
}

void TransitionReference::step(std::int32_t kind, std::int64_t n, std::int64_t p, std::int64_t N) {
    // Read only by kind 1 and indexed by n, so n must stay below 15 there.
    static const std::uint32_t kPatterns[15] = {0x88000000u, 0x00002200u, 0x22000000u, 0x00008800u, 0x00440000u,
                                                0x00000011u, 0x00110000u, 0x00000044u, 0x44000000u, 0x00001100u,
                                                0x11000000u, 0x00004400u, 0x00880000u, 0x00000022u, 0x00220000u};
    // Kinds 101 to 106 except 104 fold onto 1 to 6, e.g. 105 becomes 5; 104 is handled only by
    // paint().
    if (kind > 100 && kind <= 106 && kind != 104) kind -= 100;
    // Likewise 109, 123 to 128 and 133 to 136 become 9, 23 to 28 and 33 to 36.
    if (kind == 109 || (kind >= 123 && kind <= 128) || (kind >= 133 && kind <= 136)) kind -= 100;
    const std::int64_t q = N - n;  // what remains
    switch (kind) {
        // Bit (3 - y%4)*8 + (7 - x%8) picks a byte by the row in a 4-row cell and a bit by the
        // column in an 8-column cell; x = 0, y = 0 reads bit 31.
        case 1:
            // Column 0 is left to the end of the transition.
            for (std::int32_t y = 0; y < H; ++y)
                for (std::int32_t x = 1; x < W; ++x)
                    if ((kPatterns[n] >> ((3 - y % 4) * 8 + (7 - x % 8))) & 1) reveal(x, y, 1, 1);
            break;
        case 2:
            for (std::int64_t x = 0; x < W; ++x)
                if (x % 16 == n) reveal(x, 0, 1, H);
            break;
        case 3:
            for (std::int64_t y = 0; y < H; ++y)
                if (y % 16 == n) reveal(0, y, W, 1);
            break;
        case 5:
        case 6: {
            const bool cols = kind == 5;
            const std::int64_t extent = cols ? W : H;
            const std::int64_t even = extent - extent % 2;
            std::vector<std::int64_t> lines = {2 * n, even - 1 - 2 * n};
            if (n == 0 && extent % 2 == 1) lines.push_back(extent - 1);
            for (std::int64_t l : lines) cols ? reveal(l, 0, 1, H) : reveal(0, l, W, 1);
            break;
        }
        case 9: {
            // Walk the spiral to step n.
            std::int64_t col = 0, row = 0, dc = 1, dr = 0, lo = 0, hi = 7;
            for (std::int64_t i = 0; i < n; ++i) {
                if (dc == 1 && col == hi) { dc = 0; dr = 1; }
                else if (dr == 1 && row == hi) { dr = 0; dc = -1; }
                else if (dc == -1 && col == lo) { dc = 0; dr = -1; }
                else if (dr == -1 && row == lo + 1) { ++lo; --hi; col = lo; row = lo; dc = 1; dr = 0; continue; }
                col += dc;
                row += dr;
            }
            // Cell edges are W * col / 8, so cells tile without gaps: W = 100, col = 3 spans 37 to
            // 50.
            const std::int64_t x0 = W * col / 8, y0 = H * row / 8;
            reveal(x0, y0, W * (col + 1) / 8 - x0, H * (row + 1) / 8 - y0);
            break;
        }
        case 33: case 34: case 35: case 36: {
            const bool cols = kind <= 34;
            const std::int64_t extent = cols ? W : H;
            for (std::int64_t i = 0; i < extent; ++i) {
                const std::int64_t k = kind == 33 || kind == 35 ? i : extent - 1 - i;  // distance from the start edge
                // Line k appears at step k/16 + k%16: k = 0 at step 0, k = 16 at 1, k = 17 at 2.
                if (k / 16 + k % 16 == n) cols ? reveal(i, 0, 1, H) : reveal(0, i, W, 1);
            }
            break;
        }
        case 200: case 201: {
            // Step 0 shifts by -16, every later step by +16.
            const std::int64_t d = n == 0 ? -16 : 16;
            if (kind == 200) {
                blit(out_, after_, 0, d, 0, 0, W, H);
                // The 16 rows the shift uncovers, at the bottom for -16 and the top for +16, get a
                // new W x 1 Picture blitted over them; columns are handled the same way below.
                for (std::int32_t y = 0; y < H; ++y)
                    if ((d < 0 && y >= H - 16) || (d > 0 && y < 16)) blit(out_, Picture(W, 1), 0, y, 0, 0, W, 1);
            } else {
                blit(out_, after_, d, 0, 0, 0, W, H);
                for (std::int32_t x = 0; x < W; ++x)
                    if ((d < 0 && x >= W - 16) || (d > 0 && x < 16)) blit(out_, Picture(1, H), x, 0, 0, 0, 1, H);
            }
            break;
        }
        case 202: {
            // One shift pair per step, so n must stay below 6.
            static const int kShift[6][2] = {{-16, -16}, {16, 0}, {0, -16}, {-16, -16}, {-16, 0}, {0, -16}};
            black();
            blit(out_, after_, kShift[n][0], kShift[n][1], 0, 0, W, H);
            break;
        }
        case 8: {
            // Even rows show the rightmost a columns of after_ at the left edge, and odd rows show
            // the leftmost a columns at the right edge.
            const std::int64_t a = W * n / N;
            for (std::int32_t y = 0; y < H; ++y)
                y % 2 ? blit(out_, after_, W - a, y, 0, y, a, 1) : blit(out_, after_, 0, y, W - a, y, a, 1);
            break;
        }
        case 108: {
            black();
            // The same with before_ over black, sized by what remains, so it slides out.
            const std::int64_t c = W * q / N;
            for (std::int32_t y = 0; y < H; ++y)
                y % 2 ? blit(out_, before_, W - c, y, 0, y, c, 1) : blit(out_, before_, 0, y, W - c, y, c, 1);
            break;
        }
        case 10: case 11: case 12: case 13: {
            // Kind 10 shrinks all of after_ into a centred w x h box, 11 stretches its centred w x
            // h part over the frame, and 12 and 13 do this at the top-left; at n = N the sizes
            // match and stretch() blits.
            const std::int64_t w = W * n / N, h = H * n / N;
            if (kind == 10) stretch(after_, (W - w) / 2, (H - h) / 2, w, h, 0, 0, W, H);
            if (kind == 11) stretch(after_, 0, 0, W, H, (W - w) / 2, (H - h) / 2, w, h);
            if (kind == 12) stretch(after_, 0, 0, w, h, 0, 0, W, H);
            if (kind == 13) stretch(after_, 0, 0, W, H, 0, 0, w, h);
            break;
        }
        case 110: case 111: case 112: case 113: {
            black();
            // Uses before_ over black with the remaining q; 112 and 113 swap the roles that 12 and
            // 13 give the boxes.
            const std::int64_t w = W * q / N, h = H * q / N;
            if (kind == 110) stretch(before_, (W - w) / 2, (H - h) / 2, w, h, 0, 0, W, H);
            if (kind == 111) stretch(before_, 0, 0, W, H, (W - w) / 2, (H - h) / 2, w, h);
            if (kind == 112) stretch(before_, 0, 0, W, H, 0, 0, w, h);
            if (kind == 113) stretch(before_, 0, 0, w, h, 0, 0, W, H);
            break;
        }
        // The rightmost W*n/N columns of after_ appear at the left edge; 15 to 17 do the same from
        // the other edges.
        case 14: blit(out_, after_, 0, 0, W - W * n / N, 0, W * n / N, H); break;
        case 15: blit(out_, after_, W - W * n / N, 0, 0, 0, W * n / N, H); break;
        case 16: blit(out_, after_, 0, 0, 0, H - H * n / N, W, H * n / N); break;
        case 17: blit(out_, after_, 0, H - H * n / N, 0, 0, W, H * n / N); break;
        case 114: case 129: black(); blit(out_, before_, W - W * q / N, 0, 0, 0, W * q / N, H); break;
        case 115: case 130: black(); blit(out_, before_, 0, 0, W - W * q / N, 0, W * q / N, H); break;
        case 116: case 131: black(); blit(out_, before_, 0, H - H * q / N, 0, 0, W, H * q / N); break;
        case 117: case 132: black(); blit(out_, before_, 0, 0, 0, H - H * q / N, W, H * q / N); break;
        case 18: case 118: {
            const Picture& src = kind == 18 ? after_ : before_;
            if (kind == 118) black();
            // e is half the opened width: W = 640, N = 10, t = 5 gives 160, so source columns 160
            // to 319 land at 0 to 159, and 320 to 479 land at 480 to 639.
            const std::int64_t e = W * (kind == 18 ? n : q) / N / 2;
            blit(out_, src, 0, 0, W / 2 - e, 0, e, H);
            blit(out_, src, W - e, 0, W / 2, 0, e, H);
            break;
        }
        case 19: case 119: {
            const Picture& src = kind == 19 ? after_ : before_;
            if (kind == 119) black();
            const std::int64_t e = H * (kind == 19 ? n : q) / N / 2;
            blit(out_, src, 0, 0, 0, H / 2 - e, W, e);
            blit(out_, src, 0, H - e, 0, H / 2, W, e);
            break;
        }
        case 20: case 120: {
            const Picture& src = kind == 20 ? after_ : before_;
            if (kind == 120) black();
            const std::int64_t t = kind == 20 ? n : q;
            const std::int64_t e = W * t / N / 2, f = H * t / N / 2;
            blit(out_, src, 0, 0, W / 2 - e, H / 2 - f, e, f);
            blit(out_, src, 0, H - f, W / 2 - e, H / 2, e, f);
            blit(out_, src, W - e, 0, W / 2, H / 2 - f, e, f);
            blit(out_, src, W - e, H - f, W / 2, H / 2, e, f);
            break;
        }
        case 21: case 121: {
            // Kind 21 shrinks the jitter quadratically with q, and 121 grows it linearly with n;
            // amount 0 skips the step, which also avoids % 0.
            const std::int64_t amount = kind == 21 ? q * (q * W / N) / N : n * W / N;
            if (amount <= 0) break;
            std::vector<std::int64_t> shifts;
            // random_ is read H times for each such step, one shift per row, centred by
            // subtracting amount / 2.
            for (std::int32_t y = 0; y < H; ++y) shifts.push_back(random_.next() % amount - amount / 2);
            rowsDissolve(kind == 21, n, N, shifts);
            break;
        }
        case 22: case 122: {
            const std::int64_t amount = W * (kind == 22 ? q : n) / N / 2;
            std::vector<std::int64_t> shifts;
            // The phase starts from n and advances by a fixed amount per row; the amplitude is
            // half the remaining (22) or elapsed (122) width.
            double phase = n * 12.566370614 / 2000;
            for (std::int32_t y = 0; y < H; ++y) {
                shifts.push_back(static_cast<std::int64_t>(std::trunc(std::sin(phase) * static_cast<double>(amount))));
                phase += 0.02617993877916667;  // pi / 120 a row
            }
            rowsDissolve(kind == 22, n, N, shifts);
            break;
        }
        case 23: {
            const std::int64_t b = H * n / N / 2, c = W * n / N / 2;
            for (std::int32_t y = 0; y < H; ++y)
                for (std::int32_t x = 0; x < W; ++x)
                    if (y < b || y >= H - b || x < c || x >= W - c) reveal(x, y, 1, 1);
            break;
        }
        case 24: {
            const std::int64_t e = W * n / N, b = H * n / N;
            reveal((W - e) / 2, (H - b) / 2, e, b);
            break;
        }
        // Only the band between steps p and n is revealed: W = 640, N = 8, p = 2, n = 3 gives
        // columns 160 to 239; kinds 26 to 28 mirror this from the other edges.
        case 25: reveal(p * W / N, 0, n * W / N - p * W / N, H); break;
        case 26: reveal(W - n * W / N, 0, n * W / N - p * W / N, H); break;
        case 27: reveal(0, p * H / N, W, n * H / N - p * H / N); break;
        case 28: reveal(0, H - n * H / N, W, n * H / N - p * H / N); break;
        case 203: {
            // r rises from 0 to 12 at the midpoint and back; odd rows shift left and even rows
            // shift right by r, each W - r wide.
            const auto r = static_cast<std::int64_t>(std::trunc(std::sin(3.14159265358979323846 * n / N) * 12));
            for (std::int32_t y = 0; y < H; ++y) blit(out_, after_, y % 2 ? -r : r, y, 0, y, W - r, 1);
            break;
        }
        default:
            break;
    }
}

// Kinds not handled here return Picture(W, H) as constructed.
Picture TransitionReference::paint(std::int32_t kind, std::int64_t n, std::int64_t N,
                                   const std::vector<std::uint8_t>* rule, std::int32_t softness) const {
    Picture canvas(W, H);
    switch (kind) {
        case 4:
        case 104: {
            // ratio 0 shows before_ and ratio 255 shows after_ exactly; between them, after_ is
            // blended toward before_ by 255 - ratio.
            const std::int64_t ratio = n * 255 / N;
            for (std::int32_t y = 0; y < H; ++y) {
                for (std::int32_t x = 0; x < W; ++x) {
                    const std::uint8_t* b = before_.at(x, y);
                    const std::uint8_t* a = after_.at(x, y);
                    for (int c = 0; c < 3; ++c) {
                        canvas.at(x, y)[c] = ratio <= 0    ? b[c]
                                             : ratio >= 255 ? a[c]
                                                            : static_cast<std::uint8_t>(
                                                                  a[c] + ((b[c] - a[c]) * (255 - ratio) >> 8));
                    }
                }
            }
            break;
        }
        case 29: case 30: case 31: case 32: {
            const bool across = kind <= 30;
            // Size 640 and d = 200 on kind 29 put before_ at 200 and after_ at -440, so after_
            // covers columns 0 to 199.
            const std::int64_t size = across ? W : H, d = size * n / N;
            const std::int64_t b = kind == 29 || kind == 31 ? d : -d;
            const std::int64_t a = kind == 29 || kind == 31 ? d - size : size - d;
            blit(canvas, before_, across ? b : 0, across ? 0 : b, 0, 0, W, H);
            blit(canvas, after_, across ? a : 0, across ? 0 : a, 0, 0, W, H);
            break;
        }
        case 300: {
            if (rule == nullptr) break;
            // Rule value i at or below v - softness shows after_ (m = 0), i at or above v keeps m
            // = 255, and between them m is linear: softness 64, N = 10, n = 5 gives v = 159, and i
            // = 127 gives m = 127.
            const std::int64_t v = (softness + 255) * n / N;
            for (std::int32_t y = 0; y < H; ++y) {
                for (std::int32_t x = 0; x < W; ++x) {
                    // rule must hold W * H bytes, read row by row.
                    const std::int64_t i = (*rule)[static_cast<std::size_t>(y) * W + x];
                    std::int64_t m = 255;
                    // With softness 0 the middle branch can never be taken, so there is no
                    // division by zero.
                    if (i <= v - softness) {
                        m = 0;
                    } else if (i < v) {
                        m = (i - (v - softness)) * 255 / softness;
                    }
                    const std::uint8_t* b = before_.at(x, y);
                    const std::uint8_t* a = after_.at(x, y);
                    for (int c = 0; c < 3; ++c)
                        canvas.at(x, y)[c] = static_cast<std::uint8_t>(a[c] + ((b[c] - a[c]) * m >> 8));
                }
            }
            break;
        }
        default:
            break;
    }
    return canvas;
}

}  // namespace velmarin::test
