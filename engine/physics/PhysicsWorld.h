#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/FrameService.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;

namespace engine {

class Collider;
class Engine;
class RigidBody;

// Whether a query may hit trigger colliders.
enum class QueryTriggers { UseWorldDefault, Include, Ignore };

// The physics of one engine, on Bullet: a module of its engine
// (engine.AddModule<PhysicsWorld>(), on the engine's physics phase). It
// adopts every enabled collider and body already there and every one enabled
// later. Each fixed step it
//   1. moves static and kinematic colliders to where code put their objects
//      (objects that did not move cost a compare),
//   2. steps the simulation by exactly the engine's fixed step,
//   3. writes dynamic bodies' poses back to their objects,
//   4. delivers the contact calls of that step (see ContactListener).
//
// Which pairs touch: a trigger reports against anything with a rigid body on
// either side; solid colliders touch when at least one side is a dynamic
// body. Two colliders without bodies never report each other, so moving
// static pickups around costs nothing. Colliders on the same object, or on an
// object and its descendants, never touch each other. On top of that, the
// layer matrix says which object layers touch at all (default: all).
class PhysicsWorld : public FrameService {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    // The furthest a query looks, whatever it asks for.
    static constexpr float kMaxQueryDistance = 10000.0f;

    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Engine& GetEngine() const { return engine_; }

    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

    // The layer matrix. Symmetric; out-of-range layers are refused with a
    // warning (and never collide).
    void SetLayerCollision(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const;

    // Whether queries asking for the world default hit triggers (default yes).
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

    // The first collider along a ray, within `maxDistance` of `origin`. Only
    // colliders whose object layer is in `layerMask` are seen. A ray that
    // starts inside a collider does not hit that collider.
    // `ignore` (and its descendants), when given, is not seen: a character's
    // own queries pass through its own shape. The other queries take it too.
    std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                      float maxDistance = kUnlimited,
                                      LayerMask layerMask = kAllLayers,
                                      QueryTriggers triggers = QueryTriggers::UseWorldDefault,
                                      const SceneObject* ignore = nullptr);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kUnlimited,
                                       LayerMask layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::UseWorldDefault);
    // Sweeps a sphere of `radius` from `origin` along `direction`; the hit's
    // distance is how far the centre travelled before the first touch.
    // Colliders the sphere already overlaps at the start are not hit.
    std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius,
                                         const glm::vec3& direction, float maxDistance = kUnlimited,
                                         LayerMask layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::UseWorldDefault,
                                         const SceneObject* ignore = nullptr);
    // Sweeps a capsule whose cap centres are `point1` and `point2` (any
    // orientation) along `direction`, like SphereCast.
    std::optional<RaycastHit> CapsuleCast(const glm::vec3& point1, const glm::vec3& point2,
                                          float radius, const glm::vec3& direction,
                                          float maxDistance = kUnlimited,
                                          LayerMask layerMask = kAllLayers,
                                          QueryTriggers triggers = QueryTriggers::UseWorldDefault,
                                          const SceneObject* ignore = nullptr);

    // Brings colliders and bodies in line with their objects' transforms.
    // Steps and queries do this first, so game code rarely needs it.
    void SyncTransforms();

    // How many collision objects Bullet holds (bodies and lone colliders).
    int BulletObjectCount() const;

    void RunPhase(FramePhase phase, Engine& engine) override;

    // The colliders' and bodies' side. Not for game code.
    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void Forget(Collider& collider);  // detach without contact calls (destructors)
    void Reshape(Collider& collider);
    void Attach(RigidBody& body);
    void Detach(RigidBody& body);
    void Forget(RigidBody& body);  // detach without re-placing its colliders (destructors)
    void Reconfigure(RigidBody& body);

private:
    friend class Engine;
    explicit PhysicsWorld(Engine& engine);

    struct Bullet;
    struct PairFilter;
    struct RayCallback;
    struct SweepCallback;

    enum class Motion { Static, Kinematic, Dynamic };
    enum class Phase { Enter, Stay, Exit };
    // What the pair filter and the queries know about a Bullet object.
    struct Participant {
        const SceneObject* object = nullptr;
        int layer = 0;
        bool trigger = false;
        Motion motion = Motion::Static;
        bool reportsStatic = false;  // a kinematic body that hears static contacts
    };
    // Two colliders in contact, the one created first as `a`.
    struct Touch {
        std::uint64_t orderA = 0;
        std::uint64_t orderB = 0;
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        // Whether each side has had its enter call: a side only hears stay and
        // exit after enter, even when a handler cut the enter short.
        bool announcedA = false;
        bool announcedB = false;
    };
    struct Event {
        Phase phase = Phase::Enter;
        bool trigger = false;
        std::uint64_t orderA = 0;
        std::uint64_t orderB = 0;
        Ref<Collider> a;
        Ref<Collider> b;
        bool toA = true;  // exits: which sides heard the enter
        bool toB = true;
    };

    void Step();
    void WriteBack();
    void GatherContacts();
    void MergeContacts();
    void Deliver(const Event& event);
    static Event ExitOf(const Touch& touch);
    static Event EventOf(Phase phase, const Touch& touch);
    bool StillTouching(const Event& event);
    bool NotifySide(const Event& event, bool sideA);
    bool Notify(Collider& self, Collider& other, const Event& event);
    void Leave(Collider& collider, bool quiet);
    Touch* FindTouch(std::uint64_t orderA, std::uint64_t orderB);

    void Place(Collider& collider);
    void PlaceStandalone(Collider& collider);
    void RemoveStandalone(Collider& collider);
    void RebuildBody(RigidBody& body);
    void ConfigureBody(RigidBody& body);
    void SyncCollider(Collider& collider);
    void SyncBody(RigidBody& body);
    void RefreshProxy(btCollisionObject& object);
    RigidBody* BodyOn(const SceneObject& object) const;
    void SetRiding(Collider& collider, RigidBody* host);
    void BuildShapeOf(Collider& collider, const glm::vec3& scale);

    Participant Describe(const btCollisionObject& object) const;
    // Whether a query with `mask` (and triggers or not) looks at `object`.
    bool Queryable(const btCollisionObject* object, LayerMask mask, bool triggers,
                   const SceneObject* ignore = nullptr) const;
    bool ShouldPair(const Participant& a, const Participant& b) const;
    static Collider* Resolve(const btCollisionObject& object, int childIndex);
    bool PrepareQuery(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      const char* what, glm::vec3& unitDirection, float& range) const;
    bool HitsTriggers(QueryTriggers triggers) const;
    void CastRay(const glm::vec3& origin, const glm::vec3& direction, float range,
                 RayCallback& callback);

    Engine& engine_;
    bool shuttingDown_ = false;
    bool stepping_ = false;
    bool queriesHitTriggers_ = true;
    bool matrixDirty_ = false;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::array<LayerMask, kLayerCount> matrix_;
    std::unique_ptr<Bullet> bullet_;

    std::vector<Collider*> colliders_;  // every collider in the world, in attach order
    std::vector<RigidBody*> bodies_;
    // Contact bookkeeping, kept sorted by (orderA, orderB) and reused every
    // step so that steady play allocates nothing.
    std::vector<Touch> touching_;
    std::vector<Touch> current_;
    std::vector<Touch> next_;
    std::vector<Event> events_;
};

}  // namespace engine
