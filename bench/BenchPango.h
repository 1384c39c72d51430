// Pango set-up shared by the benchmarks that lay the same Japanese text out
// with Pango beside our own layout.
#pragma once

#include <pango/pango.h>

namespace velmarin::bench {

// One face at an absolute pixel size, wrapped at width pixels by word and
// then by character, as our Japanese line breaking does.
inline void setUpPangoLayout(PangoLayout* layout, const char* family, int pixels, int width) {
    PangoFontDescription* desc = pango_font_description_from_string(family);
    pango_font_description_set_absolute_size(desc, pixels * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_width(layout, width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
}

}  // namespace velmarin::bench
