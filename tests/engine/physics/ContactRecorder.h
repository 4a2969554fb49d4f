/*
 * Every contact call funnels into Record, which appends a line to calls and the other object's tag
 * to otherTags, then runs the reaction if one is set. A test attaches the component to an object,
 * steps the engine, and reads the log through Count and Transitions or straight from the vectors.
 * Nothing here clears the vectors, so a count covers all contacts since the recorder was added.
 */
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"

namespace engine {

// Writes down every contact call its object gets, as "TriggerEnter Coin"
// (kind, then the other object's name), and can run a reaction on each.
class ContactRecorder : public Component, public ContactListener {
public:
    void OnTriggerEnter(Collider& other) override { Record("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Record("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Record("TriggerExit", other); }
    void OnCollisionEnter(Collider& other) override { Record("CollisionEnter", other); }
    void OnCollisionStay(Collider& other) override { Record("CollisionStay", other); }
    void OnCollisionExit(Collider& other) override { Record("CollisionExit", other); }

    // Compares the text before the first space, so "TriggerEnter Coin" counts for "TriggerEnter"
    // but not for "Trigger".
    int Count(std::string_view kind) const {
        int n = 0;
        for (const std::string& call : calls)
            if (call.substr(0, call.find(' ')) == kind)
                ++n;
        return n;
    }
    int Count(std::string_view kind, std::string_view other) const {
        int n = 0;
        for (const std::string& call : calls)
            if (call == std::string(kind) + " " + std::string(other))
                ++n;
        return n;
    }
    // The calls with the stays left out: the story of enters and exits.
    std::vector<std::string> Transitions() const {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.find("Stay") == std::string::npos)
                out.push_back(call);
        return out;
    }

    std::vector<std::string> calls;
    // Holds the other object's tag at the same index as its line in calls.
    std::vector<std::string> otherTags;
    std::function<void(std::string_view kind, Collider& other)> reaction;

private:
    void Record(std::string_view kind, Collider& other) {
        calls.push_back(std::string(kind) + " " + other.Object().Name());
        otherTags.push_back(other.Object().Tag());
        // The reaction runs last, so it finds its own call already logged; calling an empty
        // std::function would throw.
        if (reaction)
            reaction(kind, other);
    }
};

}  // namespace engine
