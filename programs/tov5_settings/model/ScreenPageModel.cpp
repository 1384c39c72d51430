#include "programs/tov5_settings/model/ScreenPageModel.h"

#include <algorithm>

#include "platform/util/AppSettings.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/DisplayModeSource.h"
#include "programs/tov5_settings/model/ForcedDefaults.h"

namespace tov5settings {
namespace {

// The modes the page offers at least.
constexpr std::uint32_t kMinimumDepth = 16;
constexpr std::uint32_t kMinimumRate = 30;

template <class T>
int indexOf(const std::vector<T>& list, const T& value) {
    const auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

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

void ScreenPageModel::loadDefaults() {
    const tov::SecOptionMapPtr& forced = context_.forcedStatus;
    values_ = ScreenPageValues{};
    values_.changeDisplayMode = getForcedDefault(forced, "NoChangeDisplayMode", 1) == 0;
    values_.fitScreenInFullscreenMode = getForcedDefault(forced, "FitScreenInFullscreenMode", 1) != 0;
    values_.windowResizable = getForcedDefault(forced, "WindowResizable", 0) != 0;
}

void ScreenPageModel::loadSettings() {
    loadDefaults();
    // A key that does not open gives every default.
    lumo::util::AppSettings settings(context_.manufacturer, context_.application);
    settings.open(context_.category, false);
    ScreenPageValues& v = values_;
    v.changeDisplayMode = !settings.readBool("NoChangeDisplayMode", !v.changeDisplayMode);
    const std::int32_t width = settings.readInt("FullscreenWidth", v.fullscreenWidth);
    const std::int32_t height = settings.readInt("FullscreenHeight", v.fullscreenHeight);
    if (width != 0 && height != 0) {
        v.fullscreenWidth = width;
        v.fullscreenHeight = height;
    }
    v.fullscreenBits = settings.readInt("FullscreenBits", v.fullscreenBits);
    v.fullscreenFreq = settings.readInt("FullscreenFreq", v.fullscreenFreq);
    v.fitScreenInFullscreenMode = settings.readBool("FitScreenInFullscreenMode", v.fitScreenInFullscreenMode);
    const std::int32_t method = settings.readInt("FullscreenStretchMethod", v.fullscreenStretchMethod);
    if (static_cast<std::uint32_t>(method) <= 2) v.fullscreenStretchMethod = method;
    v.windowResizable = settings.readBool("WindowResizable", v.windowResizable);
}

void ScreenPageModel::fillModeLists() {
    lists_ = DisplayModeLists{};
    lists_.resolutions.push_back(Resolution{});
    lists_.depths.push_back(0);
    lists_.rates.push_back(0);
    const std::vector<lumo::core::DisplayMode> modes = modes_.displayModes();
    collectDisplayModes(lists_, modes, static_cast<std::uint32_t>(context_.minWidth),
                        static_cast<std::uint32_t>(context_.minHeight), kMinimumDepth, kMinimumRate);
    appendOnce(lists_.resolutions, resolutionOf(values_));
    appendOnce(lists_.depths, static_cast<std::uint32_t>(values_.fullscreenBits));
    appendOnce(lists_.rates, static_cast<std::uint32_t>(values_.fullscreenFreq));
}

void ScreenPageModel::showSettings(ScreenPageControls& controls) const {
    controls.changeDisplayMode = values_.changeDisplayMode;
    if (const int i = indexOf(lists_.resolutions, resolutionOf(values_)); i >= 0) controls.resolution = i;
    if (const int i = indexOf(lists_.depths, static_cast<std::uint32_t>(values_.fullscreenBits)); i >= 0)
        controls.depth = i;
    if (const int i = indexOf(lists_.rates, static_cast<std::uint32_t>(values_.fullscreenFreq)); i >= 0)
        controls.rate = i;
    controls.fitScreen = values_.fitScreenInFullscreenMode;
    controls.stretchKeepInside = values_.fullscreenStretchMethod == 0;
    controls.stretchCover = values_.fullscreenStretchMethod == 1;
    controls.stretchIgnoreAspect = values_.fullscreenStretchMethod == 2;
    controls.windowResizable = values_.windowResizable;
    updateEnables(controls);
}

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
    v.fullscreenStretchMethod = controls.stretchKeepInside ? 0 : controls.stretchCover ? 1
                                : controls.stretchIgnoreAspect                        ? 2
                                                                                      : 0;
    v.windowResizable = controls.windowResizable;
}

bool ScreenPageModel::saveSettings() const {
    lumo::util::AppSettings settings(context_.manufacturer, context_.application);
    if (!settings.open(context_.category, true)) return false;
    settings.beginBatch();
    settings.writeBool("NoChangeDisplayMode", !values_.changeDisplayMode);
    settings.writeInt("FullscreenWidth", values_.fullscreenWidth);
    settings.writeInt("FullscreenHeight", values_.fullscreenHeight);
    settings.writeInt("FullscreenBits", values_.fullscreenBits);
    settings.writeInt("FullscreenFreq", values_.fullscreenFreq);
    settings.writeBool("FitScreenInFullscreenMode", values_.fitScreenInFullscreenMode);
    settings.writeInt("FullscreenStretchMethod", values_.fullscreenStretchMethod);
    settings.writeBool("WindowResizable", values_.windowResizable);
    return settings.commitBatch() && !settings.hasError();
}

void ScreenPageModel::updateEnables(ScreenPageControls& controls) {
    controls.listsEnabled = controls.changeDisplayMode;
    controls.radiosEnabled = controls.fitScreen;
}

std::vector<std::u16string> ScreenPageModel::resolutionTexts() const { return textsOf(lists_.resolutions, resolutionText); }
std::vector<std::u16string> ScreenPageModel::depthTexts() const { return textsOf(lists_.depths, depthText); }
std::vector<std::u16string> ScreenPageModel::rateTexts() const { return textsOf(lists_.rates, rateText); }

}  // namespace tov5settings
