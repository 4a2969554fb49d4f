/*
 * Checks a ring buffer that passes stereo audio frames from a writer to a reader. Writes and reads
 * are counted in frames, take as much as fits or is waiting, and return how much that was. The
 * tests fill it with numbered frames, so a lost, repeated or misplaced one shows up as a wrong
 * value, first on one thread and then between two.
 */
#include "host/AudioRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace KAV::Host {
namespace {

// Makes interleaved stereo, two floats per frame, with the right channel the negative of the left.
// Frames(3, 2) gives 3, -3, 4, -4, so swapped channels are noticed as well.
std::vector<float> Frames(float first, std::size_t count) {
    std::vector<float> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.push_back(first + static_cast<float>(i));
        out.push_back(-(first + static_cast<float>(i)));
    }
    return out;
}

TEST(AudioRingTest, ANewRingIsEmptyWithRoomRoundedUpToAPowerOfTwo) {
    const AudioRing ring(1000);
    EXPECT_EQ(ring.Capacity(), 1024u);
    EXPECT_EQ(ring.Buffered(), 0u);
    EXPECT_EQ(ring.Free(), 1024u);
}

TEST(AudioRingTest, FramesComeOutInTheOrderTheyWentInAcrossTheWrap) {
    // Blocks of 5 do not divide 8, so the second round fills frames 5 to 9 and crosses the end of
    // the buffer after frame 7.
    AudioRing ring(8);
    std::vector<float> out(16);
    for (int round = 0; round < 5; ++round) {
        const float first = static_cast<float>(round * 5);
        ASSERT_EQ(ring.Write(Frames(first, 5).data(), 5), 5u);
        ASSERT_EQ(ring.Read(out.data(), 5), 5u);
        // Five frames are ten floats. The vector is cut to that length for the comparison and
        // grown again for the next read.
        out.resize(10);
        EXPECT_EQ(out, Frames(first, 5));
        out.resize(16);
    }
    // The totals keep counting past the capacity: 5 rounds of 5 frames give 25 in a ring of 8.
    EXPECT_EQ(ring.Written(), 25u);
    EXPECT_EQ(ring.ReadTotal(), 25u);
}

TEST(AudioRingTest, AFullRingTakesNoMoreThanItHasRoomFor) {
    AudioRing ring(4);
    EXPECT_EQ(ring.Write(Frames(0, 6).data(), 6), 4u);
    EXPECT_EQ(ring.Free(), 0u);
    EXPECT_EQ(ring.Write(Frames(6, 1).data(), 1), 0u);
    std::vector<float> out(8);
    EXPECT_EQ(ring.Read(out.data(), 4), 4u);
    EXPECT_EQ(out, Frames(0, 4));
}

TEST(AudioRingTest, ReadingMoreThanIsWaitingGivesWhatIsWaiting) {
    AudioRing ring(16);
    ring.Write(Frames(1, 3).data(), 3);
    std::vector<float> out(20, 9.0f);
    EXPECT_EQ(ring.Read(out.data(), 10), 3u);
    EXPECT_EQ(ring.Read(out.data(), 10), 0u);
}

TEST(AudioRingTest, AReaderOnAnotherThreadGetsEveryFrameInOrder) {
    // Below 2^24 a float holds every whole number exactly, so the frame numbers can be compared
    // with ==.
    constexpr std::size_t kTotal = 200000;
    AudioRing ring(256);
    std::thread writer([&ring] {
        std::size_t next = 0;
        std::vector<float> block;
        while (next < kTotal) {
            const std::size_t count = std::min<std::size_t>(97, kTotal - next);
            block = Frames(static_cast<float>(next), count);
            std::size_t done = 0;
            while (done < count) {
                // Only part of a block may fit, so the rest is offered again from where it
                // stopped. The offset is doubled because `done` counts frames.
                done += ring.Write(block.data() + done * 2, count - done);
                if (done < count)
                    std::this_thread::yield();
            }
            next += count;
        }
    });
    std::size_t seen = 0;
    bool inOrder = true;
    // Room for 61 frames, against the writer's 97 and a ring of 256, so both sides meet the wrap
    // at changing places.
    std::vector<float> out(2 * 61);
    while (seen < kTotal) {
        const std::size_t got = ring.Read(out.data(), 61);
        for (std::size_t i = 0; i < got; ++i) {
            const auto expected = static_cast<float>(seen + i);
            // The result is gathered in a flag and checked once at the end. A failed ASSERT here
            // would leave the test with the writer thread still unjoined.
            inOrder = inOrder && out[i * 2] == expected && out[i * 2 + 1] == -expected;
        }
        seen += got;
        if (got == 0)
            std::this_thread::yield();
    }
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.Buffered(), 0u);
}

}  // namespace
}  // namespace KAV::Host
