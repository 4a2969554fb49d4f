// Feeds arbitrary bodies of the remote switch service to the reader that the
// Dorvan and Ulmar gating rules fetch it with, then asks both rules: whatever
// the service answers, nothing crashes and the values stay single digits.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ad_frame/DorvanADLimit.h"
#include "ad_frame/SwitchBody.h"
#include "ad_frame/UlmarADLimit.h"
#include "engine/core/Engine.h"

namespace {

// The two rules as components of the ad manager's object; never set up (no
// fetch starts), only asked.
class World {
public:
    World() {
        engine::SceneObject* object = engine_.CreateObject("ADMgr");
        dorvan_ = object->AddComponent<KAV::ADFrame::DorvanADLimit>();
        ulmar_ = object->AddComponent<KAV::ADFrame::UlmarADLimit>();
    }

    void Run(std::string_view body) {
        using KAV::ADFrame::DorvanADLimit;
        using KAV::ADFrame::SwitchBody;
        using KAV::ADFrame::UlmarADLimit;
        DorvanADLimit::ResetState();
        UlmarADLimit::ResetState();
        SwitchBody::Read(body, DorvanADLimit::getGGType, DorvanADLimit::GD);
        SwitchBody::Read(body, UlmarADLimit::getGGType, UlmarADLimit::GD);
        for (int value : {DorvanADLimit::getGGType, DorvanADLimit::GD, UlmarADLimit::getGGType,
                          UlmarADLimit::GD})
            if (value < 0 || value > 9)
                __builtin_trap();
        dorvan_->CanShowBanner();
        dorvan_->CanShowOtherNative();
        dorvan_->CanShowTreasure();
        ulmar_->CanShowBanner();
        ulmar_->CanShowOtherNative();
        ulmar_->CanShowTreasure();
    }

private:
    engine::Engine engine_;
    KAV::ADFrame::DorvanADLimit* dorvan_ = nullptr;
    KAV::ADFrame::UlmarADLimit* ulmar_ = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = new World();
    world->Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
