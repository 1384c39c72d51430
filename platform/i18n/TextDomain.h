#pragma once
// The engine's own texts for the user are English message ids translated
// through the catalogue built into the program: the resource of type "GMO"
// named "ID_GMO_" followed by the domain. Main thread only.

#include <string_view>

namespace lumo::i18n {

class MessageCatalogue;

// True when the domain's catalogue is loaded (now or before); false when the
// program has no usable catalogue of that name.
bool loadTextDomain(std::string_view domain);
// Selects a loaded domain; a domain not loaded leaves the selection as it is.
void setTextDomain(std::string_view domain);
const MessageCatalogue* selectedCatalogue();
// Puts back a selection that selectedCatalogue gave, null for none (every id
// then comes back as itself).
void restoreSelectedCatalogue(const MessageCatalogue* catalogue);

// The translation of a terminated message id; null for a null id. A found
// translation stays valid for the life of the process. A missing id (or any id
// while no catalogue is selected) comes back as itself, converted with the ANSI
// code page, in one of 16 rotating buffers: use it at once or copy it.
const char16_t* translate(const char* id);
// The same for a wide id, which is first converted to the ANSI code page.
const char16_t* translateW(const char16_t* id);

}  // namespace lumo::i18n
