/*
 * Loads the style sheet from the given file, falling back to the built-in resource, and parses
 * either one through parseStyleSheetStream into the global sheet, with image names mapped to
 * scenario resource indices. Every failure is reported through showBox, which sends the text to
 * the installed sink or else to a platform message box. loadUIStyleSheet sets the key-binding
 * defaults and installs the image loader before it tries any source, so both stay in place even
 * when no sheet loads.
 */
#include "engine/uistyle/UIStyleSheetLoader.h"

#include <memory>
#include <string>
#include <utility>

#include "engine/uistyle/ZafSecImageLoader.h"
#include "engine/uistyle/ZafSecStringImageIdTranslator.h"
#include "platform/core/App.h"
#include "platform/core/MessageBox.h"
#include "platform/core/ResourceTable.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "platform/log/Log.h"
#include "platform/text/TextEncoding.h"
#include "toolkit/keys/KeyBindings.h"
#include "toolkit/style/StyleSheet.h"
#include "toolkit/style/StyleSheetObjectFactory.h"
#include "toolkit/zssl/Parser.h"

namespace tov {
namespace {

constexpr char16_t kCaption[] = u"Failed to read the ZafiranUI Style Sheet.";

// A function-local static, created empty on first use; setStyleSheetBoxSink swaps its contents in
// place.
StyleSheetBoxSink& boxSink() {
    static StyleSheetBoxSink sink;
    return sink;
}

void showBox(std::u16string_view text) {
    // A std::function is true only when it holds a target, so an installed sink takes every box
    // and no window appears.
    if (const StyleSheetBoxSink& sink = boxSink()) {
        sink(kCaption, text);
        return;
    }
    const lumo::core::App* app = lumo::core::getCurrentApp();
    // Without a current app the box is shown with no owner window.
    lumo::core::showMessageBox(kCaption, text, app ? app->getMainWindow().get() : nullptr);
}

}  // namespace

StyleSheetBoxSink setStyleSheetBoxSink(StyleSheetBoxSink sink) { return std::exchange(boxSink(), std::move(sink)); }

bool loadUIStyleSheet(const std::u16string& path, const SecReader& reader) {
    lumo::zaf::KeyBindings::getDefault().setBasicDefaults();
    lumo::zaf::setImageLoader(std::make_shared<ZafSecImageLoader>(reader));
    // The resource is tried only when the path is empty or the file fails to open, read or parse.
    if (loadStyleSheetFile(path, reader) || loadStyleSheetResource(reader)) return true;
    showBox(lumo::i18n::translate("Cannot load UI style sheet.\nVarious menus and windows will not work stable."));
    return false;
}

bool loadStyleSheetFile(const std::u16string& path, const SecReader& reader) {
    if (path.empty()) return false;
    // Built before opening, so a failed open and a failed read show the same text.
    const std::u16string cannotOpen = u"Cannot open the zssl file. '" + path + u"'";
    lumo::io::FileInputStream file(path);
    if (!file.isOpen()) {
        showBox(cannotOpen);
        return false;
    }
    try {
        return parseStyleSheetStream(file, reader);
    } catch (const lumo::io::IOException&) {
        // A file that opens but cannot be read (a folder, a failing disk) is
        // told as one that cannot be opened.
        lumo::log::write(lumo::log::kLevelError, u"The style sheet '%s' could not be read.", path);
        showBox(cannotOpen);
        return false;
    }
}

bool loadStyleSheetResource(const SecReader& reader) {
    const auto bytes = lumo::core::findResource("ZSSL", "ID_ZSSL_DEFAULT_STYLE");
    if (!bytes || bytes->empty()) return false;
    lumo::io::MemoryInputStream in(bytes->data(), bytes->data() + bytes->size());
    return parseStyleSheetStream(in, reader);
}

bool parseStyleSheetStream(lumo::io::InputStream& input, const SecReader& reader) {
    lumo::zaf::StyleSheet& sheet = lumo::zaf::StyleSheet::getInstance();
    // Each parse starts from an empty sheet, so a failed file parse followed by the resource
    // leaves only the resource's rules.
    sheet.clear();
    ZafSecStringImageIdTranslator translator(reader);
    lumo::zaf::StyleSheetObjectFactory factory(&translator);
    lumo::zaf::zssl::ParseError error;
    if (lumo::zaf::zssl::parse(input, &error, sheet, factory)) return true;
    showStyleSheetParseError(error);
    return false;
}

void showStyleSheetParseError(const lumo::zaf::zssl::ParseError& error) {
    // The parser's message is narrow text, widened as ANSI code page text.
    const std::u16string message = lumo::text::stringToWString(error.message, lumo::text::kCodePageAnsi);
    // to_string gives only ASCII digits and a minus sign, so copying each char into a char16_t
    // keeps them: 42 becomes u"42".
    const auto number = [](std::int32_t n) {
        const std::string digits = std::to_string(n);
        return std::u16string(digits.begin(), digits.end());
    };
    showBox(u"Zssl parse error.\n" + message + u"\nline   : " + number(error.line) + u"\ncolumn : " +
            number(error.column) + u"\n");
}

}  // namespace tov
