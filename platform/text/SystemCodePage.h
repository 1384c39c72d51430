#pragma once
// The code page that stands for Windows' system ANSI code page. Linux has no
// such thing, so it is one process-wide setting: it starts as 950 when the
// locale (LC_ALL, then LC_CTYPE, then LANG) is zh_TW or zh_HK and 932 otherwise,
// and start-up may switch it to the code page a scenario declares. Every use of
// "the system's code page" reads it.

#include <cstdint>
#include <string_view>

namespace lumo::text {

std::uint32_t systemCodePage();

// False, and the setting unchanged, for 0, for the Unicode code pages 1200 and
// 12000 (no byte text can be in them) and for a code page iconv cannot convert.
bool setSystemCodePage(std::uint32_t codePage);

// The starting value for a locale name as found in the environment.
std::uint32_t codePageForLocale(std::string_view localeName);

}  // namespace lumo::text
