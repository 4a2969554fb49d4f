/*
 * Runs a tap meter that opens a one-time chest. The meter has no variable of its own: its value is
 * the width of the fill, which taps raise, OnUpdate drains and OnOpenClick compares with maxWidth.
 * OnStart must get through its checks before taps count, since it works out maxWidth and adds the
 * click listener last.
 */
#include "shell/TreasureWnd.h"

#include <algorithm>

#include "ad_frame/ADMgr.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Registration.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/ui/UIRect.h"

namespace KAV {

using engine::Log;

namespace {

engine::UIRect* RectOf(const engine::Image* image) {
    return image ? image->Object().GetComponent<engine::UIRect>() : nullptr;
}

}  // namespace

float TreasureWnd::Meter() const {
    const engine::UIRect* rect = RectOf(hander.Get());
    return rect ? rect->Width() : 0.0f;
}

void TreasureWnd::SetMeter(float width) {
    if (engine::UIRect* rect = RectOf(hander.Get()))
        rect->sizeDelta.x = width;
}

void TreasureWnd::OnStart() {
    if (GetEngine().Prefs().GetInt(kOpenedKey, 0) == 1)
        return;  // opened before: the panel stays as authored
    if (!treasureGO)
        treasureGO = Object().Find(kChestChild);
    engine::SceneObject* chest = treasureGO.Get();
    if (!chest) {
        Log::Info("没有宝箱");
        return;
    }
    // A refusal hides only the chest object; the meter and the button are still set up below.
    if (ADFrame::ADMgr::Instance()->CanShowTreasure()) {
        Log::Info("宝箱显示成功");
        chest->SetActive(true);
    } else {
        Log::Info("宝箱显示失败");
        chest->SetActive(false);
    }
    const engine::UIRect* track = RectOf(slider.Get());
    if (!track || !RectOf(hander.Get()) || !open) {
        Log::Error("TreasureWnd: " + Object().Name() +
                   " lacks its track, its fill or its open button (each an image or button "
                   "with a UI rectangle); the chest cannot be opened");
        return;
    }
    // A track 500 wide puts the threshold at 350.
    maxWidth = track->Width() * kThresholdFactor;
    SetMeter(0.0f);
    clickToken_ = open->onClick.AddListener([this] { OnOpenClick(); });
    // Tells OnDestroy that clickToken_ belongs to a real listener; each early return above leaves
    // it false.
    wired_ = true;
}

void TreasureWnd::OnUpdate() {
    // The drain goes by frames, not by time: 60 frames a second take 9 units a second, 30 frames
    // take 4.5.
    const float w = Meter();
    // The meter never drains below empty.
    if (w > 0.0f)
        SetMeter(std::max(0.0f, w - kDrainPerFrame));
}

// The button can outlive this component, and its listener captures this, so it has to be removed
// here.
void TreasureWnd::OnDestroy() {
    if (engine::Button* button = open.Get(); button && wired_)
        button->onClick.RemoveListener(clickToken_);
}

void TreasureWnd::OnOpenClick() {
    const float w = Meter();
    // Tested before this tap's gain is added, so the tap that crosses the threshold does not open
    // the chest; a later one does, if the meter has not drained below it again.
    if (w >= maxWidth) {
        Log::Info("激励视频");
        onOpenTreasure.Invoke();
        GetEngine().Prefs().SetInt(kOpenedKey, 1);
        Object().SetActive(false);
        SetMeter(0.0f);
        return;
    }
    // Never past the end of the track: a full track is above the threshold
    // anyway, so this changes no outcome, only what the meter shows.
    const engine::UIRect* track = RectOf(slider.Get());
    // The + 1 is there because Range leaves out its upper bound; 59 can then still come up.
    const float gain = static_cast<float>(engine::Random::Range(kMinGain, kMaxGain + 1));
    // With a track of 100, a meter at 60 and a gain of 50, the result is 100, not 110. Without a
    // track the cap is at least w + gain and so has no effect. Including maxWidth keeps the
    // threshold within reach if the track has become narrower since start.
    SetMeter(std::min(w + gain, std::max(track ? track->Width() : w + gain, maxWidth)));
}

}  // namespace KAV

KAV_REGISTER(KAV::TreasureWnd, "TreasureWnd",
             .Field("slider", &KAV::TreasureWnd::slider)
                 .Field("hander", &KAV::TreasureWnd::hander)
                 .Field("open", &KAV::TreasureWnd::open)
                 .Field("onOpenTreasure", &KAV::TreasureWnd::onOpenTreasure)
                 .Field("treasureGO", &KAV::TreasureWnd::treasureGO)
                 .Operation("OnOpenClick", &KAV::TreasureWnd::OnOpenClick));
