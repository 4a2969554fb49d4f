#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;

// A volume on a scene object: solid, or a trigger that only reports overlaps.
// Without a rigid body on the object the collider is static: it stays where
// its object is, and follows the object whenever code moves it. With one, a
// solid collider becomes part of that body's shape and a trigger collider
// rides along with the object.
//
// The concrete shapes are BoxCollider, SphereCollider and CapsuleCollider.
// Sizes are in the object's local units: the object's scale (and its
// parents') stretches them.
class Collider : public Component {
public:
    // Authored settings, applied through the setters (with their checks) when
    // the collider is created; the setters keep them up to date. After
    // creation change the collider through the setters: assigning the fields
    // then has no effect.
    bool isTrigger = false;
    glm::vec3 center{0.0f};

    Collider();
    // A copy takes the authored fields only: it is not in any world yet.
    Collider(const Collider& other);
    ~Collider() override;

    bool IsTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    // Offset of the shape's centre from the object's origin, in local units.
    const glm::vec3& Center() const { return center_; }
    void SetCenter(const glm::vec3& value);

    // Shortcuts to the object's tag, so contact handlers read naturally.
    bool CompareTag(std::string_view tag) const;

    // The rigid body this collider moves with, or null for a static one.
    RigidBody* AttachedBody() const { return host_; }
    // True while the collider takes part in a physics world.
    bool InWorld() const { return world_ != nullptr; }
    // Contact calls and query results among equals go in this order.
    std::uint64_t CreationOrder() const { return order_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Applies the derived type's authored sizes through its setters; called
    // from OnCreate, before the collider joins a world.
    virtual void ApplyAuthoredShape() {}
    // The Bullet shape for the collider's size, stretched by `scale` (every
    // component positive).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) const = 0;
    // Stretches a shape this type built at `builtScale` to fit `scale`
    // without making a new one, so an object whose scale is animated costs no
    // allocation per step. False: build a new shape instead.
    virtual bool Restretch(btCollisionShape& /*shape*/, const glm::vec3& /*builtScale*/,
                           const glm::vec3& /*scale*/) const {
        return false;
    }
    // Derived types call this after changing a size.
    void ShapeChanged();
    // " on \"name\"" once the collider is on an object, for log lines.
    std::string Where() const;

private:
    friend class PhysicsWorld;

    // Authored.
    bool isTrigger_ = false;
    glm::vec3 center_{0.0f};

    // Kept by the world while the collider is in it.
    std::uint64_t order_;
    PhysicsWorld* world_ = nullptr;
    RigidBody* host_ = nullptr;  // the object's body, when it is in the world
    bool inCompound_ = false;    // the shape is a child of host_'s shape
    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> standalone_;  // when not part of a body
    glm::vec3 builtScale_{1.0f};                     // the scale the shape was built at
    glm::vec3 appliedScale_{1.0f};                   // the scale it has now (restretched since)
    bool shapeDirty_ = true;                         // a size changed since the shape was built
    glm::vec3 syncedPosition_{0.0f};
    glm::quat syncedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    int syncedLayer_ = 0;
    bool poseWarned_ = false;
};

}  // namespace engine
