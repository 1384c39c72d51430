#pragma once
// The line-break class of every code point: an ordered list of code-point
// ranges, each with one class per code point, and class 19 for everything no
// range holds. The text layout classifies its items with it; text areas and
// the message history ask it directly.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lumo::textlayout {

class CharClassTable {
public:
    class CharRange {
    public:
        virtual ~CharRange() = default;
        virtual bool contains(char32_t c) const = 0;
        virtual int get(char32_t c) const = 0;
        virtual void set(char32_t c, int cls) = 0;
    };

    // [first, last) with a class of its own for every code point.
    class CharRangeSeparate final : public CharRange {
    public:
        CharRangeSeparate(char32_t first, char32_t last, int initialClass);
        bool contains(char32_t c) const override { return c >= first_ && c < last_; }
        int get(char32_t c) const override { return classes_[c - first_]; }
        void set(char32_t c, int cls) override { classes_[c - first_] = static_cast<std::uint8_t>(cls); }

    private:
        char32_t first_;
        char32_t last_;
        std::vector<std::uint8_t> classes_;
    };

    static constexpr int kDefaultClass = 19;

    // The Japanese table, built on first use and kept until exit.
    static const CharClassTable& instance();

    // The first range holding c gives the class; kDefaultClass otherwise.
    int getClass(char32_t c) const;
    // The class of the character at the cursor, a surrogate pair taken as one
    // code point; the cursor moves past it. kDefaultClass at the end.
    int getClass(const char16_t*& cursor, const char16_t* end) const;

    // Building. Assignments take effect only inside a range added before.
    void addRange(char32_t first, char32_t last, int initialClass);
    void setClass(char32_t c, int cls);
    void setClasses(std::string_view ascii, int cls);
    void setClassRange(char32_t first, char32_t lastInclusive, int cls);

private:
    CharRange* find(char32_t c) const;

    std::vector<std::unique_ptr<CharRange>> ranges_;
};

}  // namespace lumo::textlayout
