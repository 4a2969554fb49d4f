#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/BoundEvent.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"

// Types the data tests load: one component with a field of every kind, one
// that records the operations called on it, a record, an enumeration with
// Chinese names and a data asset.
namespace engine::datatest {

enum class Mood { Calm = 0, Angry = 1, Muted = 7 };

struct Reward {
    std::string item;
    int count = 0;
    std::vector<int> bonus;
};

struct Settings : Asset {
    int version = 0;
    std::string title;
    Mood mood = Mood::Calm;
    std::vector<Reward> rewards;
    std::shared_ptr<Settings> fallback;
    Ref<SceneObject> owner;  // a data asset may not fill it: it lives outside scenes
};

class Receiver : public Component {
public:
    std::vector<std::string>* journal = nullptr;  // where calls are written; the test's own list
    std::string label;

    void Ping() { Write("Ping"); }
    void Count(int n) { Write("Count " + std::to_string(n)); }
    void Scale(float f) { Write("Scale " + std::to_string(f)); }
    void Say(const std::string& text) { Write("Say " + text); }
    void Toggle(bool on) { Write(on ? "Toggle on" : "Toggle off"); }
    void Point(SceneObject* object);

private:
    void Write(const std::string& line);
};

class Sampler : public Component {
public:
    int count = 0;
    float speed = 0.0f;
    double precise = 0.0;
    bool flag = false;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 margins{0.0f};
    Color tint;
    Color hexTint;
    Mood mood = Mood::Calm;
    std::vector<Mood> moods;
    std::vector<float> weights;
    std::vector<std::string> names;
    std::vector<bool> switches;
    std::vector<glm::vec3> points;
    Ref<SceneObject> target;
    std::vector<Ref<SceneObject>> targets;
    Ref<Receiver> receiver;
    Ref<Receiver> chosenReceiver;
    std::shared_ptr<Settings> settings;
    Reward reward;
    std::vector<Reward> rewards;
    BoundEvent onFire;

    // What the fields held when the creation hook ran.
    bool created = false;
    int countAtCreate = -1;
    bool targetAtCreate = false;
    std::size_t callsAtCreate = 0;

    void OnCreate() override {
        created = true;
        countAtCreate = count;
        targetAtCreate = static_cast<bool>(target);
        callsAtCreate = onFire.CallCount();
    }
};

// A component that extends another registered one.
class LoudReceiver : public Receiver {
public:
    int volume = 0;
    void Shout() { Count(volume); }
};

// A type that lends its fields and can not be placed itself.
class Lender : public Component {
public:
    virtual ~Lender() = default;
    virtual void Abstract() = 0;
    int lent = 0;
};

}  // namespace engine::datatest
