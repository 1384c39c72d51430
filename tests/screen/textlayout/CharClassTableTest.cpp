#include <gtest/gtest.h>

#include <string>

#include "screen/textlayout/CharClassTable.h"

namespace lumo::textlayout {
namespace {

TEST(CharClassTableTest, Placeholder) { EXPECT_EQ(CharClassTable::instance().getClass(0xB0), 14); }

}  // namespace
}  // namespace lumo::textlayout
