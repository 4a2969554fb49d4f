#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFormat.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIRect.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/BeatManager.h"
#include "music_stage/Character.h"
#include "music_stage/DragHandler.h"
#include "music_stage/MusicGameManager.h"
#include "music_stage/MusicObjectDataSO.h"
#include "music_stage/UITrigger.h"

namespace KAV::stagetest {

// Test material made in code, so no test depends on the authored stage.
namespace make {

inline std::shared_ptr<engine::Sprite> Sprite(const std::string& name) {
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = name;
    return sprite;
}

// A mono loop of `seconds`: silence, or a sine at `hertz` with `amplitude`.
// 18750 Hz is the centre of spectrum bin 200, well inside the treble band.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, double seconds = 2.0,
                                               double hertz = 0.0, float amplitude = 0.0f) {
    const auto frames = static_cast<std::size_t>(seconds * engine::AudioFormat::kSampleRate);
    std::vector<float> samples(frames, 0.0f);
    if (hertz > 0.0)
        for (std::size_t i = 0; i < frames; ++i)
            samples[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz *
                                                                 static_cast<double>(i) /
                                                                 engine::AudioFormat::kSampleRate));
    return engine::AudioClip::Create(name, 1, std::move(samples));
}

inline std::shared_ptr<engine::AudioClip> TrebleClip(const std::string& name) {
    return Clip(name, 2.0, 18750.0, 0.5f);
}

// A looping dance: one second of a small bounce. Looping, so an animator's
// state time only ever goes back when a dance starts anew.
inline std::shared_ptr<engine::AnimationClip> Dance(const std::string& name) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->loop = true;
    clip->length = 1.0f;
    clip->scale = {{0.0f, glm::vec3(1.0f)}, {0.5f, glm::vec3(1.1f)}, {1.0f, glm::vec3(1.0f)}};
    return clip;
}

// A controller with a resting state first and a state per dance.
inline std::shared_ptr<engine::AnimatorController> Controller(
    const std::string& name, const std::vector<std::shared_ptr<engine::AnimationClip>>& dances) {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = name;
    controller->states.push_back({name + "Rest", Dance(name + "Rest"), 1.0f});
    for (const auto& dance : dances)
        controller->states.push_back({dance->name, dance, 1.0f});
    return controller;
}

inline MusicObjectData Entry(const std::string& id,
                             std::vector<std::shared_ptr<engine::AudioClip>> clips,
                             std::vector<std::shared_ptr<engine::AnimationClip>> dances,
                             float threshold, float duration) {
    MusicObjectData data;
    data.id = id;
    data.sprite_normal = Sprite("look" + id);
    data.icon_normal = Sprite("icon" + id);
    data.icon_selected = Sprite("iconSelected" + id);
    data.audioClips = std::move(clips);
    data.threshold = threshold;
    data.duration = duration;
    data.animationClips = dances;
    data.animatorController = Controller("controller" + id, dances);
    return data;
}

}  // namespace make

// The fixture version. Ids and what they are for:
//   "0"  empty look, idle controller with the dance "Hop"
//   "20" the dark-mode box: icon sprites only
//   "1"  a bright loop (treble well above 0.001), two dances, interval 1 s
//   "2"  threshold -1: a silent loop and the dance "Spin"
//   "3"  two loops "3a" and "3b", threshold 10 (never reached)
//   "4"  a silent loop with threshold 0: the level equals the threshold
//   "5"  no clips, one dance, threshold -1
//   "6"  the loop "6", no dances
//   "a1" lower case, for the case-sensitivity of lookups
struct FixtureVersion {
    std::shared_ptr<MusicObjectDataSO> so = std::make_shared<MusicObjectDataSO>();

    FixtureVersion() {
        so->sprite_selected = make::Sprite("selected");
        so->uiSprites = {{"Background", make::Sprite("bgSkin")},
                         {"PauseBtn", make::Sprite("pauseSkin")}};
        MusicObjectData empty = make::Entry("0", {}, {make::Dance("Hop")}, 0.0f, 1.0f);
        empty.icon_normal = nullptr;
        empty.icon_selected = nullptr;
        MusicObjectData dark;
        dark.id = "20";
        dark.icon_normal = make::Sprite("icon20");
        dark.icon_selected = make::Sprite("iconSelected20");
        so->musicObjectDataList = {
            empty,
            dark,
            make::Entry("1", {make::TrebleClip("1")}, {make::Dance("Jump"), make::Dance("Wave")},
                        0.001f, 1.0f),
            make::Entry("2", {make::Clip("2")}, {make::Dance("Spin")}, -1.0f, 1.0f),
            make::Entry("3", {make::Clip("3a"), make::Clip("3b")}, {make::Dance("Sway")}, 10.0f,
                        1.0f),
            make::Entry("4", {make::Clip("4")}, {make::Dance("Nod")}, 0.0f, 0.5f),
            make::Entry("5", {}, {make::Dance("Twirl")}, -1.0f, 1.0f),
            make::Entry("6", {make::Clip("6")}, {}, 0.5f, 1.0f),
            make::Entry("a1", {make::Clip("a1")}, {make::Dance("Low")}, 0.5f, 1.0f),
        };
    }

    const MusicObjectData& operator[](const std::string& id) const {
        return *so->GetMusicObjectData(id);
    }
};

// A small stage on the test harness, with sound on a headless device. Add
// what a test needs between construction and Open(): it is all built
// together, as a scene file would be, so the conductor finds every
// performer and icon at its creation.
class StageTest : public ::testing::Test {
protected:
    engine::TestEngine t;
    engine::AudioSystem& audio = t.GetEngine().AddModule<engine::AudioSystem>();
    FixtureVersion version;
    MusicGameManager* conductor = nullptr;

    StageTest() {
        t->BeginConstruction();
        building_ = true;
    }
    ~StageTest() override {
        if (building_)
            t->EndConstruction();
    }

    // The conductor with the fixture version (and any further ones).
    MusicGameManager* AddConductor(std::vector<std::shared_ptr<MusicObjectDataSO>> more = {},
                                   const std::string& name = "MusicGameManager") {
        std::vector<std::shared_ptr<MusicObjectDataSO>> versions{version.so};
        for (auto& v : more)
            versions.push_back(v);
        MusicGameManager* made = t.Create(name)->AddComponentWith<MusicGameManager>(
            [&](MusicGameManager& m) { m.MusicObjectDatas = versions; });
        if (!conductor)
            conductor = made;
        return made;
    }

    // A performer as the stage authors one: animator, look, voice, and a
    // tip menu as its first child.
    Character* AddPerformer(const std::string& name, const std::string& id = "0",
                            glm::vec3 position = glm::vec3(0.0f)) {
        engine::SceneObject* o = t.Create(name);
        o->SetTag("Performer");
        o->SetLocalPosition(position);
        t.Create("TipMenu", o);
        o->AddComponent<engine::Animator>();
        o->AddComponent<engine::SpriteDisplay>();
        o->AddComponent<engine::AudioSource>();
        return o->AddComponentWith<Character>([&](Character& c) { c.id = id; });
    }

    // A music-box icon on a canvas of its own.
    DragHandler* AddIcon(const std::string& name, const std::string& id) {
        if (!canvas_) {
            canvas_ = t.Create("Canvas");
            canvas_->AddComponent<engine::Canvas>();
        }
        engine::SceneObject* o = t.Create(name, canvas_);
        o->AddComponent<engine::UIRect>();
        o->AddComponent<engine::Image>();
        return o->AddComponentWith<DragHandler>([&](DragHandler& d) {
            d.id = id;
            d.isLock = false;
            d.targetTagName = "Performer";
        });
    }

    BeatManager* AddBeatClock(float bpm = 30.0f) {
        return t.Create("BeatManager")->AddComponentWith<BeatManager>([&](BeatManager& b) {
            b.bpm = bpm;
        });
    }

    // A recorder without its interface, already recording, so that tests
    // can read what performers report.
    AudioRecordManager* AddListeningRecorder() {
        recorder_ = t.Create("AudioRecordManager")->AddComponent<AudioRecordManager>();
        return recorder_;
    }

    // Builds what was added: every creation hook runs, no frame yet.
    void Build() {
        if (!building_)
            return;
        building_ = false;
        t->EndConstruction();
    }

    // Builds what was added, runs the first frame and waits until the
    // performers have initialised (0.2 s after their start).
    void Open() {
        Build();
        t.StepFor(0.25);
        if (recorder_) {
            recorder_->isRecording = true;
            recorder_->recordStartTime = static_cast<float>(t->Clock().gameTime);
            recorder_->audioEvents.clear();
        }
    }

    // Everything the listening recorder has heard, as "characterId/musicBoxId/kind".
    std::vector<std::string> Reports() const {
        std::vector<std::string> out;
        if (!recorder_)
            return out;
        for (const auto& e : recorder_->audioEvents)
            out.push_back(e.characterId + "/" + e.musicBoxId + "/" +
                          std::string(AudioRecordManager::EventTypeName(e.eventType)));
        return out;
    }

    void Wait(double seconds) { t.StepFor(seconds); }
    double Now() { return t->Clock().gameTime; }

    static bool Audible(const Character* c) { return c->audioSource->Enabled(); }
    static bool Singing(const Character* c) { return c->audioSource->IsPlaying(); }
    static const engine::AudioClip* Voice(const Character* c) {
        return c->audioSource->Clip().get();
    }
    static const std::string& Dance(const Character* c) { return c->animator->CurrentState(); }

    // Steps `frames` frames and counts the dances started meanwhile: a dance
    // starts its state anew, so the animator's state time goes back.
    int CountDances(Character* c, int frames) {
        int dances = 0;
        double before = c->animator->StateTime();
        std::string state = Dance(c);
        for (int i = 0; i < frames; ++i) {
            t.Step();
            const double now = c->animator->StateTime();
            const bool enabled = c->animator->Enabled() && c->animator->controller;
            const bool resting = Dance(c).ends_with("Rest");
            if (enabled && !resting && (now <= before || Dance(c) != state))
                ++dances;
            before = now;
            state = Dance(c);
        }
        return dances;
    }

private:
    bool building_ = false;
    engine::SceneObject* canvas_ = nullptr;
    AudioRecordManager* recorder_ = nullptr;
};

}  // namespace KAV::stagetest
