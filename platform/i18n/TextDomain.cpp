/*
 * Keeps every loaded catalogue in a process-wide registry by domain name, together with the
 * selected one. translate answers from the selected catalogue and otherwise returns the id itself
 * in a 16-slot ring of buffers. Catalogues are never removed, so the selected pointer and the
 * translations it yields stay valid.
 */
#include "platform/i18n/TextDomain.h"

#include <array>
#include <map>
#include <memory>
#include <string>

#include "platform/core/ResourceTable.h"
#include "platform/i18n/MessageCatalogue.h"
#include "platform/text/TextEncoding.h"

namespace lumo::i18n {
namespace {

struct Registry {
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, std::unique_ptr<MessageCatalogue>, std::less<>> catalogues;
    const MessageCatalogue* selected = nullptr;
};

Registry& registry() {
    static Registry instance;
    return instance;
}

struct FallbackRing {
    std::array<std::u16string, 16> slots;
    std::size_t index = 0;
};

FallbackRing& fallbackRing() {
    static FallbackRing ring;
    return ring;
}

}  // namespace

bool loadTextDomain(std::string_view domain) {
    Registry& r = registry();
    // A domain already loaded returns true without reading its resource again.
    if (r.catalogues.find(domain) != r.catalogues.end()) return true;
    // The domain "engine", for example, is looked up as "ID_GMO_engine".
    const auto resource = core::findResource("GMO", "ID_GMO_" + std::string(domain));
    if (!resource || resource->empty()) return false;
    std::unique_ptr<MessageCatalogue> catalogue = MessageCatalogue::load(*resource);
    // A failed load is not remembered, so a later call tries again.
    if (!catalogue) return false;
    r.catalogues.emplace(std::string(domain), std::move(catalogue));
    return true;
}

void setTextDomain(std::string_view domain) {
    Registry& r = registry();
    const auto found = r.catalogues.find(domain);
    if (found != r.catalogues.end()) r.selected = found->second.get();
}

const MessageCatalogue* selectedCatalogue() { return registry().selected; }

void restoreSelectedCatalogue(const MessageCatalogue* catalogue) { registry().selected = catalogue; }

const char16_t* translate(const char* id) {
    if (!id) return nullptr;
    if (const char16_t* found = MessageCatalogue::find(id)) return found;
    FallbackRing& ring = fallbackRing();
    // Advanced before writing: calls 1 to 16 fill slots 1 to 15 and then 0, and the 17th call
    // overwrites the text of the first.
    ring.index = (ring.index + 1) % ring.slots.size();
    // Copied into the slot's storage (not moved), so that a caller still
    // holding an old pointer reads the new text rather than freed memory while
    // the text fits.
    const std::u16string text = text::cstrToWString(id, text::kCodePageAnsi);
    ring.slots[ring.index].assign(text);
    return ring.slots[ring.index].c_str();
}

const char16_t* translateW(const char16_t* id) {
    if (!id) return nullptr;
    // The converted temporary dies after the call, but translate returns either catalogue storage
    // or a ring slot, never a pointer into it.
    return translate(text::wcstrToAnsi(id).c_str());
}

}  // namespace lumo::i18n
