/*
 * Builds a small collect run in code for the tests that derive from it: rules with their texts, a
 * player, a catalogue of score points, sections of spawn points and a spawner over them. The
 * helpers can be mixed freely, but a spawner takes its catalogue and sections as arguments, so
 * those are made first. Some helpers also store what they make in members, which stay null until
 * then. Nothing moves until the test steps the engine, and the time scale is put back after each
 * test.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "collect_run/EffectOperation.h"
#include "collect_run/ParameterManager.h"
#include "collect_run/PointList.h"
#include "collect_run/ScorePointScriptObject.h"
#include "collect_run/SpawnPoint.h"
#include "collect_run/SpawnPointManager.h"
#include "engine/core/BoundEvent.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Template.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRect.h"

namespace KAV::runtest {

// A collect run made in code: an engine whose frames are one physics step
// long (0.02 s), with physics and input, and helpers that build the rules,
// the player, score point templates, a catalogue and sections.
class RunTest : public ::testing::Test {
protected:
    // Static because it is called while the members are being initialised. At 0.02 s a frame, 50
    // frames make one second.
    static engine::TestEngine::Options OneStepPerFrame() {
        engine::TestEngine::Options options;
        options.frameTime = 0.02;
        return options;
    }

    // The time scale outlives the fixture. A test that pauses the game and did not have this
    // undone would leave the next one frozen.
    void TearDown() override { engine::Time::SetScale(1.0); }

    engine::Text* MakeText(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = te.Create(name, parent);
        object->AddComponent<engine::UIRect>();
        return object->AddComponent<engine::Text>();
    }

    // The player: a ball that code moves, tagged "Player".
    engine::SceneObject* MakePlayer(const glm::vec3& at = glm::vec3(0.0f, 0.0f, -50.0f)) {
        // This local hides the member of the same name. Calling this helper directly leaves the
        // member null; it is MakeRules that fills it.
        engine::SceneObject* player = te.Create("Player");
        player->SetTag("Player");
        // The default place is 50 behind the origin, while the sections' points start at z = 3, so
        // a player left there touches none of them.
        player->SetPosition(at);
        player->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
        player->AddComponent<engine::RigidBody>()->SetKinematic(true);
        return player;
    }

    // Rules with every text wired, a player and `anchors` anchors at x = 100 k.
    // Nothing runs until the first frame.
    ParameterManager* MakeRules(int scoreTarget, float countdownTimer = 60.0f, int anchors = 6) {
        engine::SceneObject* hud = te.Create("HUD");
        textTarget = MakeText("TextTarget", hud);
        textScore = MakeText("TextScore", hud);
        addText = MakeText("AddText", hud);
        countdownText = MakeText("CountdownText", hud);
        addTimeText = MakeText("AddTimeText", hud);
        // A player stored in the member beforehand is kept, which lets a test supply its own.
        // Otherwise a default one is made.
        if (!player)
            player = MakePlayer();
        return te.Create("Rules")->AddComponentWith<ParameterManager>([&](ParameterManager& rules) {
            rules.scoreTarget = scoreTarget;
            rules.countdownTimer = countdownTimer;
            rules.player = player;
            for (int k = 0; k < anchors; ++k) {
                engine::SceneObject* anchor = te.Create("Anchor" + std::to_string(k));
                // Anchor k shares its x with section k from MakeSection, but stands at z = 0. The
                // first point is at z = 3, and with two radii of 0.5 there is a gap of 2, so
                // arriving does not pick anything up.
                anchor->SetPosition({100.0f * static_cast<float>(k), 1.0f, 0.0f});
                rules.transforms.emplace_back(anchor);
            }
            rules.textTarget = textTarget;
            rules.textScore = textScore;
            rules.addText = addText;
            rules.countdownText = countdownText;
            rules.addTimeText = addTimeText;
        });
    }

    // A score point template: a trigger ball of radius 0.5 on the root.
    static std::shared_ptr<engine::Template> PointTemplate(const std::string& name) {
        // The name is pasted into the JSON text as it is, so it must not contain quotes or
        // backslashes, or the text no longer parses as meant.
        auto document = std::make_unique<nlohmann::json>(nlohmann::json::parse(R"({"root": {
            "name": ")" + name + R"(",
            "components": [{"type": "SphereCollider", "fields": {"isTrigger": true, "radius": 0.5}}]
        }})"));
        // The template takes over the parsed document, so it does not depend on anything local to
        // this function.
        return std::make_shared<engine::Template>(name + ".json", std::move(document));
    }

    // A catalogue of `entries` points; entry i scores i + 1 through the
    // EffectOperation on the catalogue's own object.
    ScorePointScriptObject* MakeCatalogue(int entries) {
        engine::SceneObject* object = te.Create("ScorePointSO");
        // Stored before the entries are built, because AddScoreCall uses this member as the target
        // of each call.
        effects = object->AddComponent<EffectOperation>();
        return object->AddComponentWith<ScorePointScriptObject>([&](ScorePointScriptObject& so) {
            for (int i = 0; i < entries; ++i) {
                ScorePoint entry;
                entry.name = "Point" + std::to_string(i);
                entry.id = i;
                entry.template_ = PointTemplate("Point" + std::to_string(i));
                // The scores differ from entry to entry, so a total tells which points were taken:
                // entries 0 and 2 together give 1 + 3 = 4.
                entry.buffEffect.AddCall(AddScoreCall(i + 1));
                so.scorePoints.push_back(std::move(entry));
            }
        });
    }

    // Builds by hand one bound call: a target, an operation name, an argument and the function
    // that joins them. MakeCatalogue must have set the effects member first.
    engine::BoundEvent::Call AddScoreCall(int score) {
        engine::BoundEvent::Call call;
        call.target = engine::Ref<engine::Trackable>(effects);
        call.operation = "AddScore";
        // The cast holds because the target is set to an EffectOperation just above. The argument
        // has to hold an int, as it does below, since std::get throws for another type.
        call.run = [](engine::Trackable& target, const engine::BoundEvent::Argument& argument) {
            static_cast<EffectOperation&>(target).AddScore(std::get<int>(argument));
        };
        call.argument = score;
        return call;
    }

    // A section root with a PointList and `points` spawn points of entry
    // `id`, at x = 100 * section and z = 3, 6, 9...
    PointList* MakeSection(int section, int points, int id = 0, bool random = false) {
        engine::SceneObject* root = te.Create("Section" + std::to_string(section));
        // The markers come first and the list last, within one construction block, so the root
        // already has its children when the list is added.
        te->BeginConstruction();
        for (int p = 0; p < points; ++p) {
            engine::SceneObject* marker = te.Create("Spawn" + std::to_string(p), root);
            // Neighbours are 3 apart. A player of radius 0.5 reaches a point of radius 0.5 only
            // within 1, so it can touch one at a time.
            marker->SetPosition(
                {100.0f * static_cast<float>(section), 1.0f, 3.0f * static_cast<float>(p) + 3.0f});
            marker->AddComponentWith<SpawnPoint>([&](SpawnPoint& point) {
                point.id = id;
                point.isRandomSpawn = random;
            });
        }
        PointList* list = root->AddComponent<PointList>();
        te->EndConstruction();
        return list;
    }

    SpawnPointManager* MakeSpawner(ScorePointScriptObject* catalogue,
                                   const std::vector<PointList*>& sections) {
        return te.Create("Spawner")->AddComponentWith<SpawnPointManager>(
            [&](SpawnPointManager& spawner) {
                spawner.scorePointSO = catalogue;
                // Starts from an empty list, so the spawner's section indices match the order of
                // the argument exactly.
                spawner.pointLists.clear();
                for (PointList* section : sections)
                    spawner.pointLists.emplace_back(section);
            });
    }

    // The points spawned in a section, in order (null where none was made).
    static std::vector<engine::SceneObject*> PointsOf(const PointList& section) {
        // Nulls are kept, so position i in the result still belongs to marker i.
        std::vector<engine::SceneObject*> points;
        for (const auto& marker : section.spawnPoints)
            points.push_back(marker ? marker->SpawnedPoint() : nullptr);
        return points;
    }

    // Declared before the modules because their initialisers call into it. Members are built in
    // this order and destroyed in reverse, so the engine also outlives these references.
    engine::TestEngine te{OneStepPerFrame()};
    engine::PhysicsWorld& physics = te.GetEngine().AddModule<engine::PhysicsWorld>();
    engine::InputSystem& input = te.GetEngine().AddModule<engine::InputSystem>();

    // Null until MakePlayer's result is stored here, by MakeRules or by the test itself.
    engine::SceneObject* player = nullptr;
    EffectOperation* effects = nullptr;
    engine::Text* textTarget = nullptr;
    engine::Text* textScore = nullptr;
    engine::Text* addText = nullptr;
    engine::Text* countdownText = nullptr;
    engine::Text* addTimeText = nullptr;
};

}  // namespace KAV::runtest
