#pragma once
// What a window's client area shows: its frame buffer (SDL's window surface,
// which every presentation of the screen draws into), read back as
// 0x00RRGGBB words row by row.

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace velmarin::test {

struct WindowPixels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;  // empty when the window cannot be read
};

inline WindowPixels readWindowPixels(SDL_Window* window) {
    WindowPixels out;
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface || !surface->format || !surface->pixels) return out;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(surface->w) * surface->h);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGB888, pixels.data(), surface->w * 4) != 0)
        return out;
    for (std::uint32_t& p : pixels) p &= 0xFFFFFF;
    out.width = surface->w;
    out.height = surface->h;
    out.pixels = std::move(pixels);
    return out;
}

}  // namespace velmarin::test
