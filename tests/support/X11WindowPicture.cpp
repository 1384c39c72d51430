/*
 * Reads a window's picture through a separate connection to the given display. A quiet error
 * handler stays in place while the attributes and the whole window image are fetched. Each pixel
 * is then split by the image's colour masks into 8-bit red, green and blue bytes.
 */
#include "tests/support/X11WindowPicture.h"

// Kept apart: the X11 headers define macros (None, Bool) that clash with
// other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <bit>
#include <memory>

namespace velmarin::test {
namespace {

// The 8-bit channel a mask picks out of a pixel.
std::uint8_t channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    // Scales the masked field to the range 0 to 255: for mask 0xF800, shift is 11 and top is 31,
    // so a field of 16 gives 16 * 255 / 31 = 131.
    const int shift = std::countr_zero(mask);
    const unsigned long top = mask >> shift;
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / top);
}

// Requests on a window that went meanwhile fail quietly.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

std::optional<ColorPicture> readX11WindowPicture(const std::string& display, unsigned long window) {
    // The unique_ptr closes the connection on every return path.
    const std::unique_ptr<Display, int (*)(Display*)> connection(XOpenDisplay(display.c_str()), XCloseDisplay);
    if (!connection) return std::nullopt;
    const auto previous = XSetErrorHandler(ignoreErrors);
    std::optional<ColorPicture> picture;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection.get(), window, &attributes) && attributes.width > 0 && attributes.height > 0) {
        XImage* image = XGetImage(connection.get(), window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        // Without all three colour masks the image is not true colour, and the result stays empty.
        if (image && image->red_mask && image->green_mask && image->blue_mask) {
            ColorPicture read{static_cast<std::uint32_t>(image->width), static_cast<std::uint32_t>(image->height), 3,
                              {}};
            read.pixels.reserve(std::size_t{read.width} * read.height * 3);
            for (int y = 0; y < image->height; ++y) {
                for (int x = 0; x < image->width; ++x) {
                    const unsigned long pixel = XGetPixel(image, x, y);
                    read.pixels.push_back(channel(pixel, image->red_mask));
                    read.pixels.push_back(channel(pixel, image->green_mask));
                    read.pixels.push_back(channel(pixel, image->blue_mask));
                }
            }
            picture = std::move(read);
        }
        if (image) XDestroyImage(image);
    }
    // Sync first, so that errors from the requests above reach the quiet handler before the
    // previous handler returns.
    XSync(connection.get(), False);
    XSetErrorHandler(previous);
    return picture;
}

}  // namespace velmarin::test
