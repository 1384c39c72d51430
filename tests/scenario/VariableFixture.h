/*
 * Builds the scenarios and helpers for the variable manager tests. variableScenario turns a
 * ScenarioDesc into a scenario image through ScenarioBuilder. Its fields set the string code page,
 * the resource names, whether the variables chunk and the type table are written, the chunk's two
 * type indices and the kind of the resource id type. VariableTest writes each image to its own
 * file, opens a SecReader on it and keeps every reader alive until the test ends. member and
 * element narrow targets for the checks, and saveWith and loadWith pass a ContextHolder's state
 * through memory streams.
 */
#pragma once
// Scenarios with variables for the variable manager's tests: the type table
// below, resources named in a given order, and helpers that reach members.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/MemoryInputStream.h"
#include "scenario/file/SecReader.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/RefTarget.h"
#include "tests/scenario/SecFileFixture.h"
#include "tests/support/ScenarioBuilder.h"

namespace varstest {

using Bytes = std::vector<std::uint8_t>;

// Indices of the scenario's types.
enum : std::int32_t {
    // The values must match the order of the entries given to builder.types, since a type is
    // referred to by its position there.
    kInt32 = 0,
    kResourceId = 1,
    kGame = 2,
    kSystem = 3,
    kFrameLookalike = 4,  // the same layout as kFrameA, another type object
    kFrameA = 5,
    kDouble = 6,
    kFrameB = 7,
    kTypeCount = 8,
};

// The defaults build a scenario the variable manager accepts; each test changes the field it
// needs.
struct ScenarioDesc {
    std::uint32_t stringCodePage = 1200;
    std::vector<std::string> resources = {"bg", "se", "bgm"};
    bool withVariables = true;
    std::int32_t gameIndex = kGame;
    std::int32_t systemIndex = kSystem;
    std::uint8_t resourceIdKind = 2;
    bool withTypes = true;
};

inline std::vector<std::uint8_t> variableScenario(const ScenarioDesc& desc) {
    using velmarin::test::TypeNode;
    velmarin::test::ScenarioBuilder builder;
    // Only the third code page is taken from the description, and it is the one the string tests
    // vary.
    builder.codePages(932, 932, desc.stringCodePage);
    std::vector<velmarin::test::ResourceDesc> resources;
    for (const std::string& name : desc.resources)
        resources.push_back({name, "image", "file-sgf", {{"path", name + ".sgf"}}});
    builder.resources(resources);
    if (desc.withTypes) {
        builder.types({
            {"i32", TypeNode::primitive(2)},
            {"___ResourceId", TypeNode::primitive(desc.resourceIdKind)},
            {"Game", TypeNode::record({{"n", TypeNode::reference(kInt32)},
                                       {"res", TypeNode::reference(kResourceId)},
                                       {"text", TypeNode::primitive(6)},
                                       {"flag", TypeNode::primitive(0)},
                                       {"real", TypeNode::primitive(5)},
                                       {"pair", TypeNode::array(TypeNode::reference(kInt32), 2)},
                                       {"link", TypeNode::primitive(7)}})},
            {"System", TypeNode::record({{"seen", TypeNode::reference(kInt32)}, {"bgm", TypeNode::reference(kResourceId)}})},
            {"FrameLookalike", TypeNode::record({{"v", TypeNode::reference(kInt32)}})},
            {"FrameA", TypeNode::record({{"v", TypeNode::reference(kInt32)}})},
            {"f64", TypeNode::primitive(5)},
            {"FrameB", TypeNode::record({{"w", TypeNode::reference(kInt32)}, {"u", TypeNode::reference(kInt32)}})},
        });
    }
    // When types are left out the chunk is still written, so its indices then point at no type.
    if (desc.withVariables) builder.variables(desc.gameIndex, desc.systemIndex);
    return builder.build();
}

// The target of a named member of a record object.
inline ystvm::RefTarget member(ystvm::Object* object, std::string_view name) {
    ystvm::RefTarget target{object, 0, object->type().get()};
    // For an object that is not a record, both expectations fail and selectRecordMember then
    // throws.
    const auto* record = dynamic_cast<const ystvm::RecordType*>(object->type().get());
    EXPECT_NE(record, nullptr);
    const std::uint32_t index = record ? record->findMember(name) : 0;
    // An absent name gives the member count, which this check reports together with the name.
    EXPECT_LT(index, record ? record->memberCount() : 0u) << name;
    target.selectRecordMember(index);
    return target;
}

inline ystvm::RefTarget element(ystvm::RefTarget array, std::uint32_t index) {
    array.selectArrayElement(index);
    return array;
}

// What an executor's save writes for the reference.
inline Bytes savedRef(const tov::VariableManager& vars, const ystvm::ValueRef& ref) {
    lumo::io::ByteArrayOutputStream out;
    vars.writeValueRef(out, ref);
    return Bytes(out.data(), out.data() + out.size());
}

inline std::int32_t intAt(const ystvm::RefTarget& target) { return target.int32Ptr().load(); }

class VariableTest : public sectest::SecFileTest {
protected:
    // Each scenario goes to its own file; the readers live as long as the test.
    tov::SecReader& openScenario(const ScenarioDesc& desc = {}) {
        readers_.push_back(std::make_unique<tov::SecReader>());
        // The file name carries the reader's number, so several scenarios in one test do not
        // overwrite each other.
        const std::string name = "game" + std::to_string(readers_.size()) + ".sec5";
        EXPECT_TRUE(readers_.back()->open(lumo::text::utf8ToUtf16(writeFile(variableScenario(desc), name))));
        return *readers_.back();
    }

    static Bytes saveWith(tov::ContextHolder& holder) {
        lumo::io::ByteArrayOutputStream out;
        holder.save(out);
        return Bytes(out.data(), out.data() + out.size());
    }
    static bool loadWith(tov::ContextHolder& holder, const Bytes& record) {
        lumo::io::MemoryInputStream in(record.data(), record.data() + record.size());
        return holder.load(in);
    }

    // Only a whole logged line that matches exactly counts, not a part of one.
    bool logged(std::u16string_view text) const {
        for (const std::u16string& line : log_->lines)
            if (line == text) return true;
        return false;
    }

    std::vector<std::unique_ptr<tov::SecReader>> readers_;
};

}  // namespace varstest
