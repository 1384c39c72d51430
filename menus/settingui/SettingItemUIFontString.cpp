/*
 * Builds the font-name setting's drop-down list by reusing the string drop-down widget with the
 * prefix "font_" and its own style class. It then swaps in a static item factory so that each
 * face's entry carries a rendered sample. The factory gets only the content panel and the face, so
 * an entry is built from the face alone and never reads the setting.
 */
#include "menus/settingui/SettingItemUIFontString.h"

#include <utility>

#include "menus/settingui/FontSample.h"
#include "menus/settingui/FontSampleLabel.h"
#include "toolkit/style/StyleGetters.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/DropDownList.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {
namespace {

// Opaque white, where the style gives the name no colour.
constexpr lumo::image::ColorARGB kDefaultSampleColor = 0xFFFFFFFFu;

}  // namespace

SettingItemUIFontString::SettingItemUIFontString(lumo::imagecompo::Component* parent, std::string id,
                                                 std::string styleClass, SettingItem& item,
                                                 SettingItemValueChangedCallback* callback)
    : SettingItemUIDropDownListString(parent, std::move(id), std::move(styleClass), item, callback, "font_",
                                      "tov-config-setting-item-font") {
    // Replaces the list's item factory so that every face entry is built by createFontItem instead
    // of the base widget's plain entry.
    getList().setItemFactory(&SettingItemUIFontString::createFontItem);
}

lumo::zaf::AbstractButton* SettingItemUIFontString::createFontItem(lumo::zaf::Panel& content,
                                                                   const std::u16string& face) {
    auto* button = new lumo::zaf::RadioButton(&content, "", "tov-config-setting-item-font-item");
    button->release();  // the content panel holds it
    auto* name = new lumo::zaf::TextLabel(button, "", "tov-config-setting-item-font-item-fontname");
    name->release();  // the button holds it
    name->setText(face);
    // The label sits over the button, so without this a press on the name would stop at the label
    // instead of selecting the entry.
    name->setMouseTransparent(true);
    // The sample is drawn in the name label's styled text colour so the two match. Any text-color
    // that the style does not give as a number falls back to kDefaultSampleColor.
    const lumo::zaf::LayoutProperty color =
        lumo::zaf::getStyleLayoutProperty(name, "text-color", lumo::zaf::LayoutProperty{});
    const lumo::image::ColorARGB sampleColor = color.kind == lumo::zaf::LayoutProperty::kNumber
                                                   ? static_cast<lumo::image::ColorARGB>(color.value)
                                                   : kDefaultSampleColor;
    auto* sample = new FontSampleLabel(button, "", "tov-config-setting-item-font-item-sample",
                                       FontSample::get(face, sampleColor));
    sample->release();  // the button holds it
    return button;
}

}  // namespace tov
