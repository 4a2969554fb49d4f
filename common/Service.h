#pragma once

#include <type_traits>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace KAV {

// Whether a registered service lives for the whole application or for one
// scene.
enum class ServiceScope { Application, Scene };

// The registered-service pattern: a component that exists once registers
// itself as `Instance` at creation. The first one wins; a later duplicate
// destroys its own scene object. Application-wide services mark their object
// to survive scene switches.
//
//   class GameApp : public engine::Component, public KAV::Service<GameApp> {
//   public:
//       void OnCreate() override { if (!Register(ServiceScope::Application)) return; ... }
//   };
template <class T>
class Service {
public:
    // The registered instance, or null when there is none (or it was destroyed).
    static T* Instance() { return instance_.Get(); }
    static bool HasInstance() { return static_cast<bool>(instance_); }

protected:
    // Call at creation. False when another live instance is registered: the
    // newcomer's object is then destroyed and the caller should stop.
    bool Register(ServiceScope scope) {
        T* self = static_cast<T*>(this);
        if (T* other = instance_.Get(); other && other != self) {
            self->GetEngine().Destroy(&self->Object());
            return false;
        }
        instance_ = self;
        if (scope == ServiceScope::Application)
            self->Object().KeepAcrossScenes();
        return true;
    }

    // Call when destroyed, so a later one can take the place.
    void Unregister() {
        if (instance_.Get() == static_cast<T*>(this))
            instance_.Reset();
    }

private:
    static inline engine::Ref<T> instance_;
};

}  // namespace KAV
