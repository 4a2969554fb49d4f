#pragma once

#include <gtest/gtest.h>

#include <string>

#include <glm/glm.hpp>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestEngine.h"

namespace engine {

// One engine with its physics world, and frames as long as a physics step, so
// every frame runs exactly one step.
class PhysicsFixture : public ::testing::Test {
protected:
    static TestEngine::Options OneStepPerFrame() {
        TestEngine::Options options;
        options.frameTime = 0.02;
        return options;
    }

    SceneObject* StaticBox(const std::string& name, const glm::vec3& position,
                           const glm::vec3& size = glm::vec3(1.0f), bool trigger = false) {
        SceneObject* o = te.Create(name);
        o->SetPosition(position);
        auto* box = o->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return o;
    }

    // A ball that only code moves: a kinematic body with a sphere.
    SceneObject* KinematicBall(const std::string& name, const glm::vec3& position,
                               float radius = 0.5f) {
        SceneObject* o = te.Create(name);
        o->SetPosition(position);
        o->AddComponent<SphereCollider>()->SetRadius(radius);
        o->AddComponent<RigidBody>()->SetKinematic(true);
        return o;
    }

    TestEngine te{OneStepPerFrame()};
    PhysicsWorld& world = te.GetEngine().AddModule<PhysicsWorld>();
};

}  // namespace engine
