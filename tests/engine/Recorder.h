#pragma once

// A component that writes every lifecycle hook it receives into a shared
// journal, so a test states the order it expects as a list of lines such as
// "A.Create". A test can also hang an action on the hooks to change the scene
// from inside them.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace coretest {

enum class Hook { Create, Enable, Start, Update, LateUpdate, PhysicsStep, Disable, Destroy };

inline const char* HookName(Hook hook) {
    switch (hook) {
        case Hook::Create:
            return "Create";
        case Hook::Enable:
            return "Enable";
        case Hook::Start:
            return "Start";
        case Hook::Update:
            return "Update";
        case Hook::LateUpdate:
            return "LateUpdate";
        case Hook::PhysicsStep:
            return "PhysicsStep";
        case Hook::Disable:
            return "Disable";
        case Hook::Destroy:
            return "Destroy";
    }
    return "?";
}

struct Journal {
    std::vector<std::string> lines;

    void Add(std::string line) { lines.push_back(std::move(line)); }
    // The lines so far, leaving the journal empty for the next step.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
    int Count(std::string_view line) const {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line ? 1 : 0;
        return n;
    }
};

class Recorder : public engine::Component {
public:
    Recorder(std::string label, Journal& journal) : label(std::move(label)), journal(&journal) {}

    void OnCreate() override { Record(Hook::Create); }
    void OnEnable() override { Record(Hook::Enable); }
    void OnStart() override { Record(Hook::Start); }
    void OnUpdate() override { Record(Hook::Update); }
    void OnLateUpdate() override { Record(Hook::LateUpdate); }
    void OnPhysicsStep() override { Record(Hook::PhysicsStep); }
    void OnDisable() override { Record(Hook::Disable); }
    void OnDestroy() override { Record(Hook::Destroy); }

    std::string label;
    Journal* journal;
    // Runs after the hook is written down; copied along with the component.
    std::function<void(Recorder&, Hook)> onHook;
    // Every-frame hooks left out of the journal: they make long tests noisy.
    bool quietFrames = false;
    // Physics steps depend on how frame time falls on the fixed step, so they
    // are written down only when a test asks.
    bool recordPhysics = false;

private:
    void Record(Hook hook) {
        const bool everyFrame = hook == Hook::Update || hook == Hook::LateUpdate;
        const bool quiet =
            hook == Hook::PhysicsStep ? !recordPhysics || quietFrames : quietFrames && everyFrame;
        if (!quiet)
            journal->Add(label + "." + HookName(hook));
        if (onHook)
            onHook(*this, hook);
    }
};

// Checks that every label's hooks follow the lifecycle: Create first and
// once; Enable and Disable alternate, starting with Enable; Start once, while
// enabled, before any Update or LateUpdate; every-frame hooks only while
// enabled and started; Destroy last, once, only after Create, and never while
// still enabled.
inline void ExpectLifecycleGrammar(const std::vector<std::string>& lines) {
    struct State {
        bool created = false, on = false, started = false, destroyed = false;
    };
    std::map<std::string, State> states;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const auto dot = line.rfind('.');
        ASSERT_NE(dot, std::string::npos) << line;
        const std::string label = line.substr(0, dot);
        const std::string hook = line.substr(dot + 1);
        State& s = states[label];
        const std::string where = "line " + std::to_string(i) + ": " + line;
        EXPECT_FALSE(s.destroyed) << where << " after Destroy";
        if (hook == "Create") {
            EXPECT_FALSE(s.created) << where << " twice";
            s.created = true;
        } else if (hook == "Enable") {
            EXPECT_TRUE(s.created) << where << " before Create";
            EXPECT_FALSE(s.on) << where << " while enabled";
            s.on = true;
        } else if (hook == "Disable") {
            EXPECT_TRUE(s.on) << where << " while not enabled";
            s.on = false;
        } else if (hook == "Start") {
            EXPECT_TRUE(s.on) << where << " while not enabled";
            EXPECT_FALSE(s.started) << where << " twice";
            s.started = true;
        } else if (hook == "Update" || hook == "LateUpdate" || hook == "PhysicsStep") {
            EXPECT_TRUE(s.on && s.started) << where << " while not enabled and started";
        } else if (hook == "Destroy") {
            EXPECT_TRUE(s.created) << where << " without Create";
            EXPECT_FALSE(s.on) << where << " while still enabled";
            s.destroyed = true;
        } else {
            ADD_FAILURE() << where << ": unknown hook";
        }
    }
}

}  // namespace coretest
