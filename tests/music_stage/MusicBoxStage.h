/*
 * Builds a small scene inside a test engine and plays a user's finger on it. The constructor opens
 * a construction block and lays down the camera, canvas, background and conductor. The Add calls
 * put performers, icons and a recorder into that same block, and Open() closes it and steps past
 * the start-up. From then on a test speaks in screen points: ScreenOf() turns an object into one,
 * and the finger helpers feed it as touch 0 and step a frame so that the engine reacts. The
 * `building_` flag records whether the block is still open, so Open() or the destructor closes it,
 * but not both.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"
#include "music_stage/AudioRecordManager.h"
#include "music_stage/Character.h"
#include "music_stage/DragHandler.h"
#include "music_stage/MusicGameManager.h"
#include "music_stage/MusicObjectDataSO.h"

namespace KAV::boxtest {

// A small music stage for the icon and recorder tests: a 1920 x 1080 screen,
// an orthographic main camera that shows world (0, 0) at the screen's centre
// at 100 pixels per unit, a canvas of scale 1, a conductor with one version
// ("0" empty, "1" with two clips, "2" with one, "20" the dark-mode box),
// and helpers to add performers, icons and a recorder before the stage opens.
//
// Everything added before Open() is built together, as a scene file would
// be, so the conductor and the recorder find every performer and icon.
class MusicBoxStage {
public:
    // Default tag of performers and default target of icons alike, so a plain AddIcon() aims at a
    // plain AddPerformer(). Pass another tag to one of them to test a mismatch.
    static constexpr const char* kTag = "Performer";
    // Half of the 1920 x 1080 set in the constructor, and so the screen point of world (0, 0).
    static constexpr glm::vec2 kCentre{960.0f, 540.0f};
    // Has to agree with the camera's orthographicSize: 2 x 5.4 units x 100 pixels gives the 1080
    // pixels of screen height. Change one and the other must follow.
    static constexpr float kPixelsPerUnit = 100.0f;

    // Stays the first member: members are initialised in declaration order, and the module
    // references below call t.GetEngine() while they are set up.
    engine::TestEngine t;  // seeded: see the constructor
    engine::InputSystem& input = t.GetEngine().AddModule<engine::InputSystem>();
    engine::PointerSystem& pointers = t.GetEngine().AddModule<engine::PointerSystem>();
    engine::AudioSystem& audio = t.GetEngine().AddModule<engine::AudioSystem>();

    // Filled by FillVersion() and then handed to the conductor's list.
    std::shared_ptr<MusicObjectDataSO> version = std::make_shared<MusicObjectDataSO>();
    std::shared_ptr<engine::Sprite> darkBg = MakeSprite("dark");
    engine::SceneObject* canvas = nullptr;
    engine::Image* background = nullptr;
    engine::Camera* camera = nullptr;
    MusicGameManager* conductor = nullptr;

    // The order of the steps counts: the version is filled before the conductor receives it, and
    // the canvas and background exist before anything points at them. On return the construction
    // block is still open, ready for the Add calls.
    explicit MusicBoxStage(std::uint32_t seed = 12345) : t(Options(seed)) {
        engine::Screen::SetSize(1920, 1080);
        FillVersion();
        t->BeginConstruction();
        building_ = true;
        engine::SceneObject* eye = t.Create("Main Camera");
        eye->SetTag("MainCamera");
        // With x and y at 0 the world origin falls on the screen's centre; the camera stands back
        // along z from performers placed at z = 0.
        eye->SetLocalPosition({0.0f, 0.0f, -10.0f});
        camera = eye->AddComponentWith<engine::Camera>([](engine::Camera& c) {
            c.orthographic = true;
            c.orthographicSize = 5.4f;  // 1080 px / 2 / 100 px per unit
        });
        canvas = t.Create("Canvas");
        canvas->AddComponent<engine::Canvas>();
        engine::SceneObject* bg = t.Create("Background", canvas);
        bg->AddComponent<engine::UIRect>();
        // Its sprite is named "light", so a test can tell it from the "dark" one given to the
        // conductor.
        background = bg->AddComponentWith<engine::Image>(
            [&](engine::Image& image) { image.sprite = MakeSprite("light"); });
        engine::SceneObject* stage = t.Create("MusicGameManager");
        conductor = stage->AddComponentWith<MusicGameManager>([&](MusicGameManager& m) {
            m.MusicObjectDatas = {version};
            m.background = background;
            m.darkBg = darkBg;
        });
    }
    // Closes the construction block for a test that ends without Open(), for instance one that
    // only inspects what was added.
    ~MusicBoxStage() {
        if (building_)
            t->EndConstruction();
    }

    // A copy's module references would still point into the first stage's engine, so copying is
    // ruled out.
    MusicBoxStage(const MusicBoxStage&) = delete;
    MusicBoxStage& operator=(const MusicBoxStage&) = delete;

    // Static because it runs in the constructor's initialiser list, before any member exists.
    static engine::TestEngine::Options Options(std::uint32_t seed) {
        engine::TestEngine::Options options;
        options.seed = seed;
        return options;
    }

    // Makes a fresh object on each call, with just a name. Two sprites of the same name are still
    // different pointers, so compare against the one held by the version or the stage rather than
    // a newly made one.
    static std::shared_ptr<engine::Sprite> MakeSprite(const std::string& name) {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = name;
        return sprite;
    }

    // The id must be one that FillVersion() adds, "0" to "4" or "20", since the result of the
    // lookup is dereferenced straight away.
    const MusicObjectData& Entry(const std::string& id) const {
        return *version->GetMusicObjectData(id);
    }

    // A performer at a world position, with a voice and a tip menu.
    Character* AddPerformer(const std::string& name, glm::vec3 world, const std::string& id = "0",
                            const std::string& tag = kTag) {
        // The tip menu child and the audio source are added before the Character, so both are in
        // place when it is. The default id "0" is the entry without clips, which makes a performer
        // that starts out silent.
        engine::SceneObject* o = t.Create(name);
        o->SetTag(tag);
        o->SetLocalPosition(world);
        t.Create("TipMenu", o);
        o->AddComponent<engine::AudioSource>();
        return o->AddComponentWith<Character>([&](Character& c) { c.id = id; });
    }

    // An icon on the canvas with its pivot (its centre) at a screen point,
    // 100 x 100 pixels, with a lock marker as its first child.
    DragHandler* AddIcon(const std::string& name, const std::string& id, glm::vec2 screen,
                         bool locked = false, const std::string& targetTag = kTag) {
        engine::SceneObject* o = t.Create(name, canvas);
        o->AddComponentWith<engine::UIRect>([&](engine::UIRect& r) {
            // With both anchors on the parent's (0, 0) corner and a canvas scale of 1,
            // anchoredPosition is the screen point itself, and sizeDelta is the full size. An icon
            // at (300, 200) thus covers 250 to 350 across and 150 to 250 up.
            r.anchorMin = r.anchorMax = glm::vec2(0.0f);
            r.pivot = glm::vec2(0.5f);
            r.anchoredPosition = screen;
            r.sizeDelta = glm::vec2(100.0f);
        });
        o->AddComponent<engine::Image>();
        engine::SceneObject* lock = t.Create("Lock", o);
        // The marker starts hidden even when `locked` is true; the lock state itself is passed
        // through isLock below.
        lock->SetActive(false);
        return o->AddComponentWith<DragHandler>([&](DragHandler& d) {
            d.id = id;
            d.isLock = locked;
            d.targetTagName = targetTag;
        });
    }

    // The recorder with its panels, texts and six buttons.
    struct RecorderParts {
        // Plain pointers to what AddRecorder() created, null until then. The struct deletes none
        // of them.
        AudioRecordManager* recorder = nullptr;
        engine::SceneObject* recordPanel = nullptr;
        engine::SceneObject* countdownPanel = nullptr;
        engine::SceneObject* resultPanel = nullptr;
        engine::SceneObject* replayPanel = nullptr;
        engine::SceneObject* timerObject = nullptr;
        engine::Text* countdownText = nullptr;
        engine::Text* timerText = nullptr;
        engine::Button* startRecordBtn = nullptr;
        engine::Button* stopRecordBtn = nullptr;
        engine::Button* stopReplayBtn = nullptr;
        engine::Button* returnBtn = nullptr;
        engine::Button* restartBtn = nullptr;
        engine::Button* replayBtn = nullptr;
    };

    // Creates the panels and their contents first and the recorder last, so each reference the
    // recorder takes already exists. Call it before Open(), like the other Add calls.
    RecorderParts AddRecorder(const std::string& name = "AudioRecordManager") {
        RecorderParts p;
        p.recordPanel = Panel("RecordPanel");
        p.startRecordBtn = MakeButton("StartRecord", p.recordPanel);
        // Sits on the canvas and not in a panel, so hiding the record panel does not hide it.
        // StopReplay is placed the same way.
        p.stopRecordBtn = MakeButton("StopRecord", canvas);
        p.countdownPanel = Panel("CountdownPanel");
        p.countdownText = MakeText("CountdownText", p.countdownPanel);
        p.timerObject = Panel("Timer");
        p.timerText = MakeText("TimerText", p.timerObject);
        p.resultPanel = Panel("ResultPanel");
        p.returnBtn = MakeButton("Return", p.resultPanel);
        p.restartBtn = MakeButton("Restart", p.resultPanel);
        p.replayBtn = MakeButton("Replay", p.resultPanel);
        p.replayPanel = Panel("ReplayPanel");
        p.stopReplayBtn = MakeButton("StopReplay", canvas);
        engine::SceneObject* o = t.Create(name);
        p.recorder = o->AddComponentWith<AudioRecordManager>([&](AudioRecordManager& r) {
            r.recordPanel = p.recordPanel;
            r.countdownPanel = p.countdownPanel;
            r.resultPanel = p.resultPanel;
            r.replayPanel = p.replayPanel;
            r.countdownText = p.countdownText;
            r.timerText = p.timerText;
            r.timerObject = p.timerObject;
            r.startRecordBtn = p.startRecordBtn;
            r.stopRecordBtn = p.stopRecordBtn;
            r.stopReplayBtn = p.stopReplayBtn;
            r.returnBtn = p.returnBtn;
            r.restartBtn = p.restartBtn;
            r.replayBtn = p.replayBtn;
        });
        return p;
    }

    // Builds what was added, runs the first frame and waits until the
    // performers have taken the version (0.2 s after their start).
    void Open() {
        // A second call does nothing, so the block is closed once.
        if (!building_)
            return;
        // Cleared before EndConstruction(), so the destructor will not end the block again even if
        // that call throws.
        building_ = false;
        t->EndConstruction();
        // The 0.2 s the performers need, plus 0.05 s of slack.
        t.StepFor(0.25);
    }

    // Seconds of game time, in whole frames.
    void Wait(double seconds) { t.StepFor(seconds); }

    // Goes through the camera and drops the depth. A performer at world (2, 0, 0) gives 960 + 2 x
    // 100, so (1160, 540).
    glm::vec2 ScreenOf(const Character* performer) const {
        const glm::vec3 s = camera->WorldToScreen(performer->Object().Position());
        return {s.x, s.y};
    }
    // Needs no camera, since an icon already lives in screen space on the canvas.
    static glm::vec2 ScreenOf(const DragHandler* icon) {
        return icon->rectTransform->ScreenPosition();
    }

    // The finger, one frame per call.
    void Down(glm::vec2 at) {
        // The touch is only stored here; the step that follows lets the engine see it. Without the
        // step, a later call would overwrite the position unseen.
        engine::Input::Feed().SetTouch(0, at);
        t.Step();
    }
    // The same feed as Down(): a touch already held that turns up elsewhere is a move. Without an
    // earlier Down() it would be a new press.
    void MoveTo(glm::vec2 at) { Down(at); }
    void Up() {
        engine::Input::Feed().ReleaseTouch(0);
        t.Step();
    }
    // Presses on the icon and moves it so that its centre lies at `to`; the
    // finger stays down.
    void DragTo(const DragHandler* icon, glm::vec2 to) {
        // Takes two frames, press and then move. Pressing on the icon's own pivot leaves no offset
        // between finger and icon, so `to` is where the centre ends up.
        Down(ScreenOf(icon));
        MoveTo(to);
    }
    // A whole drag and drop.
    void Drop(const DragHandler* icon, glm::vec2 to) {
        // Three frames in all: press, move, release.
        DragTo(icon, to);
        Up();
    }

    int LogCount(const std::string& text) { return t.Log().Count(text); }
    bool Logged(const std::string& text) { return t.Log().Has(text); }

private:
    // Entries "3" and "4" have one clip each, like "2", for tests that need several different ids
    // at once. "0" and "20" get no clips.
    void FillVersion() {
        version->sprite_selected = MakeSprite("hover");
        version->musicObjectDataList.push_back(MakeEntry("0", 0));
        version->musicObjectDataList.push_back(MakeEntry("1", 2));
        version->musicObjectDataList.push_back(MakeEntry("2", 1));
        version->musicObjectDataList.push_back(MakeEntry("3", 1));
        version->musicObjectDataList.push_back(MakeEntry("4", 1));
        version->musicObjectDataList.push_back(MakeEntry("20", 0));
    }

    // MakeEntry("1", 2) gives sprites "look 1", "icon 1" and "icon in use 1", and clips "clip 1.0"
    // and "clip 1.1". Each clip is mono, 4800 samples at a constant 0.1. With a count of 0 the
    // clip list stays empty.
    static MusicObjectData MakeEntry(const std::string& id, int clips) {
        MusicObjectData entry;
        entry.id = id;
        entry.sprite_normal = MakeSprite("look " + id);
        entry.icon_normal = MakeSprite("icon " + id);
        entry.icon_selected = MakeSprite("icon in use " + id);
        entry.threshold = 0.5f;
        entry.duration = 1.0f;
        for (int i = 0; i < clips; ++i)
            entry.audioClips.push_back(engine::AudioClip::Create(
                "clip " + id + "." + std::to_string(i), 1, std::vector<float>(4800, 0.1f)));
        return entry;
    }

    engine::SceneObject* Panel(const std::string& name) {
        engine::SceneObject* o = t.Create(name, canvas);
        o->AddComponent<engine::UIRect>();
        return o;
    }
    // Adds the rect and the image before the button, so the button finds both on its object.
    engine::Button* MakeButton(const std::string& name, engine::SceneObject* parent) {
        engine::SceneObject* o = t.Create(name, parent);
        o->AddComponent<engine::UIRect>();
        o->AddComponent<engine::Image>();
        return o->AddComponent<engine::Button>();
    }
    engine::Text* MakeText(const std::string& name, engine::SceneObject* parent) {
        engine::SceneObject* o = t.Create(name, parent);
        o->AddComponent<engine::UIRect>();
        return o->AddComponent<engine::Text>();
    }

    // True from the constructor's BeginConstruction() until Open().
    bool building_ = false;
};

}  // namespace KAV::boxtest
