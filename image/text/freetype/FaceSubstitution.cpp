/*
 * Turns a Windows face name into the family name given to fontconfig. A leading "@" is dropped
 * first. The rest is compared with each table entry in order, folding only ASCII letter case, and
 * the first equal entry gives the family. A name with no entry is returned as its own UTF-8
 * conversion.
 */
#include "image/text/freetype/FaceSubstitution.h"

#include <iterator>

#include "platform/text/Utf8.h"

namespace lumo::image {
namespace {

// The Windows name is kept in UTF-16 so it can be compared with the caller's name without
// converting either one.
struct Substitution {
    std::u16string_view windows;
    const char* family;
};

// Fixed-pitch Japanese faces go to the fixed IPA families, proportional ones
// to the proportional families; the Western faces to DejaVu.
constexpr Substitution kSubstitutions[] = {
    {u"MS Gothic", "IPAGothic"},
    {u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF", "IPAGothic"},  // the Japanese name of MS Gothic
    {u"MS PGothic", "IPAPGothic"},
    {u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF", "IPAPGothic"},
    {u"MS UI Gothic", "IPAPGothic"},
    {u"Meiryo", "IPAPGothic"},
    {u"Meiryo UI", "IPAPGothic"},
    {u"MS Mincho", "IPAMincho"},
    {u"\uFF2D\uFF33 \u660E\u671D", "IPAMincho"},
    {u"MS PMincho", "IPAPMincho"},
    {u"\uFF2D\uFF33 \uFF30\u660E\u671D", "IPAPMincho"},
    {u"MS Shell Dlg", "DejaVu Sans"},
    {u"MS Shell Dlg 2", "DejaVu Sans"},
    {u"MS Sans Serif", "DejaVu Sans"},
    {u"Microsoft Sans Serif", "DejaVu Sans"},
    {u"Arial", "DejaVu Sans"},
    {u"Tahoma", "DejaVu Sans"},
    {u"Verdana", "DejaVu Sans"},
    {u"Segoe UI", "DejaVu Sans"},
    {u"Times New Roman", "DejaVu Serif"},
    {u"MS Serif", "DejaVu Serif"},
    {u"Courier New", "DejaVu Sans Mono"},
    {u"Courier", "DejaVu Sans Mono"},
    {u"Lucida Console", "DejaVu Sans Mono"},
};

// Only A..Z fold, so 'A' (65) becomes 'a' (97). Every character outside that range, non-ASCII ones
// included, must match exactly.
char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool equalFolded(std::u16string_view a, std::u16string_view b) {
    // Views of different lengths can never be equal, and checking this first lets the loop index
    // both views by the same i.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i])) return false;
    return true;
}

}  // namespace

std::string substituteFace(std::u16string_view windowsFace) {
    // The empty check guards front(). For example, "@Arial" becomes "Arial" and maps to "DejaVu
    // Sans". An empty name matches no entry and comes back as an empty string.
    if (!windowsFace.empty() && windowsFace.front() == u'@') windowsFace.remove_prefix(1);
    for (const Substitution& s : kSubstitutions)
        if (equalFolded(s.windows, windowsFace)) return s.family;
    return text::utf16ToUtf8(windowsFace);
}

}  // namespace lumo::image
