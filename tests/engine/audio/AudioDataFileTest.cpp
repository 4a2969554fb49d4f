/*
 * Loads scenes from JSON text and checks that the audio sources in them take their clip, loop,
 * volume and play-on-enable settings, and that events bound in the file reach their operations.
 * The fixture writes a short constant sound as a resource before any scene is loaded, so the level
 * of the last mixed sample tells which sources sound and how loud. A small component with two
 * events stands in the scene as the caller; invoking them pauses, plays, stops and turns down the
 * other objects' sources.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"
#include "tests/support/DataFileFolder.h"

namespace engine::audiotest {
namespace {

// Fires a file's calls when the test says, to reach the source's operations
// the way editor-bound events do.
class AudioCalls : public Component {
public:
    BoundEvent first;
    BoundEvent second;
};

}  // namespace

// Gives the component and its events the names the scene text uses; the Director object in kRoom
// depends on them.
KAV_REGISTER(AudioCalls, "AudioCalls",
             .Field("first", &AudioCalls::first).Field("second", &AudioCalls::second));

namespace {

class AudioDataFileTest : public AudioTest {
protected:
    AudioDataFileTest() {
        AudioClip::RegisterAssetType();
        // A quarter of a second of a constant 0.25, mono.
        files_.WriteResource(
            "Audio/Hum.wav",
            PlainWav(1, 1, 48000, 16, Pcm16Body(std::vector<std::int16_t>(12000, 8192))));
    }

    // Null both for a missing object and for an object without a source, so tests check the result
    // before using it.
    AudioSource* Source(const std::string& path) {
        SceneObject* object = engine_->FindPath(path);
        return object ? object->GetComponent<AudioSource>() : nullptr;
    }
    // The last sample mixed.
    float Latest() { return OutputAt(Now() - 1); }

    // Built from the base fixture's engine and ready before the constructor body writes the sound
    // into it.
    DataFileFolder files_{engine_.GetEngine()};
};

// The music plays on its own as the scene starts, looping at half volume;
// the effect waits, its volume over the top kept at full.
const char* const kRoom = R"({
  "objects": [
    {"name": "Music", "components": [{"type": "AudioSource", "fields": {
      "clip": "Audio/Hum", "loop": true, "volume": 0.5, "playOnEnable": true}}]},
    {"name": "Effect", "components": [{"type": "AudioSource", "fields": {
      "clip": "Audio/Hum", "volume": 3}}]},
    {"name": "Later", "active": false, "components": [{"type": "AudioSource", "fields": {
      "clip": "Audio/Hum", "playOnEnable": true}}]},
    {"name": "Director", "components": [{"type": "AudioCalls", "fields": {
      "first": [
        {"target": "Music", "component": "AudioSource", "operation": "Pause"},
        {"target": "Effect", "component": "AudioSource", "operation": "Play"}
      ],
      "second": [
        {"target": "Effect", "component": "AudioSource", "operation": "Stop"},
        {"target": "Music", "component": "AudioSource", "operation": "UnPause"},
        {"target": "Music", "component": "AudioSource", "operation": "SetVolume", "argument": 0.25}
      ]}}]}
  ]
})";

TEST_F(AudioDataFileTest, SourcesAuthoredInASceneFilePlayTheirClipsAndAnswerBoundCalls) {
    ASSERT_TRUE(DataFileFolder::RegistrationsAreClean());
    ASSERT_TRUE(files_.LoadSceneText(kRoom));
    AudioSource* music = Source("Music");
    AudioSource* effect = Source("Effect");
    ASSERT_NE(music, nullptr);
    ASSERT_NE(effect, nullptr);

    const auto hum = Resources::Load<AudioClip>("Audio/Hum");
    ASSERT_NE(hum, nullptr);
    EXPECT_EQ(music->Clip(), hum);
    EXPECT_TRUE(music->Loop());
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    EXPECT_TRUE(music->PlayOnEnable());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(effect->Clip(), hum);
    EXPECT_FALSE(effect->Loop());
    EXPECT_FLOAT_EQ(effect->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(effect->volume, 1.0f) << "the field tells the volume the source took";
    EXPECT_FALSE(effect->IsPlaying());

    engine_.Step(20);  // a third of a second: the quarter-second clip loops
    EXPECT_TRUE(music->IsPlaying());
    // Only the music sounds: 0.25 at half volume. Had the clip ended instead of looping, this
    // would be silence.
    EXPECT_EQ(Latest(), 0.125f);

    auto* director = engine_->FindPath("Director")->GetComponent<AudioCalls>();
    director->first.Invoke();
    EXPECT_TRUE(music->IsPaused());
    EXPECT_TRUE(effect->IsPlaying());
    // Three steps are a twentieth of a second: long enough for the paused music to fade out, and
    // short enough that the quarter-second effect is still sounding. What is left is the effect
    // alone, 0.25 at full volume.
    engine_.Step(3);
    EXPECT_EQ(Latest(), 0.25f);

    director->second.Invoke();
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FLOAT_EQ(music->volume, 0.25f);
    engine_.Step(3);
    // The effect is stopped and the music resumed at its new volume: 0.25 * 0.25.
    EXPECT_EQ(Latest(), 0.0625f);

    // A source on an object that starts inactive takes its settings when the
    // object first becomes active, and plays then.
    SceneObject* later = engine_->FindPath("Later");
    AudioSource* waiting = Source("Later");
    ASSERT_NE(waiting, nullptr);
    EXPECT_FALSE(waiting->IsPlaying());
    // The checks after this run without a step, so activating the object must itself apply the
    // settings and start the sound.
    later->SetActive(true);
    EXPECT_EQ(waiting->Clip(), hum);
    EXPECT_TRUE(waiting->IsPlaying());
}

TEST_F(AudioDataFileTest, ACopyOfAnAuthoredSourceTakesItsSettings) {
    ASSERT_TRUE(files_.LoadSceneText(kRoom));
    // The copy is made from a source that is already playing, and no step follows: settings and
    // playback are in place when Instantiate returns.
    SceneObject* copy = engine_->Instantiate(*engine_->FindPath("Music"));
    ASSERT_NE(copy, nullptr);
    auto* source = copy->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Clip(), Resources::Load<AudioClip>("Audio/Hum"));
    EXPECT_TRUE(source->Loop());
    EXPECT_FLOAT_EQ(source->Volume(), 0.5f);
    EXPECT_TRUE(source->IsPlaying()) << "it plays on enable, like the original";
}

TEST_F(AudioDataFileTest, AClipPathWithNoClipBehindItRefusesTheScene) {
    EXPECT_FALSE(files_.LoadSceneText(R"({"objects": [{"name": "Music",
      "components": [{"type": "AudioSource", "fields": {"clip": "Audio/Hmm"}}]}]})"));
    // The bad path costs the whole scene: not even the object that holds the source is left. The
    // log names the place in the file, down to the field.
    EXPECT_EQ(engine_->FindPath("Music"), nullptr);
    EXPECT_TRUE(engine_.Log().Contains("/objects/0/components/0/fields/clip"));
}

}  // namespace
}  // namespace engine::audiotest
