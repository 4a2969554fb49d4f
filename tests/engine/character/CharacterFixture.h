#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/character/CharacterCamera.h"
#include "engine/character/CharacterController.h"
#include "engine/character/CharacterInput.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/testing/TestEngine.h"

namespace engine {

// Readers that play a script instead of reading devices, and write down the
// order they ran in.
class ScriptedInput : public CharacterInput {
public:
    void MoveInput() override {
        calls.push_back("Move");
        CharacterController& c = Character();
        if (!c.LockMovement())
            c.SetMoveInput(move);
        c.ControlKeepDirection();
        if (sprint)
            c.Sprint(true);
    }
    void CrouchInput() override {
        calls.push_back("Crouch");
        Character().AutoCrouch();
        if (crouchPress)
            Character().Crouch();
        crouchPress = false;
    }
    void StrafeInput() override { calls.push_back("Strafe"); }
    void JumpInput() override {
        calls.push_back("Jump");
        if (jumpPress && Character().JumpConditions()) {
            Character().Jump(true);
            Character().SetJumping(true);
        }
        jumpPress = false;
    }
    void RollInput() override {
        calls.push_back("Roll");
        if (rollPress && Character().RollConditions())
            Character().Roll();
        rollPress = false;
    }
    glm::vec2 CameraAxes() override { return cameraAxes; }

    glm::vec3 move{0.0f};
    bool sprint = false;
    bool crouchPress = false;
    bool jumpPress = false;
    bool rollPress = false;
    glm::vec2 cameraAxes{0.0f};
    std::vector<std::string> calls;
};

// Moves its object at a steady velocity every frame: a lift or a cart.
class Mover : public Component {
public:
    void OnUpdate() override { Object().Translate(velocity * Time::Delta()); }
    glm::vec3 velocity{0.0f};
};

// Turns its object about the vertical every frame: a turntable.
class Spinner : public Component {
public:
    void OnUpdate() override {
        Object().RotateLocal(glm::vec3(0.0f, degreesPerSecond * Time::Delta(), 0.0f));
    }
    float degreesPerSecond = 0.0f;
};

// Pushes whatever body rests on it, every physics step of contact: a
// conveyor belt.
class Conveyor : public Component, public ContactListener {
public:
    void OnCollisionStay(Collider& other) override {
        if (RigidBody* body = other.AttachedBody())
            body->AddForce(force);
    }
    glm::vec3 force{0.0f};
};

// A world with flat ground (its top at y = 0) and one character standing on
// it at the origin, facing +z, with scripted readers.
class CharacterFixture : public ::testing::Test {
public:
    SceneObject* Box(const std::string& name, const glm::vec3& centre, const glm::vec3& size,
                     const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
        SceneObject* o = te.Create(name);
        o->SetPosition(centre);
        o->SetRotation(rotation);
        o->AddComponent<BoxCollider>()->SetSize(size);
        return o;
    }

    // A ramp `degrees` steep rising towards +z, whose top face meets the
    // ground along z = `startZ`, `length` metres long and 4 wide.
    SceneObject* Ramp(float degrees, float startZ, float length) {
        const glm::quat tilt = glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0));
        const float thickness = 0.4f;
        const glm::vec3 lowEdge(0.0f, 0.0f, startZ);
        const glm::vec3 centre = lowEdge + tilt * glm::vec3(0, 0, 1) * (length * 0.5f) -
                                 tilt * glm::vec3(0, 1, 0) * (thickness * 0.5f);
        return Box("Ramp", centre, glm::vec3(4.0f, thickness, length), tilt);
    }

    void Spawn(const glm::vec3& feet = glm::vec3(0.0f)) {
        hero = te.Create("Hero");
        hero->SetPosition(feet);
        controller = hero->AddComponent<CharacterController>();
        input = hero->AddComponent<ScriptedInput>();
    }

    // Lets the character settle on the ground before a case starts.
    void Settle() { te.StepFor(0.5); }

    glm::vec3 Feet() const { return hero->Position(); }

    TestEngine te;
    PhysicsWorld& world = te.GetEngine().AddModule<PhysicsWorld>();
    SceneObject* ground =
        Box("Ground", glm::vec3(0.0f, -0.5f, 0.0f), glm::vec3(200.0f, 1.0f, 200.0f));
    SceneObject* hero = nullptr;
    CharacterController* controller = nullptr;
    ScriptedInput* input = nullptr;
};

}  // namespace engine
