#pragma once
// The settings of one application, typed values under one key, kept in a
// settings file in place of the registry (see SettingsFile): the user's key
// "SOFTWARE\<manufacturer>\<application>[\<category>]", or, for reading only,
// the machine-wide one.
//
// Nothing throws. A failed read returns the caller's default; every failed read
// or write sets an error flag that stays set for the life of the object, so the
// owner checks it once after a batch. A failed open only returns false: asking
// for a key that may not exist is no error. Each write reaches the disk on its own,
// atomically, unless a batch is open: then writes and clearValues collect until
// commitBatch replaces the file once. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace lumo::util {

class AppSettings {
public:
    AppSettings(std::u16string_view manufacturer, std::u16string_view application);
    virtual ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    // Opens the user's key, or with create makes it when missing. False when a
    // key is already open, the manufacturer or application is empty or cannot
    // name a file, or the key does not exist (and is not to be created).
    bool open(std::u16string_view category, bool create);
    // Opens the machine-wide key; never creates anything, and writes to it fail.
    bool openLocalMachine(std::u16string_view category);
    void closeKey();
    bool isOpen() const;

    // Any type; false when closed.
    bool hasValue(std::string_view name);
    // The value when it is an integer; else the default, and the error flag is set.
    std::int32_t readInt(std::string_view name, std::int32_t defaultValue);
    bool readBool(std::string_view name, bool defaultValue = false);
    // The value when it is a string of at most kMaxStringBytes with its
    // terminator (as UTF-16); else the default, and the error flag is set. The
    // text ends at its first NUL.
    std::u16string readString(std::u16string_view name, std::u16string_view defaultValue);
    // The same under a narrow name, taken as the writers take it.
    std::u16string readString(std::string_view name, std::u16string_view defaultValue);

    void writeInt(std::string_view name, std::int32_t value);
    void writeBool(std::string_view name, bool value);
    void writeString(std::string_view name, std::u16string_view value);
    // Removes one value of the open key; true when it was there and is gone.
    // A closed key, a missing value or a failing file gives false and leaves
    // the error flag as it was: asking to remove what is absent is no error.
    bool deleteValue(std::string_view name);

    // Collects the following writes and deletions (reads still see the file as
    // it is; a deletion sees the collected writes too, so it answers for the
    // order in which they will land).
    void beginBatch();
    // Writes what the batch collected in one replacement of the file; false,
    // and the error flag is set, when that fails. True when no batch is open
    // or it is empty. Closing the key commits an open batch.
    bool commitBatch();
    // Removes every value of the open key (its subkeys stay).
    void clearValues();

    bool hasError() const;

    static constexpr std::size_t kMaxStringBytes = 8192;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace lumo::util
