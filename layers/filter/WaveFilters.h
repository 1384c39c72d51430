#pragma once
// "VER_WAVE_FILTER" and "HOR_WAVE_FILTER": every column (row) of the input
// shifted by a sine wave of amplitude AMP, period PERIOD (in columns or rows,
// 1 below 2) and phase PHASE (degrees). The wave is fixed to the layer's
// origin: column x of the layer is shifted by sin(2 pi x / period + phase)
// wherever the image lies and whatever part of it is drawn. The image grows
// by the amplitude's size on both sides across the shift.

#include "layers/filter/Filter.h"

namespace tov::imagefilter {

class WaveFilter : public PropertyFilter {
public:
    enum Property : std::int32_t { kAmplitude = 0, kPeriod, kPhase, kCount };

    FilterFrame outputFrame(const FilterFrame& input) const override;
    lumo::Rect inputRect(const lumo::Rect& needed, const FilterFrame& input) const override;
    bool isIdentity() const override { return value(kAmplitude) == 0; }
    bool apply(lumo::image::ImageBitmap& target, const lumo::image::Image* source) override;

protected:
    WaveFilter(const char* typeName, std::span<const LayerPropertyInfo> infos, bool vertical);

private:
    // How far the image reaches beyond its input on each side across the
    // shift: |amplitude| (a negative amplitude only turns the wave over).
    std::int64_t reach() const;
    std::int32_t period() const;

    bool vertical_;
};

class VerticalWaveFilter : public WaveFilter {
public:
    VerticalWaveFilter();
};

class HorizontalWaveFilter : public WaveFilter {
public:
    HorizontalWaveFilter();
};

}  // namespace tov::imagefilter
