#pragma once
// An opener that starts nothing: it keeps every request, in order, and answers
// with the result the test chose.

#include <string>
#include <vector>

#include "platform/core/ExternalOpener.h"

namespace velmarin::test {

class RecordingExternalOpener final : public lumo::core::ExternalOpener {
public:
    struct Request {
        std::u16string target;
        std::u16string workingFolder;
        bool operator==(const Request&) const = default;
    };

    bool open(const std::u16string& target, const std::u16string& workingFolder) override {
        requests.push_back({target, workingFolder});
        return result;
    }

    std::vector<Request> requests;
    bool result = true;  // what every open answers
};

}  // namespace velmarin::test
