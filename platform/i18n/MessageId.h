#pragma once
// Marks an English message id that reaches translate later, held in a constant
// or carried by an exception. The catalogue check (tests/platform) extracts the
// ids marked so, together with the literal arguments of translate, translateW,
// the scenario machine's logError and its faults (VMException, raise), and
// requires an entry for each in the program's catalogue.

namespace lumo::i18n {

constexpr const char* messageId(const char* id) { return id; }

}  // namespace lumo::i18n
