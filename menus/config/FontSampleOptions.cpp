/*
 * Keeps one process-wide font sample setting that the scenario's ConfigWindow can override.
 * readFontSampleOptions starts from the current values, so any field the scenario omits or gives
 * out of range keeps its earlier value.
 */
#include "menus/config/FontSampleOptions.h"

#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

constexpr std::int32_t kMaxSampleHeight = 1023;

FontSampleOptions& current() {
    static FontSampleOptions options;
    return options;
}

}  // namespace

const FontSampleOptions& fontSampleOptions() { return current(); }

void setFontSampleOptions(const FontSampleOptions& options) { current() = options; }

void readFontSampleOptions(const SecReader* reader) {
    if (!reader) return;
    const SecOptionMapPtr window = reader->getOptionMap("ConfigWindow");
    FontSampleOptions options = current();
    const std::u16string text = getOptionString(window, "FontSampleText", u"");
    if (!text.empty()) options.text = text;
    const std::int32_t height = getOptionInt(window, "FontSampleHeight", 0);
    // A missing key reads as 0 and is ignored, as is any value above 1023, such as 2000.
    if (height >= 1 && height <= kMaxSampleHeight) options.height = height;
    setFontSampleOptions(options);
}

}  // namespace tov
