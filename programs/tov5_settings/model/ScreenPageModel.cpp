/*
 * Holds the screen page's stored values and its three mode lists, and converts between them and
 * the page's controls. loadDefaults and loadSettings fill values_. fillModeLists reads values_ so
 * that the stored choice is always listed, which means it runs after them. showSettings turns the
 * values into list indices and radio flags, readControls takes the user's choices back into
 * values_, and saveSettings writes values_ in one batch.
 */
#include "programs/tov5_settings/model/ScreenPageModel.h"

#include <algorithm>

#include "platform/util/AppSettings.h"
#include "platform/util/DisplaySettings.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/DisplayModeSource.h"
#include "programs/tov5_settings/model/ForcedDefaults.h"

namespace tov5settings {
namespace {

// The modes the page offers at least.
constexpr std::uint32_t kMinimumDepth = 16;
constexpr std::uint32_t kMinimumRate = 30;

// Returns -1 when the value is not in the list.
template <class T>
int indexOf(const std::vector<T>& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Rejects -1, which a combo gives when nothing is selected, and any index past the end.
template <class T>
bool isSelected(const std::vector<T>& list, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

Resolution resolutionOf(const ScreenPageValues& values) {
    return {static_cast<std::uint32_t>(values.fullscreenWidth), static_cast<std::uint32_t>(values.fullscreenHeight)};
}

template <class T, class Format>
std::vector<std::u16string> textsOf(const std::vector<T>& list, Format format) {
    std::vector<std::u16string> texts;
    texts.reserve(list.size());
    for (const T& value : list) texts.push_back(format(value));
    return texts;
}

}  // namespace

ScreenPageModel::ScreenPageModel(const companion::CompanionContext& context, DisplayModeSource& modes)
    : context_(context), modes_(modes) {}

// Starts from a fresh ScreenPageValues, so nothing from earlier loads survives; only the three
// switches take the scenario's forced defaults.
void ScreenPageModel::loadDefaults() {
    const tov::SecOptionMapPtr& forced = context_.forcedStatus;
    values_ = ScreenPageValues{};
    const auto forcedSwitch = [&forced](const char* key, bool fallback) {
        return lumo::util::displaySwitchOn(getForcedDefault(forced, key, fallback ? 1 : 0));
    };
    // The stored key names the opposite of the check box, so its switch is inverted here.
    values_.changeDisplayMode = !forcedSwitch(lumo::util::kNoChangeDisplayModeKey, true);
    values_.fitScreenInFullscreenMode = forcedSwitch(lumo::util::kFitScreenInFullscreenModeKey, true);
    values_.windowResizable = forcedSwitch(lumo::util::kWindowResizableKey, false);
}

// The defaults go in first, so whatever readDisplaySettings leaves untouched keeps its default.
void ScreenPageModel::loadSettings() {
    loadDefaults();
    // A key that does not open gives every default.
    lumo::util::AppSettings settings(context_.manufacturer, context_.application);
    settings.open(context_.category, false);
    lumo::util::readDisplaySettings(settings, values_);
}

// Index 0 of each list is the automatic entry (0 x 0, 0, 0). Next come the display's qualifying
// modes. Last, the stored value is added if it is not already there. Example: a stored 1280x1024
// that the display does not offer goes at the end, and a stored 0 matches index 0, so it is not
// listed twice.
void ScreenPageModel::fillModeLists() {
    lists_ = DisplayModeLists{};
    lists_.resolutions.push_back(Resolution{});
    lists_.depths.push_back(0);
    lists_.rates.push_back(0);
    // With SDL down this is empty, and the lists hold only the automatic entry and the stored
    // values.
    const std::vector<lumo::core::DisplayMode> modes = modes_.displayModes();
    collectDisplayModes(lists_, modes, static_cast<std::uint32_t>(context_.minWidth),
                        static_cast<std::uint32_t>(context_.minHeight), kMinimumDepth, kMinimumRate);
    appendOnce(lists_.resolutions, resolutionOf(values_));
    appendOnce(lists_.depths, static_cast<std::uint32_t>(values_.fullscreenBits));
    appendOnce(lists_.rates, static_cast<std::uint32_t>(values_.fullscreenFreq));
}

// An index is written only when its value is found. It always is when fillModeLists ran on the
// current values_; otherwise the index in controls stays as it was.
void ScreenPageModel::showSettings(ScreenPageControls& controls) const {
    controls.changeDisplayMode = values_.changeDisplayMode;
    if (const int i = indexOf(lists_.resolutions, resolutionOf(values_)); i >= 0) controls.resolution = i;
    if (const int i = indexOf(lists_.depths, static_cast<std::uint32_t>(values_.fullscreenBits)); i >= 0)
        controls.depth = i;
    if (const int i = indexOf(lists_.rates, static_cast<std::uint32_t>(values_.fullscreenFreq)); i >= 0)
        controls.rate = i;
    controls.fitScreen = values_.fitScreenInFullscreenMode;
    // The radio of the method the game draws with; the game's centred picture has none.
    const lumo::util::StretchMethod method = lumo::util::drawnStretchMethod(values_.fullscreenStretchMethod);
    controls.stretchKeepInside = method == lumo::util::kStretchFit;
    controls.stretchCover = method == lumo::util::kStretchFill;
    controls.stretchIgnoreAspect = method == lumo::util::kStretchFull;
    controls.windowResizable = values_.windowResizable;
    updateEnables(controls);
}

// An index that selects nothing leaves the stored value unchanged. If no stretch flag is set, the
// stored method stays as it was; if several are set, the last check wins (kStretchFull).
void ScreenPageModel::readControls(const ScreenPageControls& controls) {
    ScreenPageValues& v = values_;
    v.changeDisplayMode = controls.changeDisplayMode;
    if (isSelected(lists_.resolutions, controls.resolution)) {
        const Resolution& r = lists_.resolutions[static_cast<std::size_t>(controls.resolution)];
        v.fullscreenWidth = static_cast<std::int32_t>(r.width);
        v.fullscreenHeight = static_cast<std::int32_t>(r.height);
    }
    if (isSelected(lists_.depths, controls.depth))
        v.fullscreenBits = static_cast<std::int32_t>(lists_.depths[static_cast<std::size_t>(controls.depth)]);
    if (isSelected(lists_.rates, controls.rate))
        v.fullscreenFreq = static_cast<std::int32_t>(lists_.rates[static_cast<std::size_t>(controls.rate)]);
    v.fitScreenInFullscreenMode = controls.fitScreen;
    if (controls.stretchKeepInside) v.fullscreenStretchMethod = lumo::util::kStretchFit;
    if (controls.stretchCover) v.fullscreenStretchMethod = lumo::util::kStretchFill;
    if (controls.stretchIgnoreAspect) v.fullscreenStretchMethod = lumo::util::kStretchFull;
    v.windowResizable = controls.windowResizable;
}

// Fails when the key does not open. The writes go into one batch, and success needs both the
// commit and no error recorded on the settings.
bool ScreenPageModel::saveSettings() const {
    lumo::util::AppSettings settings(context_.manufacturer, context_.application);
    if (!settings.open(context_.category, true)) return false;
    settings.beginBatch();
    lumo::util::writeDisplaySettings(settings, values_);
    return settings.commitBatch() && !settings.hasError();
}

// The lists matter only when the display mode is switched, and the radios only when the picture is
// stretched.
void ScreenPageModel::updateEnables(ScreenPageControls& controls) {
    controls.listsEnabled = controls.changeDisplayMode;
    controls.radiosEnabled = controls.fitScreen;
}

// The texts keep the lists' order, so a combo index is the same as an index into lists_.
std::vector<std::u16string> ScreenPageModel::resolutionTexts() const { return textsOf(lists_.resolutions, resolutionText); }
std::vector<std::u16string> ScreenPageModel::depthTexts() const { return textsOf(lists_.depths, depthText); }
std::vector<std::u16string> ScreenPageModel::rateTexts() const { return textsOf(lists_.rates, rateText); }

}  // namespace tov5settings
