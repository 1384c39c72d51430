#pragma once
// The game's settings key, named by the scenario's "Registry" map
// ("Manufacturer", "Application", "Category"), opened for one read or one
// write and closed when the object goes. Without a manufacturer or an
// application no key opens: reads give their defaults and writes do nothing.

#include <string>
#include <string_view>

#include "platform/util/AppSettings.h"

namespace tov {

class SecReader;
struct RegistryNames;

class AppSettingsBase : public lumo::util::AppSettings {
public:
    // The section is category\subKey, or whichever of the two is not empty.
    // With write the key is created when missing; otherwise only an existing
    // key opens.
    AppSettingsBase(bool write, const SecReader& reader, std::u16string_view subKey);
    ~AppSettingsBase() override;

private:
    AppSettingsBase(bool write, const RegistryNames& names, std::u16string_view subKey);
};

class AppSettingsReader : public AppSettingsBase {
public:
    explicit AppSettingsReader(const SecReader& reader, std::u16string_view subKey = {})
        : AppSettingsBase(false, reader, subKey) {}
    ~AppSettingsReader() override;
};

class AppSettingsWriter : public AppSettingsBase {
public:
    explicit AppSettingsWriter(const SecReader& reader, std::u16string_view subKey = {})
        : AppSettingsBase(true, reader, subKey) {}
    ~AppSettingsWriter() override;

    // Commits the open batch. True when everything written reached the file,
    // and when the scenario names no key (there is nothing to write then);
    // false when the key could not be opened or a write failed.
    bool finish(const SecReader& reader);
};

// Whether the scenario's "Registry" map names a key (manufacturer and application).
bool hasSettingsKey(const SecReader& reader);

}  // namespace tov
