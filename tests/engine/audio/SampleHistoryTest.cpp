/*
 * Feeds a SampleHistory blocks of sound and silence and copies each channel back, expecting a
 * window of fixed length that ends with the newest sample.
 */
#include "engine/audio/SampleHistory.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace engine {
namespace {

class SampleHistoryTest : public ::testing::TestWithParam<std::size_t> {};

// Pushes numbered stereo frames (left n, right -n) in blocks of the given
// size; whatever the sizes, the history reads the latest 512, oldest first.
TEST_P(SampleHistoryTest, KeepsTheLatestSamplesInOrderWhateverTheBlockSizes) {
    const std::size_t block = GetParam();
    SampleHistory history;
    float next = 1.0f;
    for (int round = 0; round < 7; ++round) {
        std::vector<float> frames;
        for (std::size_t i = 0; i < block; ++i, next += 1.0f)
            frames.insert(frames.end(), {next, -next});
        history.PushBlock(frames.data(), block, 2, 1.0f);
    }
    const float newest = next - 1.0f;
    std::array<float, SampleHistory::kSize> left{};
    std::array<float, SampleHistory::kSize> right{};
    history.CopyChannel(0, left.data());
    history.CopyChannel(1, right.data());
    for (std::size_t i = 0; i < SampleHistory::kSize; ++i) {
        // The last element is the newest frame and each step back is one lower. With blocks of 1,
        // seven frames arrive: element 511 is 7, element 505 is 1, and earlier ones work out at
        // zero or less, which means never written and must read 0.
        const float expected = newest - static_cast<float>(SampleHistory::kSize - 1 - i);
        ASSERT_EQ(left[i], expected > 0.0f ? expected : 0.0f) << "sample " << i;
        ASSERT_EQ(right[i], expected > 0.0f ? -expected : 0.0f) << "sample " << i;
    }
}

// 1 and 7 never fill the 512 samples, 100 fills them over several pushes, and 800 exceeds them in
// a single one.
INSTANTIATE_TEST_SUITE_P(BlockSizes, SampleHistoryTest, ::testing::Values(1, 7, 100, 333, 512, 800),
                         [](const auto& info) {
                             return "blocks_of_" + std::to_string(info.param) + "_samples";
                         });

TEST(SampleHistoryMonoTest, AMonoBlockGoesToBothSidesAndSilenceFollowsIt) {
    SampleHistory history;
    const std::vector<float> mono(300, 0.5f);
    history.PushBlock(mono.data(), mono.size(), 1, 0.5f);
    history.PushSilence(100);
    std::array<float, SampleHistory::kSize> left{};
    std::array<float, SampleHistory::kSize> right{};
    history.CopyChannel(0, left.data());
    history.CopyChannel(1, right.data());
    // The last 100 elements are silence, so 411 holds the final mono sample, 0.5 x 0.5 = 0.25, and
    // 412 is silent. The 300 mono samples start at 112; element 111 was never written.
    EXPECT_EQ(left[SampleHistory::kSize - 101], 0.25f);
    EXPECT_EQ(right[SampleHistory::kSize - 101], 0.25f);
    EXPECT_EQ(left[SampleHistory::kSize - 100], 0.0f);
    EXPECT_EQ(left[SampleHistory::kSize - 401], 0.0f);
}

}  // namespace
}  // namespace engine
