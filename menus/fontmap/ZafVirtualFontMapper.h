#pragma once
// Lets the toolkit's text renderers follow the scenario's virtual fonts. The
// option "ZafVirtualFontMappings" pairs toolkit ids with virtual font names;
// for each pair the style sheet's "ZafVirtualFontMapperEntry" rule of that id
// names a text renderer, and the mapper gives that renderer the virtual
// font's current face now and on every change of the virtual-font table,
// then repaints the root. Renderers are shared style objects, so every
// widget drawn with one follows it. Main thread only; the table's changes
// arrive as queued messages.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ActionListener.h"
#include "screen/compo/Component.h"
#include "toolkit/text/TextRenderer.h"

namespace tov {

class SecReader;
class VirtualFontNameTable;

class ZafVirtualFontMapper : public lumo::core::ChangeListener {
public:
    struct Entry {
        std::u16string virtualId;
        std::shared_ptr<lumo::zaf::TextRenderer> textRenderer;
    };

    // Listens to the table from now on; root (not owned, may be null) is
    // repainted after every change.
    ZafVirtualFontMapper(std::shared_ptr<VirtualFontNameTable> fontTable, lumo::imagecompo::Component* root);
    ~ZafVirtualFontMapper() override;
    ZafVirtualFontMapper(const ZafVirtualFontMapper&) = delete;
    ZafVirtualFontMapper& operator=(const ZafVirtualFontMapper&) = delete;

    // Adds the option's mappings, then applies them; without the option
    // nothing happens. Entries that are not maps or lack either text are
    // passed over.
    void loadMappings(const SecReader& reader);
    // Nothing when either is empty or the sheet gives the id no renderer.
    void addMapping(const std::string& zafId, const std::u16string& virtualId);
    // Every entry's renderer takes its virtual font's face, in entry order
    // (the later entry wins on a shared renderer), then the root is repainted.
    void apply();

    const std::vector<Entry>& getEntries() const { return entries_; }

    void stateChanged(const lumo::core::ChangeEvent& event) override;

private:
    std::shared_ptr<VirtualFontNameTable> fontTable_;
    lumo::imagecompo::Component* root_;
    std::vector<Entry> entries_;
};

}  // namespace tov
