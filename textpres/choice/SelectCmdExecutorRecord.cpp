// The choice executor's saved record: the last text, the colour, the
// wait-mark settings and the choices with their areas, ranges and code
// positions.

#include <optional>

#include "layers/manager/LayerManager.h"
#include "platform/io/IOException.h"
#include "platform/io/StreamReadWrite.h"
#include "scenario/code/CodePointer.h"
#include "textpres/choice/SelectCmdExecutor.h"
#include "textpres/textarea/InlineRange.h"
#include "textpres/textarea/TextAreaLayer.h"

namespace tov {

namespace {

struct SavedChoice {
    std::int32_t layerId = SelectCmdExecutor::kNoLayerId;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t action = -1;
    std::uint64_t frameId = 0;
    std::int32_t target = -1;
};

}  // namespace

void SelectCmdExecutor::save(lumo::io::OutputStream& out) {
    lumo::io::writeWString(out, lastText_);
    const std::uint8_t flag = colourEnabled_ ? 1 : 0;
    out.write(&flag, 1);
    lumo::io::writeInt32(out, colour_);
    TextWaitMarkSettings::write(out, waitMarkSettings_, resources_);
    lumo::io::writeInt32(out, static_cast<std::int32_t>(choices_.size()));
    for (const Choice& choice : choices_) {
        const std::optional<std::int32_t> id = choice.layer ? layers_.findIdByLayer(choice.layer.get()) : std::nullopt;
        lumo::io::writeInt32(out, id.value_or(kNoLayerId));
        lumo::io::writeInt32(out, choice.range ? static_cast<std::int32_t>(choice.range->from) : 0);
        lumo::io::writeInt32(out, choice.range ? static_cast<std::int32_t>(choice.range->to) : 0);
        writeCodePointer(out, resources_, choice.action);
        lumo::io::writeInt64(out, static_cast<std::int64_t>(choice.frameId));
        writeCodePointer(out, resources_, choice.target);
    }
}

bool SelectCmdExecutor::load(lumo::io::InputStream& in) {
    std::u16string text = lumo::io::readWString(in, kMaxTextLength);
    const bool colourEnabled = lumo::io::readByte(in) != 0;
    const std::int32_t colour = lumo::io::readInt32(in);
    TextWaitMarkSettings settings = TextWaitMarkSettings::read(in, resources_);
    const std::int32_t count = lumo::io::readInt32(in);
    if (count < 0 || count > kMaxRecordChoices) lumo::io::throwIOFormatException();
    // The entries are kept as they arrive, never reserved by the count: a
    // count larger than the record runs into its end first.
    std::vector<SavedChoice> saved;
    for (std::int32_t i = 0; i < count; ++i) {
        SavedChoice entry;
        entry.layerId = lumo::io::readInt32(in);
        entry.from = lumo::io::readInt32(in);
        entry.to = lumo::io::readInt32(in);
        entry.action = readCodePointer(in, resources_);
        // A record cut off in a frame id is refused without an exception.
        for (int shift = 0; shift < 64; shift += 8) {
            const int byte = in.read();
            if (byte < 0) return false;
            entry.frameId |= static_cast<std::uint64_t>(byte) << shift;
        }
        entry.target = readCodePointer(in, resources_);
        saved.push_back(entry);
    }

    endChoice();
    choices_.clear();
    choiceLayers_.clear();
    lastText_ = std::move(text);
    colourEnabled_ = colourEnabled;
    colour_ = colour;
    waitMarkSettings_ = std::move(settings);
    for (const SavedChoice& entry : saved) {
        // Choices whose text area is gone are dropped.
        const auto layer = std::dynamic_pointer_cast<textarealayer::TextAreaLayer>(layers_.findLayer(entry.layerId));
        if (!layer || entry.from < 0 || entry.to < 0) continue;
        addEntry(layer, static_cast<std::uint32_t>(entry.from), static_cast<std::uint32_t>(entry.to), entry.action,
                 entry.frameId, entry.target);
    }
    return true;
}

}  // namespace tov
