/*
 * Plays the sound card's part by calling FillCard on devices that have no card, so that the
 * samples, the mixer's clock and the counters can be checked exactly. Pump hands the device the
 * mixer on the game's side, and the callback then pulls the mix out of it, which advances the
 * clock. Once the card is dropped, Pump itself moves the mixer on by the time that passed. Two
 * last tests open a device through SDL, one with its dummy driver and one with a driver that does
 * not exist.
 */
#include "host/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/VoiceState.h"

namespace KAV::Host {
namespace {

using testing::ScopedEnv;
using testing::ScopedLog;

// The time one game frame takes at 60 a second, in seconds.
constexpr double kFrame = 1.0 / 60.0;

// A mixer with one stereo clip sounding from output frame 0.
class MixerWithClip {
public:
    // Samples alternate left and right, so {0.5f, 0.5f} is a single frame, and looping it gives a
    // constant level.
    explicit MixerWithClip(std::vector<float> samples, bool loop = true)
        : clip_(engine::AudioClip::Create("test", 2, std::move(samples))) {
        slot_ = *mixer.AddVoice();
        engine::VoiceState state;
        state.clip = clip_.get();
        state.gainLeft = state.gainRight = 1.0f;
        state.loop = loop;
        state.sounding = true;
        mixer.Submit(slot_, state);
    }
    // Silences the voice from the next block on (it fades out).
    void Silence() { mixer.Submit(slot_, engine::VoiceState{}); }

    engine::AudioMixer mixer;

private:
    // The voice state is given the plain pointer, so this member has to keep the clip alive while
    // the voice sounds.
    std::shared_ptr<engine::AudioClip> clip_;
    std::uint32_t slot_ = 0;
};

// What a float card receives when it asks for `frames` frames.
std::vector<float> PlayFloat(SdlAudioDevice& device, std::size_t frames) {
    // Filled with 7, a value no mix here produces, so that samples FillCard leaves untouched show
    // up. The size goes in bytes: 256 frames are 512 floats, or 2048 bytes.
    std::vector<float> out(frames * 2, 7.0f);
    device.FillCard(reinterpret_cast<Uint8*>(out.data()), static_cast<int>(out.size() * 4));
    return out;
}

std::vector<Sint16> PlayShort(SdlAudioDevice& device, std::size_t frames) {
    std::vector<Sint16> out(frames * 2, 7);
    device.FillCard(reinterpret_cast<Uint8*>(out.data()), static_cast<int>(out.size() * 2));
    return out;
}

SdlAudioDevice::Options SmallOptions() {
    SdlAudioDevice::Options options;
    options.cardBufferFrames = 256;
    return options;
}

TEST(SdlAudioDeviceTest, BeforeTheFirstPumpTheCardPlaysSilenceAndTheClockStands) {
    MixerWithClip source({0.5f, 0.5f});
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    // Without a Pump the device has no mixer to ask, yet it must overwrite the buffer with zeros.
    const std::vector<float> out = PlayFloat(*device, 256);
    for (float sample : out)
        ASSERT_EQ(sample, 0.0f);
    EXPECT_EQ(source.mixer.OutputFrame(), 0u);
}

TEST(SdlAudioDeviceTest, ThePumpMixesNothingItselfTheCardsCallbackDoes) {
    MixerWithClip source({0.5f, 0.5f});
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    for (int i = 0; i < 10; ++i)
        device->Pump(source.mixer, kFrame);
    EXPECT_EQ(source.mixer.OutputFrame(), 0u);
    PlayFloat(*device, 256);
    PlayFloat(*device, 300);
    // 256 + 300 = 556: the clock follows the frames asked for, even when a request differs from
    // the card's buffer size.
    EXPECT_EQ(source.mixer.OutputFrame(), 556u) << "the clock is the callback's sample count";
    EXPECT_EQ(device->GetStats().framesPlayed, 556u);
    EXPECT_EQ(device->GetStats().callbacks, 2u);
}

TEST(SdlAudioDeviceTest, TheCardPlaysTheMixInOrderBlockAfterBlock) {
    std::vector<float> samples;
    // A ramp gives each frame its own value, so a skipped or repeated frame shows. It stays under
    // 4096 / 8192 = 0.5, where the mix passes unchanged, and its 4096 frames outlast the 2000
    // played.
    for (int i = 0; i < 4096; ++i) {
        samples.push_back(static_cast<float>(i) / 8192.0f);
        samples.push_back(-static_cast<float>(i) / 8192.0f);
    }
    MixerWithClip source(samples, false);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<float> first = PlayFloat(*device, 1000);
    const std::vector<float> second = PlayFloat(*device, 1000);
    for (std::size_t i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(first[i * 2], samples[i * 2]) << "frame " << i;
        ASSERT_FLOAT_EQ(second[i * 2], samples[(1000 + i) * 2]) << "frame " << 1000 + i;
        ASSERT_FLOAT_EQ(second[i * 2 + 1], samples[(1000 + i) * 2 + 1]);
    }
}

TEST(SdlAudioDeviceTest, AVoiceChangedOnTheGameThreadChangesInTheNextCallbackWithoutAClick) {
    MixerWithClip source({0.5f, 0.5f});
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    EXPECT_FLOAT_EQ(PlayFloat(*device, 256)[0], 0.5f);
    // Sent straight to the mixer with no Pump after it; the next callback picks it up.
    source.Silence();
    const std::vector<float> out = PlayFloat(*device, 512);
    EXPECT_LT(out[2], 0.5f) << "fading from the first sample of the block";
    // 240 frames are 5 ms at 48000 Hz, and the level may not rise on the way. Frame 300, checked
    // below, lies past the end of the fade.
    for (std::size_t i = 1; i < 240; ++i)
        ASSERT_LE(out[i * 2], out[(i - 1) * 2]) << "frame " << i;
    EXPECT_EQ(out[2 * 300], 0.0f) << "silent 5 ms later";
}

TEST(SdlAudioDeviceTest, PeaksAreBentBelowFullScaleForAFloatCard) {
    // Both levels are far over full scale, so the result must come close to 1 and -1 without
    // passing them.
    MixerWithClip source({2.5f, -3.0f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<float> out = PlayFloat(*device, 16);
    EXPECT_LE(out[0], 1.0f);
    EXPECT_GT(out[0], 0.99f);
    EXPECT_GE(out[1], -1.0f);
    EXPECT_LT(out[1], -0.99f);
}

TEST(SdlAudioDeviceTest, ASixteenBitCardGetsClampedSamples) {
    MixerWithClip source({0.5f, -4.0f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_S16SYS);
    EXPECT_EQ(device->CardFormat(), AUDIO_S16SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<Sint16> out = PlayShort(*device, 2000);
    // 0.5 * 32767 is 16383.5, which rounds up. The lower limit is -32767, so both signs share one
    // scale.
    EXPECT_EQ(out[0], 16384);  // 0.5 * 32767, rounded
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2 * 1999], 16384);
    EXPECT_EQ(source.mixer.OutputFrame(), 2000u);
}

TEST(SdlAudioDeviceTest, ABufferThatIsNotWholeFramesGetsSilenceAtTheEnd) {
    MixerWithClip source({0.25f, 0.25f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    // Three whole frames of 8 bytes and 5 bytes over, 29 in all. Bytes 24 to 28 must be zeroed,
    // and the clock counts only the 3 frames.
    std::vector<Uint8> bytes(8 * 3 + 5, 0xAB);
    device->FillCard(bytes.data(), static_cast<int>(bytes.size()));
    float first = 0.0f;
    // Copied out, as the byte buffer holds no float objects to read directly.
    std::memcpy(&first, bytes.data(), sizeof first);
    EXPECT_FLOAT_EQ(first, 0.25f);
    for (std::size_t i = 24; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(source.mixer.OutputFrame(), 3u);
}

TEST(SdlAudioDeviceTest, TheReportedLatencyIsTheCardsBuffer) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    EXPECT_NEAR(device->ReportedLatency(), 256.0 / 48000.0, 1e-12);
}

// The card's times are the test's: how busy the machine is (a loaded CI
// runner stalls a thread for tens of milliseconds) must not make a callback
// on time look late.
std::atomic<std::uint64_t> gCardNs{1'000'000};
// A plain function, because its address is handed over as the device's clock; the time it reads
// therefore lives in a global.
std::uint64_t CardNs() {
    return gCardNs.load();
}

TEST(SdlAudioDeviceTest, ACallbackThatComesTwoBuffersLateIsCounted) {
    MixerWithClip source({0.25f, 0.25f}, true);
    SdlAudioDevice::Options options = SmallOptions();
    options.clockNs = &CardNs;
    auto device = SdlAudioDevice::Unattached(options, AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    // 256 * 10^9 / 48000 = 5333333 ns, rounded down.
    constexpr std::uint64_t kBufferNs = 256'000'000'000ull / 48000;  // 5.3 ms
    PlayFloat(*device, 256);
    gCardNs += kBufferNs;
    PlayFloat(*device, 256);
    gCardNs += 2 * kBufferNs;  // two buffers on: still on time
    PlayFloat(*device, 256);
    EXPECT_EQ(device->GetStats().late, 0u);
    // Far more than two 5.3 ms buffers between two callbacks.
    gCardNs += 30'000'000;
    PlayFloat(*device, 256);
    const SdlAudioDevice::Stats stats = device->GetStats();
    EXPECT_EQ(stats.late, 1u);
    EXPECT_DOUBLE_EQ(stats.longestGapSeconds, 0.03);
    EXPECT_EQ(stats.callbacks, 4u);
    // The test's clock stands still during each FillCard call, so on it no callback takes any
    // time.
    EXPECT_EQ(stats.overBudget, 0u);
}

TEST(SdlAudioDeviceTest, WithoutItsCardTheDeviceMixesAtRealTimeIntoNothing) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    // The device must know its mixer before the card goes.
    device->Pump(mixer, kFrame);
    device->DropCard();
    EXPECT_TRUE(device->Silent());
    const std::uint64_t before = mixer.OutputFrame();
    // 60 pumps of 1/60 s are 800 frames each, 48000 together; the tolerance of 1 leaves room for
    // rounding.
    for (int i = 0; i < 60; ++i)
        device->Pump(mixer, kFrame);
    // A second of real time is a second of sound, whatever the frames' split.
    EXPECT_NEAR(static_cast<double>(mixer.OutputFrame() - before), 48000.0, 1.0);
    // A time that is not a number must add nothing: converting NaN to an integer is undefined in
    // C++.
    device->Pump(mixer, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(static_cast<double>(mixer.OutputFrame() - before), 48000.0, 1.0);
}

TEST(SdlAudioDeviceCardTest, TheDummySoundCardsCallbackMixesWhileTheGameThreadSendsVoices) {
    // Set before Open, since SDL reads the variable when it starts its audio.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ScopedLog log;
    auto device = SdlAudioDevice::Open();
    if (device == nullptr)
        KAV_MISSING_DEPENDENCY() << "this SDL has no dummy sound driver";
    EXPECT_TRUE(device->HasCard());
    EXPECT_TRUE(device->CardFormat() == AUDIO_F32SYS || device->CardFormat() == AUDIO_S16SYS);
    EXPECT_EQ(device->CardBufferFrames(), 256);
    EXPECT_TRUE(log.Sink().Contains("audio: playing through \"dummy\" at 48000 Hz"));
    MixerWithClip source({0.5f, 0.5f});
    device->Pump(source.mixer, kFrame);
    // The callback runs on SDL's thread; this one keeps changing the voice.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int sent = 0;
    // Waits for 4800 frames, a tenth of a second of sound, and gives up after 5 seconds so that a
    // stuck callback fails the test instead of hanging it.
    while (source.mixer.OutputFrame() < 48000 / 10 && std::chrono::steady_clock::now() < until) {
        if (++sent % 2 == 0)
            source.Silence();
        device->Pump(source.mixer, kFrame);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(source.mixer.OutputFrame(), 48000u / 10);
    EXPECT_GT(device->GetStats().callbacks, 0u);
    // The device was declared before `source` and would outlive it, leaving the callback to use a
    // destroyed mixer; hence the reset by hand.
    device.reset();  // closing waits for the callback thread
}

TEST(SdlAudioDeviceCardTest, WithoutASoundCardOpenGivesNothingAndSaysTheGameRunsSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    ScopedLog log;
    EXPECT_EQ(SdlAudioDevice::Open(), nullptr);
    EXPECT_TRUE(log.Sink().Contains("the game runs silent"));
}

}  // namespace
}  // namespace KAV::Host
