#pragma once
// Puts back, when it goes, the message catalogue selection it found: a test
// that selects a catalogue leaves the tests after it the texts they expect.

#include "platform/i18n/TextDomain.h"

namespace velmarin::test {

class CatalogueSelectionGuard {
public:
    CatalogueSelectionGuard() : saved_(lumo::i18n::selectedCatalogue()) {}
    ~CatalogueSelectionGuard() { lumo::i18n::restoreSelectedCatalogue(saved_); }
    CatalogueSelectionGuard(const CatalogueSelectionGuard&) = delete;
    CatalogueSelectionGuard& operator=(const CatalogueSelectionGuard&) = delete;

private:
    const lumo::i18n::MessageCatalogue* saved_;
};

}  // namespace velmarin::test
