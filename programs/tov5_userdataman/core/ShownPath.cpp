#include "programs/tov5_userdataman/core/ShownPath.h"

#include "platform/text/Utf8.h"

namespace userdata {

// The text conversion is what shows such a unit as U+FFFD; going through it keeps one rule.
std::u16string shownPath(std::u16string_view path) {
    return lumo::text::utf8ToUtf16(lumo::text::utf16ToUtf8(path));
}

}  // namespace userdata
