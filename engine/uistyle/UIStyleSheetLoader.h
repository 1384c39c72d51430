#pragma once
// Loads the user-interface style sheet once at start-up: the sheet file named
// on the command line when there is one, else (or when it fails) the sheet
// built into the program as the resource ZSSL/ID_ZSSL_DEFAULT_STYLE. The same
// step fills the default key bindings and installs the toolkit's image
// loader over the scenario, which stays installed for the rest of the run.
// Every failure is told in an OK box captioned "Failed to read the ZafiranUI
// Style Sheet." and owned by the main window. Main thread only.

#include <functional>
#include <string>
#include <string_view>

namespace lumo::io {
class InputStream;
}
namespace lumo::zaf::zssl {
struct ParseError;
}

namespace tov {

class SecReader;

// Receives each box the loading shows (caption, text).
using StyleSheetBoxSink = std::function<void(std::u16string_view caption, std::u16string_view text)>;

// Replaces where the boxes go and returns the sink in place before; an empty
// sink shows real boxes, owned by the current application's main window.
StyleSheetBoxSink setStyleSheetBoxSink(StyleSheetBoxSink sink);

// True when a sheet was loaded; start-up goes on either way. reader must
// outlive the run (the image loader keeps using it).
bool loadUIStyleSheet(const std::u16string& path, const SecReader& reader);

// True when the file was opened and parsed; an empty path gives false quietly.
bool loadStyleSheetFile(const std::u16string& path, const SecReader& reader);
// True when the built-in sheet was found and parsed; a missing or empty one
// gives false quietly.
bool loadStyleSheetResource(const SecReader& reader);
// Clears the global sheet, then parses the stream into it with image names
// taken from the scenario. A parse error is shown; the rules read before it stay.
bool parseStyleSheetStream(lumo::io::InputStream& input, const SecReader& reader);
void showStyleSheetParseError(const lumo::zaf::zssl::ParseError& error);

}  // namespace tov
