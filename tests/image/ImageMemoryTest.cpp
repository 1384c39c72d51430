/*
 * Checks the owner of image pixel blocks. One block is moved through three owners, reset to
 * itself, reallocated, released and freed by hand. The resolution ratio set on an owner must
 * follow its block through moves, and through an image and its clone. The debug allocator must put
 * each block's end on a page boundary and report, on stderr, sizes that are not whole pages. A
 * write one byte past the end must kill the process.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unistd.h>

#include "image/ImageBARGB.h"
#include "image/ImageMemory.h"

using namespace lumo::image;

TEST(ImageMemoryTest, OwnerMovesResetsAndReallocates) {
    ImageMemoryPtr a = ImageMemoryPtr::allocate(16);
    std::uint8_t* block = a.get();
    EXPECT_EQ(a.size(), 16u);

    ImageMemoryPtr b(std::move(a));
    EXPECT_EQ(b.get(), block);
    EXPECT_EQ(b.size(), 16u);
    // An owner left behind by a move tests false and reports size zero.
    EXPECT_FALSE(a);
    EXPECT_EQ(a.size(), 0u);

    // Resetting to the block it holds keeps it alive.
    b.reset(block, 16);
    // Writing the last byte after the reset shows the block is still allocated.
    block[15] = 1;
    EXPECT_EQ(b.get(), block);

    ImageMemoryPtr c = ImageMemoryPtr::allocate(8);
    c = std::move(b);  // frees c's old block
    EXPECT_EQ(c.get(), block);
    // Self-move assignment must leave the owner holding its block.
    c = std::move(c);
    EXPECT_EQ(c.get(), block);

    c.reallocate(32);
    EXPECT_EQ(c.size(), 32u);
    // Writing index 31 checks that the reallocated block really has 32 usable bytes.
    c.get()[31] = 2;

    std::uint8_t* released = c.release();
    EXPECT_FALSE(c);
    // After release the caller frees the block. Freeing nullptr must also be accepted.
    freeImageMemory(released);
    freeImageMemory(nullptr);
    c.reset();
}

// The resolution ratios go with the block: moved with the owner, reset to
// 1/1 in the owner left behind, read alike through the image, kept by a copy.
TEST(ImageMemoryTest, ResolutionRatiosTravelWithTheBlock) {
    ImageMemoryPtr a = ImageMemoryPtr::allocate(4);
    EXPECT_TRUE(a.getResolution().isUnit());
    a.setResolution({2, 1, 3, 2});
    EXPECT_FALSE(a.getResolution().isUnit());
    ImageMemoryPtr b(std::move(a));
    EXPECT_EQ(b.getResolution(), (ResolutionRatio{2, 1, 3, 2}));
    EXPECT_TRUE(a.getResolution().isUnit());
    ImageMemoryPtr c;
    c = std::move(b);
    EXPECT_EQ(c.getResolution(), (ResolutionRatio{2, 1, 3, 2}));
    EXPECT_TRUE(b.getResolution().isUnit());
    // isUnit compares each pair as a ratio, so 3/3 and 5/5 count as unit, while {2, 1, 3, 2} does
    // not.
    EXPECT_TRUE((ResolutionRatio{3, 3, 5, 5}).isUnit());

    auto image = ImageBARGB::create(3, 2, true);
    ASSERT_TRUE(image);
    image->setResolution({1, 2, 1, 2});
    // A resolution set through the image is stored in its memory owner.
    EXPECT_EQ(image->getMemory().getResolution(), (ResolutionRatio{1, 2, 1, 2}));
    const auto copy = image->clone();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getResolution(), (ResolutionRatio{1, 2, 1, 2}));
}

TEST(ImageMemoryDebugTest, BlockEndsAtTheUpperGuard) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    struct Case {
        std::size_t size, usable;
        bool message;
    };
    // Each case gives a requested size, the bytes expected usable, and whether stderr gets a
    // message. A size of 0 still yields one usable byte. Sizes that are not whole pages, such as
    // 100, produce a message, while whole pages do not.
    const Case cases[] = {{0, 1, true}, {1, 1, true}, {100, 100, true}, {page, page, false}, {3 * page, 3 * page, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        testing::internal::CaptureStderr();
        std::uint8_t* block = allocateImageMemoryDebug(c.size);
        const std::string messages = testing::internal::GetCapturedStderr();
        ASSERT_NE(block, nullptr);
        // With block + usable on a page boundary, the guard starts right after the last usable
        // byte.
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block + c.usable) % page, 0u);
        EXPECT_EQ(!messages.empty(), c.message);
        // Every usable byte is written to show that all of them are mapped.
        for (std::size_t i = 0; i < c.usable; ++i) block[i] = static_cast<std::uint8_t>(i);
        EXPECT_EQ(block[c.usable - 1], static_cast<std::uint8_t>(c.usable - 1));
        freeImageMemoryDebug(block);
    }
    freeImageMemoryDebug(nullptr);
}

TEST(ImageMemoryDebugDeathTest, WritingPastTheEndFaults) {
    // The threadsafe style re-executes the test binary to run the death statement, instead of
    // forking the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            volatile std::uint8_t* block = allocateImageMemoryDebug(100);
            block[100] = 1;
        },
        "");
}
