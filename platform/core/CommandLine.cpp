/*
 * Splits in one pass over the characters, holding backslashes until the next character decides
 * whether they are literal or escape a quote.
 */
#include "platform/core/CommandLine.h"

namespace lumo::core {

std::vector<std::u16string> splitCommandLine(std::u16string_view line) {
    std::vector<std::u16string> result;
    std::u16string current;
    std::size_t backslashes = 0;
    bool inQuotes = false;
    std::size_t separators = 1;  // as if a separator preceded the line

    for (char16_t c : line) {
        if (c == u'\\') {
            ++backslashes;
            separators = 0;
        } else if (c == u'"') {
            current.append(backslashes / 2, u'\\');
            if (backslashes % 2 == 0) {
                inQuotes = !inQuotes;
            } else {
                current.push_back(u'"');
            }
            backslashes = 0;
            separators = 0;
        } else if ((c == u' ' || c == u'\t') && !inQuotes) {
            // Runs of blanks end only one argument, since separators counts blanks since the last
            // other character.
            if (separators == 0) {
                current.append(backslashes, u'\\');
                result.push_back(std::move(current));
                current.clear();
            }
            backslashes = 0;
            ++separators;
        } else {
            current.append(backslashes, u'\\');
            current.push_back(c);
            backslashes = 0;
            separators = 0;
        }
    }
    current.append(backslashes, u'\\');
    // An unclosed quote at the end still yields an argument, even an empty one.
    if (!current.empty() || inQuotes) result.push_back(std::move(current));
    return result;
}

}  // namespace lumo::core
