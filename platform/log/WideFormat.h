#pragma once
// printf-style formatting of wide (UTF-16) text, following the conventions of
// the Windows wide printf family, without wchar_t (32-bit here) and without
// C varargs: every argument arrives as a FormatArg that knows its type, so a
// directive that does not fit its argument prints something sane instead of
// reading the wrong bytes.
//
// Directives: %[flags][width][.precision][size]type with flags - + space # 0,
// width and precision as numbers or *, sizes hh h l ll L w j z t I I32 I64,
// types d i o u x X c C e E f F g G a A p s S n %. In wide formatting %s and %c
// are wide, %S and %C narrow; narrow text is decoded with the ANSI code page.
// Either kind of string argument prints with either directive. %n writes
// nothing. An unknown directive is copied as it stands.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace lumo::log {

namespace detail {
template <class T>
struct IntegerOf {
    using type = T;
};
template <class T>
    requires std::is_enum_v<T>
struct IntegerOf<T> {
    using type = std::underlying_type_t<T>;
};
}  // namespace detail

class FormatArg {
public:
    enum class Kind { None, Signed, Unsigned, Double, Wide, Narrow, Pointer };

    FormatArg() = default;
    template <class T>
        requires std::integral<T> || std::is_enum_v<T>
    FormatArg(T value) {  // NOLINT: implicit on purpose, like a printf argument
        using U = typename detail::IntegerOf<T>::type;
        const U v = static_cast<U>(value);
        if constexpr (std::is_signed_v<U>) {
            kind_ = Kind::Signed;
            bits_ = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
        } else {
            kind_ = Kind::Unsigned;
            bits_ = static_cast<std::uint64_t>(v);
        }
    }
    FormatArg(double value) : kind_(Kind::Double), real_(value) {}
    FormatArg(const char16_t* text) : kind_(Kind::Wide), wide_(text), size_(text ? npos : 0) {}
    FormatArg(std::u16string_view text) : kind_(Kind::Wide), wide_(text.data()), size_(text.size()) {}
    FormatArg(const std::u16string& text) : FormatArg(std::u16string_view(text)) {}
    FormatArg(const char* text) : kind_(Kind::Narrow), narrow_(text), size_(text ? npos : 0) {}
    FormatArg(std::string_view text) : kind_(Kind::Narrow), narrow_(text.data()), size_(text.size()) {}
    FormatArg(const std::string& text) : FormatArg(std::string_view(text)) {}
    FormatArg(const void* pointer) : kind_(Kind::Pointer), bits_(reinterpret_cast<std::uintptr_t>(pointer)) {}
    FormatArg(std::nullptr_t) : FormatArg(static_cast<const void*>(nullptr)) {}

    Kind kind() const { return kind_; }
    // The value as a 64-bit integer (floating point truncated and saturated).
    std::uint64_t integerBits() const;
    double real() const;
    // The text of a string argument in UTF-16; isNull() for a null pointer.
    std::u16string text() const;
    bool isNull() const;

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

    Kind kind_ = Kind::None;
    std::uint64_t bits_ = 0;
    double real_ = 0;
    const char16_t* wide_ = nullptr;
    const char* narrow_ = nullptr;
    std::size_t size_ = 0;  // npos: terminated
};

// The formatted text, cut to at most maxUnits UTF-16 units (never ending in
// the first half of a surrogate pair). Missing arguments format as empty.
std::u16string formatWide(std::u16string_view format, std::span<const FormatArg> args, std::size_t maxUnits);

}  // namespace lumo::log
