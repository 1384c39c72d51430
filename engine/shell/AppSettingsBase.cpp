/*
 * Opens the settings key named by the scenario's Registry names as a reader or a writer, and
 * decides what a finished write means.
 */
#include "engine/shell/AppSettingsBase.h"

#include "scenario/file/UserDataOptions.h"

namespace tov {
namespace {

// Joins category and subKey with one backslash only when both are present: "Game" and "Net" give
// "Game\Net", while an empty category gives "Net".
std::u16string makeSection(const RegistryNames& names, std::u16string_view subKey) {
    std::u16string section = names.category;
    if (!section.empty() && !subKey.empty()) section += u'\\';
    section += subKey;
    return section;
}

}  // namespace

AppSettingsBase::AppSettingsBase(bool write, const SecReader& reader, std::u16string_view subKey)
    : AppSettingsBase(write, readRegistryNames(reader), subKey) {}

AppSettingsBase::AppSettingsBase(bool write, const RegistryNames& names, std::u16string_view subKey)
    : lumo::util::AppSettings(names.manufacturer, names.application) {
    open(makeSection(names, subKey), write);
}

AppSettingsBase::~AppSettingsBase() { closeKey(); }

AppSettingsReader::~AppSettingsReader() = default;
AppSettingsWriter::~AppSettingsWriter() = default;

bool AppSettingsWriter::finish(const SecReader& reader) {
    // Failing to open counts as success only when there was no key to open.
    if (!isOpen()) return !hasSettingsKey(reader);
    return commitBatch() && !hasError();
}

bool hasSettingsKey(const SecReader& reader) { return readRegistryNames(reader).namesKey(); }

}  // namespace tov
