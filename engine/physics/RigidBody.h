#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btCompoundShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

// How AddForce reads its vector.
enum class ForceMode {
    Force,          // newtons, spread over the next physics step (mass matters)
    Acceleration,   // metres per second squared over the next step (mass ignored)
    Impulse,        // newton-seconds, at once (mass matters)
    VelocityChange  // metres per second, at once (mass ignored)
};

// Axes along which a body may not move, or about which it may not turn.
enum class BodyConstraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = 0x07,
    FreezeRotation = 0x38,
    FreezeAll = 0x3F,
};
constexpr BodyConstraints operator|(BodyConstraints a, BodyConstraints b) {
    return static_cast<BodyConstraints>(static_cast<std::uint8_t>(a) |
                                        static_cast<std::uint8_t>(b));
}
constexpr bool HasConstraint(BodyConstraints set, BodyConstraints flag) {
    return (static_cast<std::uint8_t>(set) & static_cast<std::uint8_t>(flag)) != 0;
}

// Makes its object simulated. A dynamic body falls, is pushed by contacts and
// forces, and writes its pose back to the object after every physics step; a
// kinematic body is moved only by code (setting the object's position) and
// pushes dynamic bodies out of its way. The body's shape is made of the solid
// colliders on the same object; its pivot is the object's origin.
//
// Bodies never fall asleep, so a body resting on the ground keeps reporting
// its contact every step.
class RigidBody : public Component {
public:
    // Authored settings, applied through the setters (with their checks) when
    // the body is created; the setters keep them up to date. After creation
    // change the body through the setters: assigning the fields then has no
    // effect. `constraints` lists flags that are combined, so a file can
    // write ["FreezePositionZ", "FreezeRotation"].
    float mass = 1.0f;
    bool useGravity = true;
    bool isKinematic = false;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    std::vector<BodyConstraints> constraints;
    bool reportStaticContacts = false;

    RigidBody();
    // A copy takes the authored fields and the velocity only.
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    float Mass() const { return mass_; }
    // Refused with a warning unless positive and finite.
    void SetMass(float value);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return kinematic_; }
    void SetKinematic(bool kinematic);
    // Slowing per second: 0 none; a drag d keeps about e^-d of the speed
    // after one second.
    float Drag() const { return drag_; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float value);
    BodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(BodyConstraints value);

    // World-space velocities. Kept while the body is out of the world and
    // given back when it returns.
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;  // radians per second
    void SetAngularVelocity(const glm::vec3& velocity);

    // Pushes the body through its centre. Continuous modes act on the next
    // physics step only, so call them from OnPhysicsStep to push steadily.
    // A body out of the world takes the immediate modes into its kept
    // velocity and drops the continuous ones. Forces do not move a kinematic
    // body; it gathers them instead (see TakeGatheredPush).
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    // What forces asked of a kinematic body since the last call, as a change
    // of velocity in metres per second (a continuous force counts for one
    // fixed step), and clears it. The code that moves the body - a character
    // controller - reads it, so a conveyor pushes a character as it pushes a
    // crate.
    glm::vec3 TakeGatheredPush();

    // Whether this body, while kinematic, hears contacts with static
    // colliders and other kinematic bodies (normally only dynamic bodies
    // make contacts). A character needs it to stand on things that push.
    bool ReportsStaticContacts() const { return reportStaticContacts_; }
    void SetReportsStaticContacts(bool report);

    bool InWorld() const { return world_ != nullptr; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;

    void Gather(const glm::vec3& force, ForceMode mode);

    // Authored.
    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    BodyConstraints constraints_ = BodyConstraints::None;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool reportStaticContacts_ = false;
    glm::vec3 gatheredPush_{0.0f};

    // Kept by the world while the body is in it.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> colliders_;  // the colliders making up its shape
    glm::vec3 builtScale_{1.0f};
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    int syncedLayer_ = 0;
    bool poseWarned_ = false;
};

}  // namespace engine
