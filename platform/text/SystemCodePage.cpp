/*
 * Keeps the setting in one atomic, filled from the environment the first time it is used.
 * setSystemCodePage replaces it only with a code page that is allowed and whose codec opens.
 */
#include "platform/text/SystemCodePage.h"

#include <atomic>
#include <cstdlib>

#include "platform/text/IconvCodec.h"
#include "platform/text/TextEncoding.h"

namespace lumo::text {
namespace {

std::uint32_t codePageFromEnvironment() {
    // The first of these that is set and not empty names the locale of LC_CTYPE.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return codePageForLocale(value);
    }
    return kCodePageShiftJis;
}

std::atomic<std::uint32_t>& setting() {
    // As a function-local static, it is initialised only once, on the first call, and that
    // initialisation is thread-safe, so the environment is read just that time.
    static std::atomic<std::uint32_t> value{codePageFromEnvironment()};
    return value;
}

bool startsWithTerritory(std::string_view locale, std::string_view prefix) {
    if (locale.substr(0, prefix.size()) != prefix) return false;
    // The prefix must end the name or be followed by '.' or '@', so "zh_TW.UTF-8" matches and
    // "zh_TWX" does not.
    return locale.size() == prefix.size() || locale[prefix.size()] == '.' || locale[prefix.size()] == '@';
}

}  // namespace

std::uint32_t codePageForLocale(std::string_view localeName) {
    if (startsWithTerritory(localeName, "zh_TW") || startsWithTerritory(localeName, "zh_HK")) return kCodePageBig5;
    return kCodePageShiftJis;
}

std::uint32_t systemCodePage() { return setting().load(std::memory_order_relaxed); }

bool setSystemCodePage(std::uint32_t codePage) {
    if (codePage == kCodePageAnsi || codePage == kCodePageUtf16Le || codePage == kCodePageUtf32Le) return false;
    // Opening the codec here also caches it for later conversions.
    if (!IconvCodec::forCodePage(codePage)) return false;
    setting().store(codePage, std::memory_order_relaxed);
    return true;
}

}  // namespace lumo::text
