#pragma once
// Scenario files written to a scratch folder and opened with the reader.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "scenario/file/SecReader.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/TempDir.h"

namespace sectest {

class SecFileTest : public ::testing::Test {
protected:
    std::string writeFile(const std::vector<std::uint8_t>& bytes, const std::string& name = "game.sec5") {
        const std::string path = dir_.file(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    bool open(tov::SecReader& reader, const std::vector<std::uint8_t>& bytes) {
        return reader.open(lumo::text::utf8ToUtf16(writeFile(bytes)));
    }
    const std::string& folder() const { return dir_.path(); }

    velmarin::test::TempDir dir_{"velmarin-sec"};
};

}  // namespace sectest
