#include "host/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioVoice.h"

namespace KAV::Host {
namespace {

using testing::ScopedEnv;
using testing::ScopedLog;

constexpr double kFrame = 1.0 / 60.0;

// A mixer with one stereo clip playing from output frame 0.
class MixerWithClip {
public:
    explicit MixerWithClip(std::vector<float> samples, bool loop = true)
        : clip_(engine::AudioClip::Create("test", 2, std::move(samples))) {
        voice_.SetClip(clip_.get());
        voice_.SetLoop(loop);
        voice_.SetSuspended(false, 0);
        voice_.Start(0, 0);
        mixer.AddVoice(&voice_);
    }
    ~MixerWithClip() { mixer.RemoveVoice(&voice_); }

    engine::AudioMixer mixer;

private:
    std::shared_ptr<engine::AudioClip> clip_;
    engine::AudioVoice voice_;
};

// What a float card receives when it asks for `frames` frames.
std::vector<float> PlayFloat(SdlAudioDevice& device, std::size_t frames) {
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
    options.leadSeconds = 0.06;  // 2880 frames
    options.cardBufferFrames = 1024;
    options.ringSeconds = 0.25;
    return options;
}

TEST(SdlAudioDeviceTest, APumpMixesTheLeadAheadOfTheCard) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    device->Pump(mixer, kFrame);
    EXPECT_EQ(device->FramesMixed(), 2880u);
    EXPECT_EQ(mixer.OutputFrame(), 2880u);
    EXPECT_EQ(device->FramesAhead(), 2880u);
}

TEST(SdlAudioDeviceTest, WhileTheCardPlaysNothingThePumpMixesNothingMore) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    for (int i = 0; i < 10; ++i)
        device->Pump(mixer, kFrame);
    EXPECT_EQ(mixer.OutputFrame(), 2880u);
}

TEST(SdlAudioDeviceTest, WhatTheCardTakesTheNextPumpMixesAgain) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    device->Pump(mixer, kFrame);
    PlayFloat(*device, 1024);
    EXPECT_EQ(device->FramesPlayed(), 1024u);
    EXPECT_EQ(device->FramesAhead(), 2880u - 1024u);
    device->Pump(mixer, kFrame);
    EXPECT_EQ(mixer.OutputFrame(), 2880u + 1024u);
    EXPECT_EQ(device->FramesAhead(), 2880u);
}

TEST(SdlAudioDeviceTest, ALongFrameMixesFurtherAheadButNeverPastTheRing) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    // A fifth of a second: that much sound and one card buffer more.
    device->Pump(mixer, 0.2);
    EXPECT_EQ(device->FramesAhead(), 9600u + 1024u);
    device->Pump(mixer, 30.0);
    EXPECT_EQ(device->FramesAhead(), device->RingCapacity());
    EXPECT_EQ(mixer.OutputFrame(), device->RingCapacity());
}

TEST(SdlAudioDeviceTest, ABrokenFrameTimeMixesOnlyTheLead) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    device->Pump(mixer, std::numeric_limits<double>::quiet_NaN());
    device->Pump(mixer, -5.0);
    device->Pump(mixer, std::numeric_limits<double>::infinity());
    EXPECT_EQ(mixer.OutputFrame(), 2880u);
}

TEST(SdlAudioDeviceTest, TheCardPlaysTheMixInTheOrderItWasMixed) {
    std::vector<float> samples;
    for (int i = 0; i < 4096; ++i) {
        samples.push_back(static_cast<float>(i) / 8192.0f);
        samples.push_back(-static_cast<float>(i) / 8192.0f);
    }
    MixerWithClip source(samples, false);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<float> first = PlayFloat(*device, 1000);
    device->Pump(source.mixer, kFrame);
    const std::vector<float> second = PlayFloat(*device, 1000);
    for (std::size_t i = 0; i < 1000; ++i) {
        ASSERT_FLOAT_EQ(first[i * 2], samples[i * 2]) << "frame " << i;
        ASSERT_FLOAT_EQ(second[i * 2], samples[(1000 + i) * 2]) << "frame " << 1000 + i;
        ASSERT_FLOAT_EQ(second[i * 2 + 1], samples[(1000 + i) * 2 + 1]);
    }
    EXPECT_EQ(device->FramesMissed(), 0u);
}

TEST(SdlAudioDeviceTest, WhenTheRingRunsDryTheCardPlaysSilenceAndTheMissIsCounted) {
    MixerWithClip source({0.5f, 0.5f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<float> out = PlayFloat(*device, 3000);
    EXPECT_FLOAT_EQ(out[2 * 2879], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 2880], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 2999 + 1], 0.0f);
    EXPECT_EQ(device->FramesMissed(), 120u);
    // The mix goes on from where it was: the clock counts what was mixed.
    EXPECT_EQ(source.mixer.OutputFrame(), 2880u);
}

TEST(SdlAudioDeviceTest, SamplesBeyondFullScaleAreClampedForAFloatCard) {
    MixerWithClip source({2.5f, -3.0f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<float> out = PlayFloat(*device, 16);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], -1.0f);
}

TEST(SdlAudioDeviceTest, ASixteenBitCardGetsClampedSamples) {
    MixerWithClip source({0.5f, -4.0f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_S16SYS);
    EXPECT_EQ(device->CardFormat(), AUDIO_S16SYS);
    device->Pump(source.mixer, kFrame);
    const std::vector<Sint16> out = PlayShort(*device, 2000);
    EXPECT_EQ(out[0], 16384);  // 0.5 * 32767, rounded
    EXPECT_EQ(out[1], -32767);
    EXPECT_EQ(out[2 * 1999], 16384);
    EXPECT_EQ(device->FramesPlayed(), 2000u);
}

TEST(SdlAudioDeviceTest, ABufferThatIsNotWholeFramesGetsSilenceAtTheEnd) {
    MixerWithClip source({0.25f, 0.25f}, true);
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    device->Pump(source.mixer, kFrame);
    std::vector<Uint8> bytes(8 * 3 + 5, 0xAB);
    device->FillCard(bytes.data(), static_cast<int>(bytes.size()));
    float first = 0.0f;
    std::memcpy(&first, bytes.data(), sizeof first);
    EXPECT_FLOAT_EQ(first, 0.25f);
    for (std::size_t i = 24; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0);
    EXPECT_EQ(device->FramesPlayed(), 3u);
}

TEST(SdlAudioDeviceTest, TheLatencyIsTheRingAndTheCardsBuffer) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    device->Pump(mixer, kFrame);
    EXPECT_NEAR(device->LatencySeconds(), (2880.0 + 1024.0) / 48000.0, 1e-9);
}

TEST(SdlAudioDeviceTest, WithoutItsCardTheDeviceMixesAtRealTimeIntoNothing) {
    auto device = SdlAudioDevice::Unattached(SmallOptions(), AUDIO_F32SYS);
    engine::AudioMixer mixer;
    device->Pump(mixer, kFrame);
    device->DropCard();
    EXPECT_TRUE(device->Silent());
    const std::uint64_t before = mixer.OutputFrame();
    for (int i = 0; i < 60; ++i)
        device->Pump(mixer, kFrame);
    // A second of real time is a second of sound, whatever the frames' split.
    EXPECT_NEAR(static_cast<double>(mixer.OutputFrame() - before), 48000.0, 1.0);
    device->Pump(mixer, std::numeric_limits<double>::quiet_NaN());
    EXPECT_NEAR(static_cast<double>(mixer.OutputFrame() - before), 48000.0, 1.0);
}

TEST(SdlAudioDeviceCardTest, TheDummySoundCardOpensAndTakesTheMix) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    ScopedLog log;
    auto device = SdlAudioDevice::Open();
    if (device == nullptr)
        GTEST_SKIP() << "this SDL has no dummy sound driver";
    EXPECT_TRUE(device->HasCard());
    EXPECT_TRUE(device->CardFormat() == AUDIO_F32SYS || device->CardFormat() == AUDIO_S16SYS);
    EXPECT_TRUE(log.Sink().Contains("audio: playing through \"dummy\" at 48000 Hz"));
    engine::AudioMixer mixer;
    device->Pump(mixer, kFrame);
    EXPECT_GE(mixer.OutputFrame(), 2880u);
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
