#pragma once
// Lists the entries of one folder, files and folders alike, in the order the
// file system gives them, without "." and "..". Each entry is the folder joined
// with the entry's name. Copies share one listing (an input iterator): they are
// equal while they share it, and an iterator that has run out equals the end
// iterator. A folder that cannot be read lists nothing.
//
//   for (const std::u16string& path : lumo::io::fs::directory_iterator(folder)) ...

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

namespace lumo::io::fs {

class directory_iterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::u16string;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::u16string*;
    using reference = const std::u16string&;

    directory_iterator() = default;
    explicit directory_iterator(const std::u16string& folder);

    const std::u16string& operator*() const;
    const std::u16string* operator->() const { return &**this; }
    directory_iterator& operator++();
    void operator++(int) { ++*this; }
    bool operator==(const directory_iterator& other) const { return state_ == other.state_; }

    struct State;

private:
    std::shared_ptr<State> state_;
};

inline directory_iterator begin(directory_iterator it) { return it; }
inline directory_iterator end(const directory_iterator&) { return {}; }

}  // namespace lumo::io::fs
