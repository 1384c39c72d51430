#include "engine/shell/AppSettingsBase.h"

#include "scenario/file/SecReader.h"

namespace tov {
namespace {

const std::u16string kEmpty;

std::u16string registryString(const SecReader& reader, const std::string& key) {
    return getOptionString(reader.getOptionMap("Registry"), key, kEmpty);
}

std::u16string makeSection(const SecReader& reader, std::u16string_view subKey) {
    std::u16string section = registryString(reader, "Category");
    if (!section.empty() && !subKey.empty()) section += u'\\';
    section += subKey;
    return section;
}

}  // namespace

AppSettingsBase::AppSettingsBase(bool write, const SecReader& reader, std::u16string_view subKey)
    : lumo::util::AppSettings(registryString(reader, "Manufacturer"), registryString(reader, "Application")) {
    open(makeSection(reader, subKey), write);
}

AppSettingsBase::~AppSettingsBase() { closeKey(); }

AppSettingsReader::~AppSettingsReader() = default;
AppSettingsWriter::~AppSettingsWriter() = default;

bool AppSettingsWriter::finish(const SecReader& reader) {
    if (!isOpen()) return !hasSettingsKey(reader);
    return commitBatch() && !hasError();
}

bool hasSettingsKey(const SecReader& reader) {
    return !registryString(reader, "Manufacturer").empty() && !registryString(reader, "Application").empty();
}

}  // namespace tov
