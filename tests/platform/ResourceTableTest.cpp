/*
 * Registers a small resource table when the static kRegistrar is built, then checks that
 * findResource finds entries by type and name regardless of case and gives their bytes. An
 * all-null row ends the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/ResourceTable.h"

namespace {

// The end pointer stops one byte short of sizeof kStyle, which is 10, leaving out the literal's
// terminating NUL, so the resource is the nine characters of "frame { }".
const unsigned char kStyle[] = "frame { }";
const unsigned char kCatalogue[] = {0xDE, 0x12, 0x04, 0x95};

const lumo::core::EmbeddedResource kTable[] = {
    {"ZSSL", "ID_ZSSL_DEFAULT_STYLE", kStyle, kStyle + sizeof kStyle - 1},
    {"GMO", "ID_GMO_test", kCatalogue, kCatalogue + sizeof kCatalogue},
    {nullptr, nullptr, nullptr, nullptr}};
const lumo::core::ResourceTableRegistrar kRegistrar(kTable);

TEST(ResourceTableTest, LooksUpByTypeAndNameIgnoringCase) {
    auto style = lumo::core::findResource("zssl", "id_zssl_default_style");
    ASSERT_TRUE(style);
    EXPECT_EQ(std::string(style->begin(), style->end()), "frame { }");
    auto mo = lumo::core::findResource("GMO", "ID_GMO_TEST");
    ASSERT_TRUE(mo);
    EXPECT_EQ(mo->size(), 4u);
    // A name that differs in more than case finds nothing, and so does a right name under another
    // type.
    EXPECT_FALSE(lumo::core::findResource("GMO", "ID_GMO_other"));
    EXPECT_FALSE(lumo::core::findResource("ZSSL", "ID_GMO_test"));
}

}  // namespace
