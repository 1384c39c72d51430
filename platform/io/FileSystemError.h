#pragma once
// The failure of a file-system operation that throws (systemComplete). Like the
// stream errors it carries nothing: the caller knows which path it asked about.

namespace lumo::io::fs {

class basic_filesystem_error {
public:
    virtual ~basic_filesystem_error() = default;
};

}  // namespace lumo::io::fs
