/*
 * Mirrors the scene's colliders and rigid bodies into a Bullet world, steps it, and reports
 * contacts and query hits as colliders and objects. A solid collider on an object with a body
 * becomes a child of that body's compound shape; other colliders get a collision object of their
 * own. A step copies poses in, simulates, writes dynamic poses back, then compares the touching
 * pairs with the previous step's to make enter, stay and exit events. Queries copy the poses in
 * first too. Bullet's objects and compounds hold raw pointers to the shapes, so they must let go
 * before a shape is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <btBulletDynamicsCommon.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/RigidBody.h"

namespace engine {

namespace {

// What a Bullet object's user pointer stands for.
constexpr int kTagCollider = 1;  // a lone collider (static, or a trigger riding on a body)
// Describe and Resolve cast the untyped user pointer by this tag, so the pointer and the tag must
// be set together on every Bullet object the world makes.
constexpr int kTagBody = 2;      // a rigid body, its shape made of its object's solid colliders

// Bullet keeps contact points a little beyond touching; closer than this
// counts as touching, so resting bodies do not flicker in and out of contact.
constexpr float kContactOffset = 0.01f;
// A zero scale would give Bullet a shape with no size.
constexpr float kMinScale = 1e-4f;
// How far a shape may be stretched in place before it is built anew (its
// margin is fixed when it is built and must stay small against its size).
constexpr float kMinRestretch = 0.5f;
constexpr float kMaxRestretch = 2.0f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// The object's scale in the world, from its own and its parents' scales
// (rotations between them are not taken into account).
glm::vec3 WorldScale(const SceneObject& object) {
    // The scales multiply up the parent chain: an object at (2, 1, 1) under a parent at (3, 3, 3)
    // gives (6, 3, 3). The sign is dropped, so a mirrored object keeps its size, and a zero
    // becomes kMinScale. A chain that is not finite counts as scale 1. Each component of the
    // result is positive, which BuildShape and the ratio in SyncCollider rely on.
    glm::vec3 scale(1.0f);
    for (const SceneObject* at = &object; at; at = at->Parent())
        scale *= at->LocalScale();
    if (!Finite(scale))
        return glm::vec3(1.0f);
    return glm::max(glm::abs(scale), glm::vec3(kMinScale));
}

// Keeps a layer usable as an index into the matrix: 31 stays 31, while 32 and -1 become 0. The
// layer setters also compare the result with the input to find out whether a layer is valid.
int LayerIndex(int layer) {
    return layer >= 0 && layer < kLayerCount ? layer : 0;
}

// Orders pairs by their first number, then by their second: (1, 5) comes before (2, 3), and (2, 3)
// before (2, 4). Sorting, merging and looking up touches must agree on this order, so they all go
// through here.
bool Before(std::uint64_t a1, std::uint64_t b1, std::uint64_t a2, std::uint64_t b2) {
    return a1 != a2 ? a1 < a2 : b1 < b2;
}

}  // namespace

// Bullet asks this when the bounds of two objects start to overlap, not again while the pair
// lasts. A change to anything ShouldPair reads therefore needs a RefreshProxy to take effect on
// pairs that already exist.
struct PhysicsWorld::PairFilter : btOverlapFilterCallback {
    explicit PairFilter(const PhysicsWorld& owner) : world(owner) {}
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                 btBroadphaseProxy* proxy1) const override {
        const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (!a || !b)
            return false;
        return world.ShouldPair(world.Describe(*a), world.Describe(*b));
    }
    const PhysicsWorld& world;
};

// The members are built in the order they are declared and destroyed in reverse. The world keeps
// pointers to the configuration, dispatcher, broadphase and solver, so those must stay above it.
struct PhysicsWorld::Bullet {
    explicit Bullet(const PhysicsWorld& owner) : filter(owner) {}
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
};

namespace {

// The child shape a query hit inside a body's compound shape; -1 for a
// single shape.
int ChildIndex(const btCollisionWorld::LocalShapeInfo* info) {
    return info ? info->m_triangleIndex : -1;
}

// A hit's normal in world space, of unit length when it has one.
btVector3 WorldNormal(const btCollisionObject& object, const btVector3& normal, bool inWorldSpace) {
    // Only the rotation part of the transform is applied, since a normal is a direction and must
    // not pick up the object's position.
    btVector3 n = inWorldSpace ? normal : object.getWorldTransform().getBasis() * normal;
    if (n.length2() > btScalar(0))
        n.normalize();
    return n;
}

}  // namespace

// Ray results: the nearest one, or every one.
struct PhysicsWorld::RayCallback : btCollisionWorld::RayResultCallback {
    RayCallback(const PhysicsWorld& owner, LayerMask layerMask, bool hitTriggers, bool collectAll,
                const SceneObject* ignored = nullptr)
        : world(owner), mask(layerMask), triggers(hitTriggers), all(collectAll), ignore(ignored) {}

    // Runs before the exact shape test, so an object that the mask, the trigger setting or the
    // ignored subtree rules out never reaches addSingleResult and cannot hide something behind it.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                               triggers, ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        // A ray that starts inside a shape reports it at the very start;
        // that is not something the ray ran into.
        if (result.m_hitFraction <= btScalar(0))
            return m_closestHitFraction;
        Collider* collider =
            Resolve(*result.m_collisionObject, ChildIndex(result.m_localShapeInfo));
        if (!collider)
            return m_closestHitFraction;
        const btVector3 normal =
            WorldNormal(*result.m_collisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        Found hit{result.m_hitFraction, bullet::ToGlm(normal), collider};
        // Leaving the closest fraction as it is keeps the ray at full length, so farther hits are
        // still reported. They arrive in no useful order; RaycastAll sorts them.
        if (all) {
            hits.push_back(hit);
            return m_closestHitFraction;
        }
        // Lowering the closest fraction shortens the ray for the rest of the search, so a later
        // result can only be nearer and may simply replace this one. A hit at 0.4 followed by one
        // at 0.1 ends with 0.1.
        best = hit;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        return result.m_hitFraction;
    }

    struct Found {
        btScalar fraction = 1;
        glm::vec3 normal{0.0f};
        Collider* collider = nullptr;
    };
    const PhysicsWorld& world;
    LayerMask mask;
    bool triggers;
    bool all;
    const SceneObject* ignore;
    Found best;
    std::vector<Found> hits;
};

// Sphere sweep results: the nearest one.
struct PhysicsWorld::SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(const PhysicsWorld& owner, LayerMask layerMask, bool hitTriggers,
                  const SceneObject* ignored = nullptr)
        : world(owner), mask(layerMask), triggers(hitTriggers), ignore(ignored) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return world.Queryable(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask,
                               triggers, ignore);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override {
        // Overlapping at the start is not running into something.
        if (result.m_hitFraction <= btScalar(0))
            return m_closestHitFraction;
        Collider* found =
            Resolve(*result.m_hitCollisionObject, ChildIndex(result.m_localShapeInfo));
        if (!found)
            return m_closestHitFraction;
        const btVector3 n =
            WorldNormal(*result.m_hitCollisionObject, result.m_hitNormalLocal, normalInWorldSpace);
        // The fields are overwritten without a comparison because the closest fraction, lowered
        // below, already makes Bullet drop anything farther. They stay at their defaults, with a
        // null collider, when nothing is hit, and the casts test for that.
        collider = found;
        fraction = result.m_hitFraction;
        normal = bullet::ToGlm(n);
        point =
            bullet::ToGlm(result.m_hitPointLocal);  // Bullet gives the sweep's point in world space
        m_closestHitFraction = result.m_hitFraction;
        return result.m_hitFraction;
    }

    const PhysicsWorld& world;
    LayerMask mask;
    bool triggers;
    const SceneObject* ignore;
    Collider* collider = nullptr;
    btScalar fraction = 1;
    glm::vec3 normal{0.0f};
    glm::vec3 point{0.0f};
};

// ---------------------------------------------------------------------------
// Life of the world.

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
    // Every layer collides with every other until SetLayerCollision clears a bit. The matrix has
    // to be filled before anything is attached, since ShouldPair reads it.
    matrix_.fill(kAllLayers);
    bullet_ = std::make_unique<Bullet>(*this);
    bullet_->world.setGravity(bullet::ToBt(gravity_));
    // Only moving things need their bounds refreshed every step; the world
    // refreshes static colliders itself when code moves them.
    bullet_->world.setForceUpdateAllAabbs(false);
    // With this callback set, Bullet asks it instead of comparing its own group and mask bits. It
    // must be in place before the first object is added, because adding one can already create
    // pairs.
    bullet_->broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&bullet_->filter);
    engine_.AddService(FramePhase::PhysicsStep, this);

    // Adopt what is already there: bodies first, so colliders join them.
    for (const auto& object : engine_.Objects()) {
        if (object->IsDestroyed())
            continue;
        for (RigidBody* body : object->GetComponents<RigidBody>())
            if (body->IsActiveAndEnabled())
                Attach(*body);
    }
    for (const auto& object : engine_.Objects()) {
        if (object->IsDestroyed())
            continue;
        for (Collider* collider : object->GetComponents<Collider>())
            if (collider->IsActiveAndEnabled())
                Attach(*collider);
    }
}

PhysicsWorld::~PhysicsWorld() {
    // Leave reads this flag and then makes no exit events, so nothing that takes a collider out
    // from here on calls a handler.
    shuttingDown_ = true;
    if (bullet_) {
        // Quietly: the world going away is not the end of anyone's contact.
        btDiscreteDynamicsWorld& world = bullet_->world;
        // Bodies go before colliders: each compound points at shapes the colliders own, so it has
        // to be gone before those shapes are freed below. The velocities are copied into the
        // components first, and Attach gives them back to a dynamic body that joins a world again.
        for (RigidBody* body : bodies_) {
            body->velocity_ = bullet::ToGlm(body->body_->getLinearVelocity());
            body->angularVelocity_ = bullet::ToGlm(body->body_->getAngularVelocity());
            world.removeRigidBody(body->body_.get());
            body->body_.reset();
            body->compound_.reset();
            body->colliders_.clear();
            body->world_ = nullptr;
        }
        for (Collider* collider : colliders_) {
            // A collider that was part of a body has no collision object of its own, so there is
            // only its shape to free.
            if (collider->standalone_)
                world.removeCollisionObject(collider->standalone_.get());
            collider->standalone_.reset();
            collider->shape_.reset();
            collider->world_ = nullptr;
            collider->host_ = nullptr;
            collider->inCompound_ = false;
        }
        bodies_.clear();
        colliders_.clear();
    }
    engine_.RemoveService(FramePhase::PhysicsStep, this);
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!Finite(gravity)) {
        Log::Warning("physics: gravity is not a finite vector; kept the old one");
        return;
    }
    gravity_ = gravity;
    if (!bullet_)
        return;
    // Bullet also keeps a gravity force on each body, so the world's value alone is not enough.
    // ConfigureBody reads gravity_, which is why that is stored first, and it leaves bodies
    // without gravity, and kinematic ones, at zero.
    bullet_->world.setGravity(bullet::ToBt(gravity));
    for (RigidBody* body : bodies_)
        ConfigureBody(*body);
}

void PhysicsWorld::SetLayerCollision(int layerA, int layerB, bool collide) {
    if (LayerIndex(layerA) != layerA || LayerIndex(layerB) != layerB) {
        Log::Warning("physics: layer collision for layers " + std::to_string(layerA) + " and " +
                     std::to_string(layerB) + " refused; layers are 0 to 31");
        return;
    }
    // The matrix is kept symmetric, since ShouldPair looks only at the row of its first argument
    // and Bullet may pass the two objects either way round. Turning off 3 and 5 clears bit 5 in
    // row 3 and bit 3 in row 5.
    if (collide) {
        matrix_[layerA] |= LayerBit(layerB);
        matrix_[layerB] |= LayerBit(layerA);
    } else {
        matrix_[layerA] &= ~LayerBit(layerB);
        matrix_[layerB] &= ~LayerBit(layerA);
    }
    // Pairs Bullet already holds were let in under the old matrix; they are
    // looked at again before the next step.
    matrixDirty_ = true;
}

bool PhysicsWorld::LayersCollide(int layerA, int layerB) const {
    // A layer outside 0 to 31 answers false here without a warning, unlike an object on such a
    // layer, which the simulation treats as being on layer 0.
    if (LayerIndex(layerA) != layerA || LayerIndex(layerB) != layerB)
        return false;
    return (matrix_[layerA] & LayerBit(layerB)) != 0;
}

int PhysicsWorld::BulletObjectCount() const {
    // Counts Bullet objects, not colliders: an object with a body, two solid colliders and one
    // trigger adds two, the body and the trigger.
    return bullet_ ? bullet_->world.getNumCollisionObjects() : 0;
}

// ---------------------------------------------------------------------------
// Who touches whom.

bool PhysicsWorld::Queryable(const btCollisionObject* object, LayerMask mask, bool triggers,
                             const SceneObject* ignore) const {
    if (!object)
        return false;
    const Participant p = Describe(*object);
    // The ignored object takes its whole subtree with it, so a cast from a character also passes
    // through colliders on its child objects.
    if (ignore && (p.object == ignore || (p.object && p.object->IsDescendantOf(ignore))))
        return false;
    return p.object && (mask & LayerBit(p.layer)) != 0 && (triggers || !p.trigger);
}

// Reads the layer last synced, not the object's current one, so pairs and queries follow a layer
// change only after SyncTransforms. A lone collider takes its motion from the body it rides on;
// with no host its motion is left as Participant starts it. Bullet may call this through the pair
// filter while an object is being added, so the component's fields must be filled in before that.
PhysicsWorld::Participant PhysicsWorld::Describe(const btCollisionObject& object) const {
    Participant p;
    if (object.getUserIndex() == kTagCollider) {
        const auto* collider = static_cast<const Collider*>(object.getUserPointer());
        p.object = &collider->Object();
        p.layer = LayerIndex(collider->syncedLayer_);
        p.trigger = collider->isTrigger_;
        if (collider->host_)
            p.motion = collider->host_->kinematic_ ? Motion::Kinematic : Motion::Dynamic;
    } else if (object.getUserIndex() == kTagBody) {
        const auto* body = static_cast<const RigidBody*>(object.getUserPointer());
        p.object = &body->Object();
        p.layer = LayerIndex(body->syncedLayer_);
        p.motion = body->kinematic_ ? Motion::Kinematic : Motion::Dynamic;
        p.reportsStatic = body->kinematic_ && body->reportStaticContacts_;
    }
    return p;
}

bool PhysicsWorld::ShouldPair(const Participant& a, const Participant& b) const {
    if (!a.object || !b.object)
        return false;
    // An object never touches itself, its ancestors or its descendants, which keeps a body from
    // pushing against parts attached below it. Two children of the same parent are not covered by
    // this and can still pair.
    if (a.object == b.object || a.object->IsDescendantOf(b.object) ||
        b.object->IsDescendantOf(a.object))
        return false;
    if ((matrix_[a.layer] & LayerBit(b.layer)) == 0)
        return false;
    // A trigger needs at least one side that moves, so two static objects never form a pair, while
    // a static trigger does notice a kinematic body. Two solids need more: a kinematic body
    // against a static floor pairs only if the body asks for static contacts.
    if (a.trigger || b.trigger)
        return a.motion != Motion::Static || b.motion != Motion::Static;
    // A kinematic body that asks for them (a character) hears the static
    // and kinematic things it touches, so a conveyor under it can push it.
    return a.motion == Motion::Dynamic || b.motion == Motion::Dynamic || a.reportsStatic ||
           b.reportsStatic;
}

// Finds the collider behind a Bullet object. A lone collider is the user pointer itself; for a
// body the child shape decides, through the user pointer that BuildShapeOf put on it. Returns null
// for a body with no solid colliders, and callers must skip that result.
Collider* PhysicsWorld::Resolve(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex() == kTagCollider)
        return static_cast<Collider*>(object.getUserPointer());
    if (object.getUserIndex() != kTagBody)
        return nullptr;
    const auto* body = static_cast<const RigidBody*>(object.getUserPointer());
    const btCompoundShape* compound = body->compound_.get();
    if (!compound || compound->getNumChildShapes() == 0)
        return nullptr;
    // Bullet gives -1 when it names no child; the first child then stands in for the body.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        childIndex = 0;
    return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

// Finds only a body that has already joined this world, so a disabled body or one still waiting to
// be attached leaves the object's colliders static for now.
RigidBody* PhysicsWorld::BodyOn(const SceneObject& object) const {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed())
            continue;
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && body->world_ == this)
            return body;
    }
    return nullptr;
}

void PhysicsWorld::RefreshProxy(btCollisionObject& object) {
    // A new broadphase proxy runs every pair through the filter again.
    bullet_->world.refreshBroadphaseProxy(&object);
    // The new proxy's bounds are worked out afresh so that the next search for pairs uses the
    // object's present pose and shape.
    bullet_->world.updateSingleAabb(&object);
}

// ---------------------------------------------------------------------------
// Colliders in and out.

void PhysicsWorld::Attach(Collider& collider) {
    // Attaching twice is harmless: a collider that already has a world is left alone, so it cannot
    // end up in the list two times.
    if (!bullet_ || collider.world_)
        return;
    collider.world_ = this;
    collider.shapeDirty_ = true;
    colliders_.push_back(&collider);
    Place(collider);
}

void PhysicsWorld::Detach(Collider& collider) {
    Leave(collider, false);
}

void PhysicsWorld::Forget(Collider& collider) {
    Leave(collider, true);
}

// Takes a collider out completely, then sends its exits. Detach calls it with `quiet` off; the
// destructor's path through Forget sets `quiet`, because the derived part of the collider is
// already destroyed by then and handlers must not be given it.
void PhysicsWorld::Leave(Collider& collider, bool quiet) {
    if (collider.world_ != this)
        return;
    // Contacts of the collider end now; their exit calls go out once the
    // collider is fully out, so a handler that turns it back on finds a
    // clean state.
    std::vector<Event> exits;
    // The exits are copied out before the touches are erased, since ExitOf needs to know which
    // sides heard the enter. A touch that neither side heard ends without an event. Erasing keeps
    // the remaining touches in order, which FindTouch depends on.
    for (const Touch& touch : touching_) {
        if (touch.a != &collider && touch.b != &collider)
            continue;
        if ((touch.announcedA || touch.announcedB) && !quiet && !shuttingDown_)
            exits.push_back(ExitOf(touch));
    }
    std::erase_if(touching_, [&](const Touch& t) { return t.a == &collider || t.b == &collider; });

    // The host and the child flag are remembered here because both are cleared below, before the
    // compound is updated.
    RigidBody* host = collider.host_;
    const bool wasChild = collider.inCompound_;
    if (collider.standalone_)
        RemoveStandalone(collider);
    collider.world_ = nullptr;
    collider.host_ = nullptr;
    collider.inCompound_ = false;
    std::erase(colliders_, &collider);
    if (wasChild && host) {
        // Bullet notices the changed shape and starts that body's pairs over.
        host->compound_->removeChildShape(collider.shape_.get());
        // Losing a child changes the body's inertia and its bounds, so both are worked out again.
        // With its last child gone the body stays in the world with an empty compound.
        std::erase(host->colliders_, &collider);
        ConfigureBody(*host);
        bullet_->world.updateSingleAabb(host->body_.get());
    }
    // The shape can be freed only now that neither a standalone object nor the compound points at
    // it.
    collider.shape_.reset();

    for (const Event& exit : exits)
        Deliver(exit);
}

void PhysicsWorld::Reshape(Collider& collider) {
    if (collider.world_ != this)
        return;
    // The standalone object goes first because Place will replace the shape it points at. The
    // touching list is left alone, so a collider that is resized while in contact gets a stay on
    // the next step, not an exit and a new enter.
    if (collider.standalone_)
        RemoveStandalone(collider);
    collider.shapeDirty_ = true;
    Place(collider);
}

// Decides between the compound and a standalone object. A solid collider with a host goes through
// RebuildBody, which sets inCompound_. A collider that has just become a trigger still has the
// flag set, so the body is rebuilt without it, the flag comes back false, and it gets a standalone
// object below. With no host it is always standalone.
void PhysicsWorld::Place(Collider& collider) {
    RigidBody* host = BodyOn(collider.Object());
    collider.host_ = host;
    if (host && (collider.inCompound_ || !collider.isTrigger_))
        RebuildBody(*host);
    if (!collider.inCompound_)
        PlaceStandalone(collider);
}

void PhysicsWorld::BuildShapeOf(Collider& collider, const glm::vec3& scale) {
    // Assigning here frees the previous shape, so the caller must already have taken it out of any
    // collision object or compound. The user pointer is what lets Resolve get from a child shape
    // back to its collider.
    collider.shape_ = collider.BuildShape(scale);
    collider.shape_->setUserPointer(&collider);
    collider.builtScale_ = scale;
    collider.appliedScale_ = scale;
    collider.shapeDirty_ = false;
}

// Gives the collider a collision object of its own. It must not have one at this point, and its
// host_ must already be right, since the pair filter can read it while the object is being added.
void PhysicsWorld::PlaceStandalone(Collider& collider) {
    SceneObject& object = collider.Object();
    const glm::vec3 scale = WorldScale(object);
    if (collider.shapeDirty_ || !collider.shape_ || collider.appliedScale_ != scale)
        BuildShapeOf(collider, scale);

    auto standalone = std::make_unique<btCollisionObject>();
    standalone->setCollisionShape(collider.shape_.get());
    standalone->setUserPointer(&collider);
    standalone->setUserIndex(kTagCollider);
    // The object is static for Bullet even when it rides on a body: SyncCollider moves it, not the
    // simulation. The flag for triggers keeps the contacts but stops them from pushing anything.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (collider.isTrigger_)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    standalone->setCollisionFlags(flags);

    glm::vec3 position = object.Position();
    glm::quat rotation = object.Rotation();
    if (!Finite(position) || !Finite(rotation)) {
        Log::Warning("physics: \"" + object.Name() +
                     "\" has no finite position or rotation; its collider waits at the origin");
        position = glm::vec3(0.0f);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        collider.poseWarned_ = true;
    }
    // The object's own pose is stored, even when the origin was used in its place. Once the object
    // gets a finite pose, that differs from what is stored here and SyncCollider moves the
    // collider there.
    collider.syncedPosition_ = object.Position();
    collider.syncedRotation_ = object.Rotation();
    collider.syncedLayer_ = object.Layer();
    // The centre offset is scaled first and then turned: a centre of (0, 1, 0) at scale 2, on an
    // object turned 90 degrees about z, lands at (-2, 0, 0) from the object's position.
    const btTransform pose =
        bullet::MakeTransform(position + rotation * (collider.center_ * scale), rotation);
    standalone->setWorldTransform(pose);
    standalone->setInterpolationWorldTransform(pose);

    collider.standalone_ = std::move(standalone);
    // The group and mask are Bullet's standard values and do not decide anything here, because the
    // overlap callback and the queries' own needsCollision replace that test.
    bullet_->world.addCollisionObject(collider.standalone_.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
    SetRiding(collider, collider.host_);
}

void PhysicsWorld::RemoveStandalone(Collider& collider) {
    bullet_->world.removeCollisionObject(collider.standalone_.get());
    collider.standalone_.reset();
}

void PhysicsWorld::SetRiding(Collider& collider, RigidBody* host) {
    // The caller must refresh the proxy as well if the object is already in the world, because
    // gaining or losing a host changes which pairs ShouldPair allows.
    collider.host_ = host;
    // A collider with no body under it never moves by itself: it can sleep,
    // and Bullet then skips it unless a body comes near. One riding on a body
    // moves every step and must stay awake for its pairs to be looked at.
    collider.standalone_->forceActivationState(host ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

// ---------------------------------------------------------------------------
// Bodies in and out.

void PhysicsWorld::Attach(RigidBody& body) {
    if (!bullet_ || body.world_)
        return;
    // At most one body per object can be in the world. The refused one keeps a null world_, so the
    // other methods here that check it leave that body alone.
    if (BodyOn(body.Object())) {
        Log::Warning("physics: \"" + body.Object().Name() +
                     "\" already has a rigid body in the world; the second one is left out");
        return;
    }
    body.world_ = this;
    body.compound_ = std::make_unique<btCompoundShape>();
    // There is no motion state, so Bullet does not move the object by itself: poses go in through
    // SyncTransforms and come out through WriteBack. The compound is made first because the body
    // keeps a pointer to it.
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.compound_.get());
    body.body_ = std::make_unique<btRigidBody>(info);
    body.body_->setUserPointer(&body);
    body.body_->setUserIndex(kTagBody);
    body.syncedLayer_ = body.Object().Layer();
    bodies_.push_back(&body);
    RebuildBody(body);
    // Brings back the velocity saved when the body last left a world, or the one set on it before
    // it joined. A kinematic body gets its velocity from how it is moved instead.
    if (!body.kinematic_) {
        body.body_->setLinearVelocity(bullet::ToBt(body.velocity_));
        body.body_->setAngularVelocity(bullet::ToBt(body.angularVelocity_));
    }
    // Triggers on the object now ride on the body.
    for (Collider* collider : colliders_) {
        // Solid colliders of this object lost their standalone objects in RebuildBody, so only
        // triggers pass this test. They were static until now; the refresh lets them pair with
        // static things too.
        if (&collider->Object() != &body.Object() || !collider->standalone_)
            continue;
        SetRiding(*collider, &body);
        RefreshProxy(*collider->standalone_);
    }
}

void PhysicsWorld::Detach(RigidBody& body) {
    if (body.world_ != this)
        return;
    btRigidBody& b = *body.body_;
    // Saved before the Bullet body is destroyed, so disabling and enabling a dynamic body again
    // does not stop it.
    body.velocity_ = bullet::ToGlm(b.getLinearVelocity());
    body.angularVelocity_ = bullet::ToGlm(b.getAngularVelocity());
    bullet_->world.removeRigidBody(&b);
    std::vector<Collider*> children;
    // The children are moved to a local list because they are needed after the body has let go of
    // them. The compound must be gone before PlaceStandalone runs, as that may free a shape and
    // build a new one.
    children.swap(body.colliders_);
    for (Collider* collider : children) {
        collider->inCompound_ = false;
        collider->host_ = nullptr;
    }
    body.body_.reset();
    body.compound_.reset();
    body.world_ = nullptr;
    std::erase(bodies_, &body);
    // Its solid colliders stay behind as static ones; its triggers stop riding.
    for (Collider* collider : children)
        PlaceStandalone(*collider);
    // The former children had their host cleared above, so the ones still naming this body are its
    // riding triggers.
    for (Collider* collider : colliders_) {
        if (collider->host_ != &body || !collider->standalone_)
            continue;
        SetRiding(*collider, nullptr);
        RefreshProxy(*collider->standalone_);
    }
}

void PhysicsWorld::Forget(RigidBody& body) {
    if (body.world_ != this)
        return;
    // Its object is going away: its colliders are leaving too, so they are
    // only let go of, not placed anew.
    bullet_->world.removeRigidBody(body.body_.get());
    // Clearing the links matters even though the colliders are leaving: a collider with the child
    // flag still set would make Leave reach into the freed body and compound.
    for (Collider* collider : body.colliders_) {
        collider->inCompound_ = false;
        collider->host_ = nullptr;
    }
    for (Collider* collider : colliders_)
        if (collider->host_ == &body && collider->standalone_)
            SetRiding(*collider, nullptr);
    body.colliders_.clear();
    body.body_.reset();
    body.compound_.reset();
    body.world_ = nullptr;
    std::erase(bodies_, &body);
}

void PhysicsWorld::Reconfigure(RigidBody& body) {
    if (body.world_ != this)
        return;
    // Bullet's flag still shows what the last ConfigureBody set, so comparing it with kinematic_
    // tells whether the body has just been switched. Changes to mass, drag and the like need no
    // new pairs and stop at ConfigureBody.
    const bool wasKinematic = body.body_->isKinematicObject();
    if (wasKinematic == body.kinematic_) {
        ConfigureBody(body);
        return;
    }
    // Kinematic or not changes which pairs exist: take the body out and put
    // it back so every pair is looked at again.
    RebuildBody(body);
    for (Collider* collider : colliders_)
        if (collider->host_ == &body && collider->standalone_)
            RefreshProxy(*collider->standalone_);
}

// Puts the compound together again from the object's solid colliders and adds the body anew. The
// btRigidBody itself is kept, so a dynamic body keeps its velocity. Bullet's pairs for it start
// over, but the touching list does not, so contacts that are still there after the next step go on
// as stays.
void PhysicsWorld::RebuildBody(RigidBody& body) {
    btDiscreteDynamicsWorld& world = bullet_->world;
    btRigidBody& b = *body.body_;
    btCompoundShape& compound = *body.compound_;
    if (b.isInWorld())
        world.removeRigidBody(&b);
    // The compound is emptied before the loop below, because BuildShapeOf may free a shape that is
    // still one of its children. Clearing the flags also drops colliders that have since become
    // triggers.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    for (Collider* collider : body.colliders_)
        collider->inCompound_ = false;
    body.colliders_.clear();

    // The body's shape: every solid collider of the object in this world,
    // in component order.
    SceneObject& object = body.Object();
    const glm::vec3 scale = WorldScale(object);
    const auto& components = object.Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        auto* collider = dynamic_cast<Collider*>(components[i].get());
        if (!collider || collider->world_ != this || collider->isTrigger_)
            continue;
        // A solid collider that was static until now gives up its own object here; otherwise it
        // would be in the world twice, once alone and once inside the body.
        if (collider->standalone_)
            RemoveStandalone(*collider);
        collider->host_ = &body;
        if (collider->shapeDirty_ || !collider->shape_ || collider->appliedScale_ != scale)
            BuildShapeOf(*collider, scale);
        // The collider sits on the same object as the body, so the child needs only its scaled
        // centre offset. The turn comes from the body's own transform.
        btTransform local;
        local.setIdentity();
        local.setOrigin(bullet::ToBt(collider->center_ * scale));
        compound.addChildShape(local, collider->shape_.get());
        collider->inCompound_ = true;
        body.colliders_.push_back(collider);
    }
    body.builtScale_ = scale;
    ConfigureBody(body);

    glm::vec3 position = object.Position();
    glm::quat rotation = object.Rotation();
    if (!Finite(position) || !Finite(rotation)) {
        Log::Warning("physics: \"" + object.Name() +
                     "\" has no finite position or rotation; its body waits at the origin");
        position = glm::vec3(0.0f);
        rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        body.poseWarned_ = true;
    }
    // As for a standalone collider, the object's own pose is kept, so a later finite pose counts
    // as a change and SyncBody applies it.
    body.syncedPosition_ = object.Position();
    body.syncedRotation_ = object.Rotation();
    const btTransform pose = bullet::MakeTransform(position, rotation);
    b.setWorldTransform(pose);
    b.setInterpolationWorldTransform(pose);
    world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Sleeping bodies would stop reporting their contacts and would not wake
    // when code moves the ground from under them; the game has few bodies.
    b.forceActivationState(DISABLE_DEACTIVATION);
}

// Pushes the component's settings into Bullet, and can be called again at any time while the body
// is in the world. It has to run after the compound has its children, because the inertia comes
// from them. As an example of the damping at the end, a drag of 0.5 gives 1 - e^-0.5, about 0.39,
// so about 0.61 of the speed is left after a second.
void PhysicsWorld::ConfigureBody(RigidBody& body) {
    btRigidBody& b = *body.body_;
    const btCompoundShape& compound = *body.compound_;
    if (body.kinematic_) {
        // A mass of zero makes Bullet mark the body static, so this must come before the flags are
        // set; the other way round the static flag would come back.
        b.setMassProps(0, btVector3(0, 0, 0));
        // Kinematic, not static: Bullet then works out its velocity from how
        // code moved it, and pushes dynamic bodies accordingly.
        b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                            btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        const btScalar mass = body.mass_;
        if (compound.getNumChildShapes() == 1) {
            // One shape: its own inertia, moved out to where it sits.
            compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
            const btVector3 d = compound.getChildTransform(0).getOrigin();
            // This is the parallel axis rule: mass 3 at an offset of (0, 2, 0) adds 3 * 4 = 12
            // about x and about z and nothing about y, since the shape lies on the y axis.
            inertia +=
                mass * btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                 d.x() * d.x() + d.y() * d.y());
        } else if (compound.getNumChildShapes() > 1) {
            compound.calculateLocalInertia(mass, inertia);
        }
        b.setCollisionFlags(b.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                                      btCollisionObject::CF_KINEMATIC_OBJECT));
        // With no child shapes the inertia stays zero, which Bullet takes as infinite: the body
        // can still fall, but torques do not turn it.
        b.setMassProps(mass, inertia);
    }
    const BodyConstraints c = body.constraints_;
    b.setLinearFactor(btVector3(HasConstraint(c, BodyConstraints::FreezePositionX) ? 0 : 1,
                                HasConstraint(c, BodyConstraints::FreezePositionY) ? 0 : 1,
                                HasConstraint(c, BodyConstraints::FreezePositionZ) ? 0 : 1));
    b.setAngularFactor(btVector3(HasConstraint(c, BodyConstraints::FreezeRotationX) ? 0 : 1,
                                 HasConstraint(c, BodyConstraints::FreezeRotationY) ? 0 : 1,
                                 HasConstraint(c, BodyConstraints::FreezeRotationZ) ? 0 : 1));
    b.updateInertiaTensor();
    if (body.useGravity_ && !body.kinematic_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet stores this as a force, using the mass set above, so it must follow setMassProps.
        // The flag keeps Bullet from putting the world's gravity back on a body that has it turned
        // off.
        b.setGravity(bullet::ToBt(gravity_));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // Bullet keeps (1 - damping) of the speed per second; drag d keeps e^-d.
    b.setDamping(1.0f - std::exp(-body.drag_), 1.0f - std::exp(-body.angularDrag_));
}

// ---------------------------------------------------------------------------
// Following the objects.

void PhysicsWorld::SyncTransforms() {
    if (!bullet_)
        return;
    // Refreshing every proxy sends every pair through ShouldPair with the new matrix. Several
    // SetLayerCollision calls between two syncs therefore cost one pass. A query also syncs, so it
    // can be the one that does this work.
    if (matrixDirty_) {
        matrixDirty_ = false;
        for (Collider* collider : colliders_)
            if (collider->standalone_)
                RefreshProxy(*collider->standalone_);
        for (RigidBody* body : bodies_)
            RefreshProxy(*body->body_);
    }
    // Colliders inside a compound have no object of their own and are skipped; SyncBody moves them
    // together with their body.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (colliders_[i]->standalone_)
            SyncCollider(*colliders_[i]);
    for (std::size_t i = 0; i < bodies_.size(); ++i)
        SyncBody(*bodies_[i]);
}

void PhysicsWorld::SyncCollider(Collider& collider) {
    const SceneObject& object = collider.Object();
    const glm::vec3 scale = WorldScale(object);
    bool moved = false;
    if (scale != collider.appliedScale_) {
        // Scale animations stretch the shape in place; a big change (or a
        // shape that cannot stretch) gets a fresh shape, and Bullet's pairs
        // start over with it.
        const glm::vec3 ratio = scale / collider.builtScale_;
        // The ratio is taken against the scale the shape was built at, not the last one applied,
        // so small changes cannot add up past the limits. A shape built at 1 is stretched up to 2;
        // at 2.1 it is built anew and 2.1 becomes the base.
        const bool modest = glm::all(glm::greaterThanEqual(ratio, glm::vec3(kMinRestretch))) &&
                            glm::all(glm::lessThanEqual(ratio, glm::vec3(kMaxRestretch)));
        if (!modest || !collider.Restretch(*collider.shape_, collider.builtScale_, scale)) {
            // appliedScale_ still holds the old scale here, and that difference is what makes
            // PlaceStandalone build a new shape. It also takes the current layer and pose, so
            // there is nothing left to do.
            RemoveStandalone(collider);
            PlaceStandalone(collider);
            return;
        }
        collider.appliedScale_ = scale;
        moved = true;  // the centre offset stretched too
    }
    if (object.Layer() != collider.syncedLayer_) {
        collider.syncedLayer_ = object.Layer();
        if (LayerIndex(object.Layer()) != object.Layer())
            Log::Warning("physics: \"" + object.Name() + "\" is on layer " +
                         std::to_string(object.Layer()) + "; colliders treat it as layer 0");
        RefreshProxy(*collider.standalone_);
    }
    const glm::vec3 position = object.Position();
    const glm::quat rotation = object.Rotation();
    // The usual way out for things that stand still, which then cost Bullet nothing. The
    // comparison is exact, so the smallest move gets through.
    if (!moved && position == collider.syncedPosition_ && rotation == collider.syncedRotation_)
        return;
    if (!Finite(position) || !Finite(rotation)) {
        if (!collider.poseWarned_)
            Log::Warning("physics: \"" + object.Name() +
                         "\" has no finite position or rotation; its collider stays where it was");
        collider.poseWarned_ = true;
        return;
    }
    // Once the pose is finite again the flag is cleared, so a later bad pose is reported once more
    // instead of once per step.
    collider.poseWarned_ = false;
    collider.syncedPosition_ = position;
    collider.syncedRotation_ = rotation;
    const btTransform pose =
        bullet::MakeTransform(position + rotation * (collider.center_ * scale), rotation);
    collider.standalone_->setWorldTransform(pose);
    collider.standalone_->setInterpolationWorldTransform(pose);
    // Bullet is told not to refresh all bounds on each step, so a collider moved by code has to
    // have its own refreshed here, or pairs and queries would go on using the old place.
    bullet_->world.updateSingleAabb(collider.standalone_.get());
}

void PhysicsWorld::SyncBody(RigidBody& body) {
    const SceneObject& object = body.Object();
    if (WorldScale(object) != body.builtScale_) {
        // Rare for a simulated body; its whole shape is put together again.
        RebuildBody(body);
        return;
    }
    if (object.Layer() != body.syncedLayer_) {
        body.syncedLayer_ = object.Layer();
        RefreshProxy(*body.body_);
    }
    const glm::vec3 position = object.Position();
    const glm::quat rotation = object.Rotation();
    // A dynamic body normally leaves here, because WriteBack stored the pose it gave the object.
    // What gets past is an object moved by code, such as a teleport or a kinematic body on its
    // path.
    if (position == body.syncedPosition_ && rotation == body.syncedRotation_)
        return;
    if (!Finite(position) || !Finite(rotation)) {
        if (!body.poseWarned_)
            Log::Warning("physics: \"" + object.Name() +
                         "\" has no finite position or rotation; its body stays where it was");
        body.poseWarned_ = true;
        return;
    }
    body.poseWarned_ = false;
    body.syncedPosition_ = position;
    body.syncedRotation_ = rotation;
    btRigidBody& b = *body.body_;
    const btTransform pose = bullet::MakeTransform(position, rotation);
    b.setWorldTransform(pose);
    // A kinematic body keeps its previous pose as the interpolation pose:
    // Bullet turns the difference into the velocity it pushes with. A
    // dynamic body moved by code is simply put there.
    if (!body.kinematic_)
        b.setInterpolationWorldTransform(pose);
    bullet_->world.updateSingleAabb(&b);
}

// Copies the simulated poses to the objects. Kinematic bodies are left out, since game code owns
// their pose and Bullet only follows it.
void PhysicsWorld::WriteBack() {
    for (RigidBody* body : bodies_) {
        if (body->kinematic_)
            continue;
        btRigidBody& b = *body->body_;
        const btTransform& pose = b.getWorldTransform();
        const glm::vec3 position = bullet::ToGlm(pose.getOrigin());
        const glm::quat rotation = bullet::ToGlm(pose.getRotation());
        SceneObject& object = body->Object();
        if (!Finite(position) || !Finite(rotation)) {
            // The simulation blew up (absurd forces, say): put the body back
            // where it last was and stop it, rather than spread the damage.
            Log::Warning("physics: \"" + object.Name() +
                         "\" left the finite world; stopped where it was");
            // The synced pose is the one from before this step, and the object was not changed, so
            // body and object agree again. Clearing the velocity keeps the next step from starting
            // with the bad values.
            const btTransform back =
                bullet::MakeTransform(body->syncedPosition_, body->syncedRotation_);
            b.setWorldTransform(back);
            b.setInterpolationWorldTransform(back);
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            continue;
        }
        object.SetPosition(position);
        object.SetRotation(rotation);
        // What the object reads back, so the next sync sees no change.
        body->syncedPosition_ = object.Position();
        body->syncedRotation_ = object.Rotation();
        bullet_->world.updateSingleAabb(&b);
    }
}

// ---------------------------------------------------------------------------
// The step and its contact calls.

void PhysicsWorld::RunPhase(FramePhase phase, Engine& engine) {
    // The engine is compared too, so a call for another engine does not step this world.
    if (phase == FramePhase::PhysicsStep && &engine == &engine_)
        Step();
}

// Runs one fixed step. The order matters: poses go in before Bullet moves anything, and results
// are written back before handlers run, so handlers see the objects where the contacts were found.
// The touching list is already the new one when the first event goes out.
void PhysicsWorld::Step() {
    if (!bullet_ || stepping_)
        return;
    const double dt = engine_.Clock().fixedDelta;
    // Written this way round, the test also refuses a step that is not a number.
    if (!(dt > 0.0))
        return;
    // Handlers run inside this function, so one that gets the world stepped again would overwrite
    // the events being delivered; the flag turns such a call away.
    stepping_ = true;
    SyncTransforms();
    // No sub-steps: exactly one Bullet step of the engine's fixed step.
    bullet_->world.stepSimulation(static_cast<btScalar>(dt), 0, static_cast<btScalar>(dt));
    WriteBack();
    GatherContacts();
    MergeContacts();
    // Handlers may destroy, deactivate or move anything: the events are a
    // snapshot, and each one is checked again as it goes out.
    for (std::size_t i = 0; i < events_.size(); ++i)
        Deliver(events_[i]);
    events_.clear();
    stepping_ = false;
}

// Fills current_ with the pairs touching after this step, each pair once and in order of creation.
// MergeContacts needs both properties for its walk.
void PhysicsWorld::GatherContacts() {
    current_.clear();
    btCollisionDispatcher& dispatcher = bullet_->dispatcher;
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const btManifoldPoint* point = nullptr;
        // The distance is positive for a gap and negative for an overlap, so a point at 0.004 or
        // at -0.02 counts and one at 0.015 does not. One point that is close enough settles it,
        // and the rest are not looked at.
        for (int j = 0; j < manifold->getNumContacts() && !point; ++j)
            if (manifold->getContactPoint(j).getDistance() <= kContactOffset)
                point = &manifold->getContactPoint(j);
        if (!point)
            continue;
        // For a body, the point names which child shape - which collider - touched.
        Collider* a = Resolve(*manifold->getBody0(), point->m_index0);
        Collider* b = Resolve(*manifold->getBody1(), point->m_index1);
        if (!a || !b || a == b)
            continue;
        // The collider created first becomes side a, so the same two colliders give the same key
        // whichever way round Bullet lists them.
        if (a->order_ > b->order_)
            std::swap(a, b);
        current_.push_back(
            Touch{a->order_, b->order_, a, b, a->isTrigger_ || b->isTrigger_, false});
    }
    std::sort(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) {
        return Before(x.orderA, x.orderB, y.orderA, y.orderB);
    });
    // Two bodies can have more than one manifold between the same two colliders; after the sort
    // such repeats lie side by side, and one of them is kept.
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Touch& x, const Touch& y) {
                                   return x.orderA == y.orderA && x.orderB == y.orderB;
                               }),
                   current_.end());
}

// Only the sides that heard the enter get the exit, so the two flags travel with the event. By the
// time it goes out, the touch itself is usually no longer in the list.
PhysicsWorld::Event PhysicsWorld::ExitOf(const Touch& touch) {
    Event exit{Phase::Exit, touch.trigger, touch.orderA, touch.orderB, touch.a, touch.b};
    exit.toA = touch.announcedA;
    exit.toB = touch.announcedB;
    return exit;
}

PhysicsWorld::Event PhysicsWorld::EventOf(Phase phase, const Touch& touch) {
    return Event{phase, touch.trigger, touch.orderA, touch.orderB, touch.a, touch.b};
}

void PhysicsWorld::MergeContacts() {
    // Both lists are sorted by collider order, so one walk pairs them up and
    // the calls come out in the same order every run.
    events_.clear();
    next_.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    // Say the old pairs are (1,2) and (3,4) and the new ones (1,2) and (2,5). The first two match
    // and give a stay, then (2,5) comes before (3,4) and gives an enter, and (3,4) is left over
    // and gives an exit.
    while (i < touching_.size() || j < current_.size()) {
        const bool takeOld =
            j == current_.size() ||
            (i < touching_.size() && Before(touching_[i].orderA, touching_[i].orderB,
                                            current_[j].orderA, current_[j].orderB));
        const bool takeNew =
            i == touching_.size() ||
            (j < current_.size() && Before(current_[j].orderA, current_[j].orderB,
                                           touching_[i].orderA, touching_[i].orderB));
        if (takeOld) {
            const Touch& old = touching_[i++];
            if (old.announcedA || old.announcedB)
                events_.push_back(ExitOf(old));
        } else if (takeNew) {
            const Touch& now = current_[j++];
            // No side is marked as having heard it yet. NotifySide does that when the enter is
            // really delivered, so a side that is cut off before then gets no stay or exit later.
            events_.push_back(EventOf(Phase::Enter, now));
            next_.push_back(now);
        } else {
            const Touch& old = touching_[i++];
            Touch now = current_[j++];
            if (old.trigger == now.trigger) {
                now.announcedA = old.announcedA;
                now.announcedB = old.announcedB;
                events_.push_back(EventOf(Phase::Stay, now));
            } else {
                // A collider turned trigger (or back) while touching: the old
                // kind of contact ends and the new one begins.
                if (old.announcedA || old.announcedB)
                    events_.push_back(ExitOf(old));
                // The heard flags are not carried over in this case, because the new kind of
                // contact has not been announced to either side.
                events_.push_back(EventOf(Phase::Enter, now));
            }
            next_.push_back(now);
        }
    }
    // The new list is in place before any event is delivered, since StillTouching looks contacts
    // up in it. Swapping keeps both buffers for the next step.
    touching_.swap(next_);
}

// A binary search, so touching_ must stay sorted by Before. The result points into that vector and
// must not be used after a handler has run, because a collider leaving the world erases entries.
PhysicsWorld::Touch* PhysicsWorld::FindTouch(std::uint64_t orderA, std::uint64_t orderB) {
    auto it =
        std::lower_bound(touching_.begin(), touching_.end(), std::make_pair(orderA, orderB),
                         [](const Touch& t, const std::pair<std::uint64_t, std::uint64_t>& key) {
                             return Before(t.orderA, t.orderB, key.first, key.second);
                         });
    if (it == touching_.end() || it->orderA != orderA || it->orderB != orderB)
        return nullptr;
    return &*it;
}

bool PhysicsWorld::StillTouching(const Event& event) {
    if (!event.a || !event.b)
        return false;
    // An exit is about a contact that has already been taken off the list, so looking it up would
    // wrongly stop it. It needs only the two colliders.
    if (event.phase == Phase::Exit)
        return true;
    const Touch* touch = FindTouch(event.orderA, event.orderB);
    // A handler may have ended the contact (and had its exit delivered), or
    // flipped its kind; either way this call is stale.
    return touch && touch->trigger == event.trigger;
}

// Side a hears the event first. If its handlers end the contact, side b is not called for this
// event at all.
void PhysicsWorld::Deliver(const Event& event) {
    if (!NotifySide(event, true))
        return;
    NotifySide(event, false);
}

// Returns false when the event is stale and delivery should stop, and true when the other side may
// still have its turn, even if this side had nothing to hear.
bool PhysicsWorld::NotifySide(const Event& event, bool sideA) {
    if (!StillTouching(event))
        return false;
    if (event.phase == Phase::Exit) {
        if (!(sideA ? event.toA : event.toB))
            return true;
    } else {
        Touch* touch = FindTouch(event.orderA, event.orderB);
        bool& announced = sideA ? touch->announcedA : touch->announcedB;
        // The mark is set before the handlers run. If a handler disables one of the colliders
        // during its enter, Leave then finds this side marked and sends it the matching exit,
        // while an unmarked side b hears neither.
        if (event.phase == Phase::Enter)
            announced = true;
        if (!announced)
            return true;  // no stay for a side that never heard the enter
    }
    return sideA ? Notify(*event.a, *event.b, event) : Notify(*event.b, *event.a, event);
}

// Calls the listeners among the components of `self`, with `other` as the far side. The result
// says whether the contact still holds, not whether a listener was found.
bool PhysicsWorld::Notify(Collider& self, Collider& other, const Event& event) {
    SceneObject& object = self.Object();
    const auto& components = object.Components();
    // Index loop: a handler may add components while we walk.
    for (std::size_t i = 0; i < components.size(); ++i) {
        // Checked before every component, because the handler just called may have deactivated or
        // destroyed the object. The far side may still be told, so the answer is true.
        if (!object.ActiveInHierarchy() || object.PendingDestroy() || object.IsDestroyed())
            return true;
        Component* component = components[i].get();
        if (component->IsDestroyed() || !component->IsActiveAndEnabled())
            continue;
        // ContactListener is not a Component, so the cast goes across to the other base class and
        // gives null for components that do not listen.
        auto* listener = dynamic_cast<ContactListener*>(component);
        if (!listener)
            continue;
        switch (event.phase) {
            case Phase::Enter:
                event.trigger ? listener->OnTriggerEnter(other) : listener->OnCollisionEnter(other);
                break;
            case Phase::Stay:
                event.trigger ? listener->OnTriggerStay(other) : listener->OnCollisionStay(other);
                break;
            case Phase::Exit:
                event.trigger ? listener->OnTriggerExit(other) : listener->OnCollisionExit(other);
                break;
        }
        // After each call the contact is looked up again: a handler that disabled a collider or
        // moved the contact to its other kind makes the rest of this event out of date.
        if (!StillTouching(event))
            return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Queries.

bool PhysicsWorld::PrepareQuery(const glm::vec3& origin, const glm::vec3& direction,
                                float maxDistance, const char* what, glm::vec3& unitDirection,
                                float& range) const {
    if (!bullet_)
        return false;
    const float length = glm::length(direction);
    // Comparing with `!(length > ...)` also catches a length that is not a number. An infinite
    // distance is allowed and is cut to kMaxQueryDistance below.
    if (!Finite(origin) || !Finite(direction) || !(length > 1e-6f) || std::isnan(maxDistance)) {
        Log::Warning(
            std::string("physics: ") + what +
            " needs a finite origin, a non-zero finite direction and a distance; nothing hit");
        return false;
    }
    // A distance of zero or less is an ordinary miss and gives no warning, unlike a value that is
    // not a number.
    if (maxDistance <= 0.0f)
        return false;
    // Callers work out a hit's distance as fraction times range, which is a length in world units
    // only because the direction has length 1.
    unitDirection = direction / length;
    range = std::min(maxDistance, kMaxQueryDistance);
    return true;
}

bool PhysicsWorld::HitsTriggers(QueryTriggers triggers) const {
    return triggers == QueryTriggers::Include ||
           (triggers == QueryTriggers::UseWorldDefault && queriesHitTriggers_);
}

void PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float range,
                           RayCallback& callback) {
    // Brings in objects moved since the last step, and with them the synced layers that Queryable
    // reads, so a cast right after a move hits things where they are now.
    SyncTransforms();
    bullet_->world.rayTest(bullet::ToBt(origin), bullet::ToBt(origin + direction * range),
                           callback);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask layerMask,
                                                QueryTriggers triggers, const SceneObject* ignore) {
    glm::vec3 dir;
    float range = 0.0f;
    if (!PrepareQuery(origin, direction, maxDistance, "ray cast", dir, range))
        return std::nullopt;
    RayCallback callback(*this, layerMask, HitsTriggers(triggers), false, ignore);
    CastRay(origin, dir, range, callback);
    if (!callback.best.collider)
        return std::nullopt;
    RaycastHit hit;
    // The fraction runs from 0 at the origin to 1 at the end of the ray: 0.2 on a range of 50 is a
    // distance of 10, and the point lies that far along the direction.
    hit.distance = callback.best.fraction * range;
    hit.point = origin + dir * hit.distance;
    hit.normal = callback.best.normal;
    hit.collider = callback.best.collider;
    hit.object = &callback.best.collider->Object();
    return hit;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const glm::vec3& origin,
                                                 const glm::vec3& direction, float maxDistance,
                                                 LayerMask layerMask, QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    glm::vec3 dir;
    float range = 0.0f;
    if (!PrepareQuery(origin, direction, maxDistance, "ray cast", dir, range))
        return hits;
    RayCallback callback(*this, layerMask, HitsTriggers(triggers), true);
    CastRay(origin, dir, range, callback);
    // Nearest first; hits at the same distance go by creation order, so the result does not depend
    // on the order in which Bullet walked its tree.
    std::sort(callback.hits.begin(), callback.hits.end(), [](const auto& x, const auto& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction
                                        : x.collider->order_ < y.collider->order_;
    });
    hits.reserve(callback.hits.size());
    for (const auto& found : callback.hits) {
        RaycastHit hit;
        hit.distance = found.fraction * range;
        hit.point = origin + dir * hit.distance;
        hit.normal = found.normal;
        hit.collider = found.collider;
        hit.object = &found.collider->Object();
        hits.push_back(hit);
    }
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   LayerMask layerMask, QueryTriggers triggers,
                                                   const SceneObject* ignore) {
    if (!std::isfinite(radius) || radius <= 0.0f) {
        Log::Warning("physics: sphere cast needs a positive finite radius; nothing hit");
        return std::nullopt;
    }
    glm::vec3 dir;
    float range = 0.0f;
    if (!PrepareQuery(origin, direction, maxDistance, "sphere cast", dir, range))
        return std::nullopt;
    // SphereCast talks to Bullet directly instead of through CastRay, so it has to sync the poses
    // itself.
    SyncTransforms();
    btSphereShape sphere(radius);
    btTransform from;
    from.setIdentity();
    from.setOrigin(bullet::ToBt(origin));
    btTransform to;
    to.setIdentity();
    to.setOrigin(bullet::ToBt(origin + dir * range));
    SweepCallback callback(*this, layerMask, HitsTriggers(triggers), ignore);
    bullet_->world.convexSweepTest(&sphere, from, to, callback);
    if (!callback.collider)
        return std::nullopt;
    RaycastHit hit;
    // The distance is how far the sphere's centre travelled, while the point is where the surfaces
    // met. A sphere of radius 0.5 dropped from height 10 onto a floor at 0 travels about 9.5 and
    // touches at height 0.
    hit.distance = callback.fraction * range;
    hit.point = callback.point;
    hit.normal = callback.normal;
    hit.collider = callback.collider;
    hit.object = &callback.collider->Object();
    return hit;
}

std::optional<RaycastHit> PhysicsWorld::CapsuleCast(const glm::vec3& point1,
                                                    const glm::vec3& point2, float radius,
                                                    const glm::vec3& direction, float maxDistance,
                                                    LayerMask layerMask, QueryTriggers triggers,
                                                    const SceneObject* ignore) {
    if (!std::isfinite(radius) || radius <= 0.0f || !Finite(point1) || !Finite(point2)) {
        Log::Warning(
            "physics: capsule cast needs finite cap centres and a positive finite radius; "
            "nothing hit");
        return std::nullopt;
    }
    // The sweep moves the capsule by its middle, so the range and the hit's distance count from
    // there, not from either cap.
    const glm::vec3 centre = (point1 + point2) * 0.5f;
    glm::vec3 dir;
    float range = 0.0f;
    if (!PrepareQuery(centre, direction, maxDistance, "capsule cast", dir, range))
        return std::nullopt;
    SyncTransforms();
    // Bullet's capsule runs along its local y: turn y onto the capsule's axis.
    const glm::vec3 axis = point2 - point1;
    // The two points are the centres of the caps, so their distance is the straight part Bullet
    // asks for: points 1 apart with radius 0.5 make a capsule 2 long. Points that coincide have no
    // axis, so the turn stays at none and the shape acts as a sphere.
    const float length = glm::length(axis);
    glm::quat rotation(1.0f, 0.0f, 0.0f, 0.0f);
    if (length > 1e-6f)
        rotation = glm::quat(glm::vec3(0.0f, 1.0f, 0.0f), axis / length);
    btCapsuleShape capsule(radius, length);
    const btTransform from = bullet::MakeTransform(centre, rotation);
    // Both ends share one rotation, so the capsule slides along without turning.
    const btTransform to = bullet::MakeTransform(centre + dir * range, rotation);
    SweepCallback callback(*this, layerMask, HitsTriggers(triggers), ignore);
    bullet_->world.convexSweepTest(&capsule, from, to, callback);
    if (!callback.collider)
        return std::nullopt;
    RaycastHit hit;
    hit.distance = callback.fraction * range;
    hit.point = callback.point;
    hit.normal = callback.normal;
    hit.collider = callback.collider;
    hit.object = &callback.collider->Object();
    return hit;
}

}  // namespace engine
