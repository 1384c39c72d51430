/*
 * Stores an application's typed settings in a settings file laid out like the registry.
 * AppSettings forwards each call to a private State, which holds the open file, the key path, the
 * error flag and an optional list of pending changes. openKey must succeed before reads or writes
 * do anything. Each read loads the file's content and looks up the key. Each write goes through
 * change, which either updates the file at once or adds a step to the batch; commit replays the
 * steps in one update, and closeKey and the destructor both commit first.
 */
#include "platform/util/AppSettings.h"

#include <functional>
#include <optional>
#include <vector>

#include "platform/text/TextEncoding.h"
#include "platform/util/RegFile.h"
#include "platform/util/SettingsFile.h"

namespace lumo::util {

struct AppSettings::State {
    std::u16string manufacturer;
    std::u16string application;
    std::optional<SettingsFile> file;  // set while a key is open
    std::u16string keyPath;
    bool error = false;
    std::optional<std::vector<std::function<void(RegFile&)>>> batch;  // set while one is open

    // The value of the open key; null when closed or missing.
    std::optional<RegValue> find(std::u16string_view name) {
        if (!file) return std::nullopt;
        // The content is loaded anew on every call, so a read sees only what has reached the file,
        // not steps still waiting in a batch.
        const RegFile content = file->load();
        const RegKey* key = content.findKey(keyPath);
        if (!key) return std::nullopt;
        const RegValue* value = key->findValue(name);
        if (!value) return std::nullopt;
        // The value is copied out because content is a local RegFile and the pointer into it dies
        // with it.
        return *value;
    }

    // Runs the change now, or keeps it for the batch.
    void change(std::function<void(RegFile&)> step) {
        // Without an open key nothing can be written, so the change counts as a failed write.
        if (!file) {
            error = true;
            return;
        }
        if (batch) {
            batch->push_back(std::move(step));
            return;
        }
        // The callback always answers true, so only update itself can make done false here.
        const bool done = file->update([&](RegFile& content) {
            step(content);
            return true;
        });
        if (!done) error = true;
    }

    void write(std::u16string_view name, RegValue value) {
        // A name isWritableRegName rejects is refused before anything is queued, and counts as an
        // error.
        if (!isWritableRegName(name)) {
            error = true;
            return;
        }
        value.name = name;
        // The path is captured by value, so a queued step keeps the key that was open when it was
        // made.
        change([path = keyPath, value = std::move(value)](RegFile& content) { content.addKey(path).setValue(value); });
    }

    bool commit() {
        if (!batch) return true;
        // The steps are moved out and the batch reset before writing, so the batch is closed
        // whether or not the write succeeds, and a failed commit drops its steps.
        std::vector<std::function<void(RegFile&)>> steps = std::move(*batch);
        batch.reset();
        // An empty batch succeeds without touching the file, even with no key open.
        if (steps.empty()) return true;
        if (!file) {
            error = true;
            return false;
        }
        const bool done = file->update([&](RegFile& content) {
            for (const auto& step : steps) step(content);
            return true;
        });
        if (!done) error = true;
        return done;
    }

    bool openKey(std::u16string_view root, std::u16string_view category, bool machine, bool create) {
        // Only one key may be open at a time; these refusals return false without setting the
        // error flag.
        if (file || manufacturer.empty() || application.empty() || !isWritableRegName(category)) return false;
        auto found = machine ? SettingsFile::machine(manufacturer, application)
                             : SettingsFile::user(manufacturer, application);
        if (!found) return false;
        // With manufacturer "Maker", application "Game" and category "Config" the user's path is
        // "HKEY_CURRENT_USER\SOFTWARE\Maker\Game\Config"; an empty category leaves off the last
        // part.
        std::u16string path = std::u16string(root) + u"\\SOFTWARE\\" + manufacturer + u'\\' + application;
        if (!category.empty()) path += u'\\' + std::u16string(category);
        if (create) {
            const bool done = found->update([&](RegFile& content) {
                if (content.hasKey(path)) return false;
                content.addKey(path);
                return true;
            });
            if (!done) return false;
        } else if (!found->load().hasKey(path)) {
            return false;
        }
        // The file and path are set only after every check has passed, so a failed open leaves the
        // object closed.
        file = std::move(found);
        keyPath = std::move(path);
        return true;
    }
};

namespace {

// Value names are narrow text in the callers, in the ANSI code page.
std::u16string widen(std::string_view name) { return text::stringToWString(name, text::kCodePageAnsi); }

}  // namespace

AppSettings::AppSettings(std::u16string_view manufacturer, std::u16string_view application)
    : state_(std::make_unique<State>()) {
    state_->manufacturer = manufacturer;
    state_->application = application;
}

// Commits a batch left open, so collected writes still reach the file; a failure shows only in the
// error flag.
AppSettings::~AppSettings() { state_->commit(); }

bool AppSettings::open(std::u16string_view category, bool create) {
    return state_->openKey(u"HKEY_CURRENT_USER", category, false, create);
}

bool AppSettings::openLocalMachine(std::u16string_view category) {
    return state_->openKey(u"HKEY_LOCAL_MACHINE", category, true, false);
}

void AppSettings::closeKey() {
    // Commit comes first, while file still names the open key; resetting it first would make a
    // non-empty commit fail and set the error flag.
    state_->commit();
    state_->file.reset();
    state_->keyPath.clear();
}

bool AppSettings::isOpen() const { return state_->file.has_value(); }

bool AppSettings::hasValue(std::string_view name) { return state_->find(widen(name)).has_value(); }

std::int32_t AppSettings::readInt(std::string_view name, std::int32_t defaultValue) {
    const auto value = state_->find(widen(name));
    // A value of another type counts as a failed read just like a missing one.
    if (!value || value->type != RegValueType::Dword) {
        state_->error = true;
        return defaultValue;
    }
    // The stored 32-bit pattern is reinterpreted, so 0xFFFFFFFF reads as -1.
    return static_cast<std::int32_t>(value->dword);
}

bool AppSettings::readBool(std::string_view name, bool defaultValue) {
    // Any nonzero integer reads as true.
    return readInt(name, defaultValue ? 1 : 0) != 0;
}

std::u16string AppSettings::readString(std::u16string_view name, std::u16string_view defaultValue) {
    // With kMaxStringBytes 8192 the limit is 4096 units: a text of 4095 units takes 8192 bytes
    // with its terminator and is read, one of 4096 is refused.
    const auto value = state_->find(name);
    // The stored size counts the terminator, two bytes a unit.
    if (!value || value->type != RegValueType::String || value->text.size() >= kMaxStringBytes / 2) {
        state_->error = true;
        return std::u16string(defaultValue);
    }
    // When there is no NUL, find gives npos and substr keeps the whole text.
    return value->text.substr(0, value->text.find(u'\0'));
}

std::u16string AppSettings::readString(std::string_view name, std::u16string_view defaultValue) {
    return readString(std::u16string_view(widen(name)), defaultValue);
}

void AppSettings::writeInt(std::string_view name, std::int32_t value) {
    // The value is built with an empty name, which write fills in; the int is stored as its 32-bit
    // pattern.
    state_->write(widen(name), RegValue{{}, RegValueType::Dword, static_cast<std::uint32_t>(value), {}});
}

void AppSettings::writeBool(std::string_view name, bool value) { writeInt(name, value ? 1 : 0); }

void AppSettings::writeString(std::string_view name, std::u16string_view value) {
    state_->write(widen(name), RegValue{{}, RegValueType::String, 0, std::u16string(value)});
}

bool AppSettings::deleteValue(std::string_view name) {
    if (!state_->file || !state_->file->isWritable()) return false;
    const std::u16string wide = widen(name);
    const auto removeFrom = [path = state_->keyPath, wide](RegFile& content) {
        RegKey* key = content.findKey(path);
        return key && key->removeValue(wide);
    };
    if (state_->batch) {
        // In a batch the removal is tried on a copy of the content with the collected steps
        // replayed, so it answers for a value written earlier in the same batch; the queued step
        // ignores its own result.
        RegFile view = state_->file->load();
        for (const auto& step : *state_->batch) step(view);
        state_->batch->push_back([removeFrom](RegFile& content) { removeFrom(content); });
        return removeFrom(view);
    }
    bool removed = false;
    const bool written = state_->file->update([&](RegFile& content) {
        removed = removeFrom(content);
        return removed;
    });
    // Both must hold: the value was found and update reported success.
    return written && removed;
}

void AppSettings::beginBatch() {
    // A second beginBatch keeps the steps already collected rather than starting over.
    if (!state_->batch) state_->batch.emplace();
}

bool AppSettings::commitBatch() { return state_->commit(); }

void AppSettings::clearValues() {
    // Goes through change, so in a batch it is queued; a key missing from the file gives the step
    // nothing to clear.
    state_->change([path = state_->keyPath](RegFile& content) {
        if (RegKey* key = content.findKey(path)) key->values.clear();
    });
}

bool AppSettings::hasError() const { return state_->error; }

}  // namespace lumo::util
