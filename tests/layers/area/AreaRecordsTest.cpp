// The saved records of the two areas and the graph area's properties.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/io/ByteArrayOutputStream.h"
#include "platform/io/IOException.h"
#include "platform/io/MemoryInputStream.h"
#include "tests/layers/area/AreaWorld.h"

namespace {

using velmarin::test::CodeStream;
using velmarin::test::Frame;
using G = tov::GraphCmdExecutor;
using velmarin::test::kGirl;
using velmarin::test::kRoom;
using Bytes = std::vector<std::uint8_t>;

template <class Holder>
Bytes saved(Holder& holder) {
    lumo::io::ByteArrayOutputStream out;
    static_cast<tov::ContextHolder&>(holder).save(out);
    return {out.data(), out.data() + out.size()};
}

// Returns what the holder's load returns: false means the record was refused, as with a wrong
// first byte. A record that is too short throws IOFormatException instead (see
// TruncatedRecordsThrow).
bool load(tov::ContextHolder& holder, const Bytes& bytes) {
    lumo::io::MemoryInputStream in(bytes.data(), bytes.data() + bytes.size());
    return holder.load(in);
}

class AreaRecordsTest : public velmarin::test::AreaTest {};

TEST_F(AreaRecordsTest, AFrozenGraphRecordLoadsToBlackAndTheNextTransitionStartsFromIt) {
    showPicture(kGirl);
    run(CodeStream().command(G::kReplaceScene).intOperand(0, kRoom).intOperand(1, -1).end());
    ASSERT_TRUE(graph->isFrozen());
    // The expected bytes fix the whole frozen record, so any change to the saved layout fails
    // here; the same vector is later compared with a second save made after the load.
    const Bytes record = saved(*graph);
    EXPECT_EQ(record, (Bytes{'G', 'r', 'p', 'h', 0, 0, 0, 0, 0, 0, 0, 0, 0x80, 2, 0, 0, 0xE0, 1, 0, 0, 1}));

    // What a load goes through: every holder reset, then loaded.
    graph->reset();
    // Reset clears both the effector target and the bounds, so the checks after the load can only
    // pass if load restores them.
    EXPECT_FALSE(graph->isEffectorTarget());
    EXPECT_EQ(graph->getBounds().width, 0);
    ASSERT_TRUE(load(*graph, record));
    EXPECT_TRUE(graph->isFrozen());
    EXPECT_EQ(graph->getBounds().width, kWidth);
    // Before the save the frozen picture was the girl scene, yet after the load the display is all
    // black, 0 at every pixel.
    EXPECT_EQ(frame(), Frame(kWidth * kHeight, 0u));
    // Saving again keeps it frozen.
    EXPECT_EQ(saved(*graph), record);

    // The room fades in from black.
    const Frame room = [&] {
        // Ending the transition paints the room scene that lies under the freeze, and this
        // captures it as the target frame. Freezing again makes the kind 4 transition below start
        // from the black picture and not from the room.
        graph->endTransition();
        Frame f = frame();
        graph->beginFrozenTransition();
        return f;
    }();
    run(CodeStream().command(G::kTransition).intOperand(0, 4).intOperand(1, 20).end());
    ASSERT_TRUE(executing());
    // Ticking stops as soon as 100 ms have elapsed; the assertion then requires the tick to land
    // exactly on 100.
    tickUntilElapsed(100);
    ASSERT_EQ(effector.getElapsedMs(), 100);
    // The weight 127 of 255 is just under half of the new picture.
    velmarin::test::expectHalfwayCrossFade(Frame(room.size(), 0), room, frame(), 89, 3);
    tickToEnd();
    EXPECT_EQ(frame(), room);
}

TEST_F(AreaRecordsTest, AGraphRecordOfAFreeAreaIsNotFrozen) {
    showPicture(kRoom);
    run(CodeStream().command(G::kSetArea).intOperand(0, 3).intOperand(1, 4).intOperand(2, 5).intOperand(3, 6).end());
    const Bytes record = saved(*graph);
    EXPECT_EQ(record, (Bytes{'G', 'r', 'p', 'h', 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0}));
    graph->reset();
    ASSERT_TRUE(load(*graph, record));
    // A free area record loads back without making the graph area the effector target.
    EXPECT_FALSE(graph->isEffectorTarget());
    EXPECT_EQ(graph->getX(), 3);
    EXPECT_EQ(graph->getBounds().height, 6);
    // Changing only the first byte makes load return false instead of throwing, so the leading tag
    // is checked before anything else is read.
    Bytes foreign = record;
    foreign[0] = 'g';
    EXPECT_FALSE(load(*graph, foreign));
    // The layer manager saves nothing of it.
    lumo::io::ByteArrayOutputStream layerRecord;
    // Through the ManagedLayer interface the graph area writes zero bytes, so its state travels
    // only in the ContextHolder record.
    static_cast<tov::ManagedLayer&>(*graph).save(layerRecord);
    EXPECT_EQ(layerRecord.size(), 0u);
    EXPECT_STREQ(graph->typeName(), "GraphArea");
}

TEST_F(AreaRecordsTest, TheScreenAreaRecordRestoresAHiddenWhiteScreen) {
    showPicture(kRoom);
    screen->setHiddenWithTransition(0xFFFFFF, false, 0);
    const Bytes record = saved(*screen);
    EXPECT_EQ(record, (Bytes{1, 0xFF, 0xFF, 0xFF, 0}));
    screen->reset();
    // After reset the screen is shown with its children, so only the load can hide them again.
    EXPECT_FALSE(screen->isHidden());
    EXPECT_TRUE(screen->areChildrenShown());
    ASSERT_TRUE(load(*screen, record));
    EXPECT_TRUE(screen->isHidden());
    EXPECT_EQ(screen->color(), 0xFFFFFF);
    EXPECT_FALSE(screen->areChildrenShown());
    // Every pixel is white: the hidden screen paints its colour in place of its children.
    EXPECT_EQ(frame(), Frame(kWidth * kHeight, 0xFFFFFFu));
}

TEST_F(AreaRecordsTest, TruncatedRecordsThrow) {
    run(CodeStream().command(G::kSetArea).intOperand(0, 0).intOperand(1, 0).intOperand(2, 9).intOperand(3, 9).end());
    const Bytes graphRecord = saved(*graph);
    const Bytes screenRecord = saved(*screen);
    // Every strict prefix, from the empty one (n = 0) up to one byte short, must throw
    // IOFormatException rather than return false; the n streamed after the check names the failing
    // length.
    for (std::size_t n = 0; n < graphRecord.size(); ++n)
        EXPECT_THROW(load(*graph, Bytes(graphRecord.begin(), graphRecord.begin() + n)), lumo::io::IOFormatException)
            << n;
    for (std::size_t n = 0; n < screenRecord.size(); ++n)
        EXPECT_THROW(load(*screen, Bytes(screenRecord.begin(), screenRecord.begin() + n)),
                     lumo::io::IOFormatException)
            << n;
}

TEST_F(AreaRecordsTest, OnlyPositionPropertiesMoveTheGraphArea) {
    showPicture(kRoom);
    const Frame before = frame();
    EXPECT_EQ(graph->getProperty(0), -1);
    EXPECT_EQ(graph->getProperty(17), -1);
    EXPECT_EQ(graph->getProperty(11), 1);
    EXPECT_EQ(graph->getProperty(3), tov::GraphArea::kDepth);
    EXPECT_EQ(graph->getProperty(4), 1);
    EXPECT_EQ(graph->getProperty(24), 0);

    // Property 10 reads back 0.25 only while pending. After the update it reads 1 and the frame is
    // unchanged, so this property does not move the area.
    graph->setProperty(10, 0.25);
    EXPECT_EQ(graph->getProperty(10), 0.25) << "pending until the update";
    graph->update();
    EXPECT_EQ(graph->getProperty(10), 1);
    EXPECT_EQ(frame(), before);

    graph->setProperty(1, 10.7);
    graph->setProperty(2, -0.5);
    graph->update();
    // The values become whole pixels rounded downward: 10.7 gives 10 and −0.5 gives −1.
    EXPECT_EQ(graph->getX(), 10);
    EXPECT_EQ(graph->getY(), -1);
    // Only Y is set here, and X stays at the 10 left by the previous update.
    graph->setProperty(2, 4);
    graph->update();
    EXPECT_EQ(graph->getX(), 10) << "X keeps its place when only Y comes";
    EXPECT_EQ(graph->getY(), 4);
}

}  // namespace
