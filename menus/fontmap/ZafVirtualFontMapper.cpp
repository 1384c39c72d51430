/*
 * Keeps a list of virtual-id and renderer pairs, filled from the scenario option or by addMapping.
 * apply pushes a face into each renderer; it runs at the end of loadMappings and on every change
 * event whose source is the table given at construction. The constructor registers with that table
 * and the destructor unregisters.
 */
#include "menus/fontmap/ZafVirtualFontMapper.h"

#include <utility>

#include "engine/settings/VirtualFontNameTable.h"
#include "menus/fontmap/ZafVirtualFontMapperEntryComponent.h"
#include "platform/text/TextEncoding.h"
#include "scenario/file/SecOption.h"
#include "scenario/file/SecReader.h"
#include "toolkit/widgets/ChildRef.h"

namespace tov {

ZafVirtualFontMapper::ZafVirtualFontMapper(std::shared_ptr<VirtualFontNameTable> fontTable,
                                           lumo::imagecompo::Component* root)
    : fontTable_(std::move(fontTable)), root_(root) {
    if (fontTable_) fontTable_->addChangeListener(this);
}

ZafVirtualFontMapper::~ZafVirtualFontMapper() {
    if (fontTable_) fontTable_->removeChangeListener(this);
}

void ZafVirtualFontMapper::loadMappings(const SecReader& reader) {
    const SecOptionTuplePtr mappings = reader.getOptionTuple("ZafVirtualFontMappings");
    if (!mappings) return;
    for (const SecOptionPtr& element : mappings->elements) {
        const SecOptionMapPtr mapping = castToOptionMap(element);
        if (!mapping) continue;
        const std::u16string zafId = getOptionString(mapping, "ZafId", u"");
        const std::u16string virtualId = getOptionString(mapping, "VirtualId", u"");
        if (zafId.empty() || virtualId.empty()) continue;
        addMapping(toMultiByte(zafId, lumo::text::kCodePageAnsi), virtualId);
    }
    apply();
}

void ZafVirtualFontMapper::addMapping(const std::string& zafId, const std::u16string& virtualId) {
    if (zafId.empty() || virtualId.empty()) return;
    std::shared_ptr<lumo::zaf::TextRenderer> renderer =
        lumo::zaf::makeChildRef<ZafVirtualFontMapperEntryComponent>(zafId)->getTextRenderer();
    if (renderer) entries_.push_back(Entry{virtualId, std::move(renderer)});
}

void ZafVirtualFontMapper::apply() {
    for (const Entry& entry : entries_)
        entry.textRenderer->setFace(fontTable_ ? fontTable_->getFontName(entry.virtualId) : entry.virtualId);
    // A root with empty bounds is not repainted.
    if (root_ && !root_->getBounds().isEmpty()) root_->invalidate();
}

void ZafVirtualFontMapper::stateChanged(const lumo::core::ChangeEvent& event) {
    // Change events from any other source are ignored.
    if (fontTable_ && event.source == fontTable_.get()) apply();
}

}  // namespace tov
