/*
 * Small factories wrap primitive, record and tuple types in shared pointers so tests can spell
 * nested layouts inline, and a macro checks both an exception's type and its exact message.
 */
#pragma once
// Short builders for the types the scenario-machine tests lay out.

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scenario/vm/ArrayType.h"
#include "scenario/vm/PrimitiveType.h"
#include "scenario/vm/RecordType.h"
#include "scenario/vm/TupleType.h"

namespace vmtest {

inline ystvm::TypePtr prim(std::int32_t kind) { return std::make_shared<ystvm::PrimitiveType>(kind); }

// Members keep the order of the initializer list, which is the order the record type receives them
// in.
inline std::shared_ptr<const ystvm::RecordType> record(
    std::initializer_list<std::pair<std::string, ystvm::TypePtr>> members) {
    std::vector<ystvm::RecordType::Member> list;
    // Each name and type is copied into the Member, since elements of an initializer list are
    // const and cannot be moved.
    for (const auto& [name, type] : members) list.push_back({name, type});
    return std::make_shared<ystvm::RecordType>(std::move(list));
}

inline std::shared_ptr<const ystvm::TupleType> tuple(std::initializer_list<ystvm::TypePtr> members) {
    return std::make_shared<ystvm::TupleType>(std::vector<ystvm::TypePtr>(members));
}

}  // namespace vmtest

// Expects `statement` to throw exactly `type` with exactly `message`.
#define EXPECT_THROW_MESSAGE(statement, type, message)          \
    do {                                                        \
        try {                                                   \
            statement;                                          \
            ADD_FAILURE() << "no exception from " #statement;   \
        } catch (const type& e) {                               \
            EXPECT_STREQ(e.what(), message) << #statement;      \
        }                                                       \
    } while (0)
