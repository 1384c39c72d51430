#pragma once
// Damage to a good layer record: every cut short of its length throws
// lumo::io::IOFormatException, a foreign tag and another version are refused
// (null, or that exception for the types that throw), and seeded mutations
// (10,000 unless fewer are asked for) either load (and save again), throw
// that exception or are refused.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "layers/manager/ManagedLayer.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/exec/ContextHolder.h"
#include "tests/support/ByteMutator.h"

namespace velmarin::test {

// How a type refuses a record of another tag or version.
enum class ForeignRecord { kRefused, kThrows };

inline std::vector<std::uint8_t> savedLayerRecord(tov::ManagedLayer& layer) {
    lumo::io::ByteArrayOutputStream out;
    layer.save(out);
    return {out.data(), out.data() + out.size()};
}

inline std::shared_ptr<tov::ManagedLayer> loadLayerRecord(tov::ManagedLayerType& type,
                                                          const std::vector<std::uint8_t>& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return type.createFromStream(in);
}

inline void expectDamagedRecordsFailCleanly(tov::ManagedLayerType& type, const std::vector<std::uint8_t>& good,
                                            ForeignRecord foreignRecord = ForeignRecord::kRefused,
                                            int mutations = 10000) {
    const auto expectRefused = [&](const std::vector<std::uint8_t>& bytes) {
        if (foreignRecord == ForeignRecord::kThrows) {
            EXPECT_THROW(loadLayerRecord(type, bytes), lumo::io::IOFormatException);
        } else {
            EXPECT_EQ(loadLayerRecord(type, bytes), nullptr);
        }
    };
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{8}, good.size() / 2, good.size() - 1}) {
        const std::vector<std::uint8_t> shortRecord(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(loadLayerRecord(type, shortRecord), lumo::io::IOFormatException) << cut;
    }
    std::vector<std::uint8_t> foreign = good;
    foreign[0] ^= 0x20;
    expectRefused(foreign);
    std::vector<std::uint8_t> version = good;
    version[4] = 1;
    expectRefused(version);

    std::mt19937 rng(78);
    for (int i = 0; i < mutations; ++i) {
        std::vector<std::uint8_t> bytes = good;
        mutateBytes(bytes, rng);
        try {
            if (const auto loaded = loadLayerRecord(type, bytes)) {
                lumo::io::ByteArrayOutputStream out;
                loaded->save(out);
            }
        } catch (const lumo::io::IOFormatException&) {
        }
    }
}

// The same for a saved object's record that begins with two words (a tag and
// a version or second tag): cuts throw, a change to either word is refused
// (false), and mutations load (and save again), throw that exception or are
// refused.
inline void expectDamagedHolderRecordsFailCleanly(tov::ContextHolder& holder, const std::vector<std::uint8_t>& good,
                                                  int mutations = 10000) {
    const auto load = [&](const std::vector<std::uint8_t>& bytes) {
        lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
        return holder.load(in);
    };
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{8}, good.size() / 2, good.size() - 1}) {
        const std::vector<std::uint8_t> shortRecord(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(load(shortRecord), lumo::io::IOFormatException) << cut;
    }
    for (std::size_t word : {std::size_t{0}, std::size_t{4}}) {
        std::vector<std::uint8_t> foreign = good;
        foreign[word] ^= 0x20;
        EXPECT_FALSE(load(foreign)) << word;
    }
    std::mt19937 rng(78);
    for (int i = 0; i < mutations; ++i) {
        std::vector<std::uint8_t> bytes = good;
        mutateBytes(bytes, rng);
        try {
            if (load(bytes)) {
                lumo::io::ByteArrayOutputStream out;
                holder.save(out);
            }
        } catch (const lumo::io::IOFormatException&) {
        }
    }
}

}  // namespace velmarin::test
