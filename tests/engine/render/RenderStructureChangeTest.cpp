// The render system looks its displays up among all objects only when the
// engine's structure changed. These hold it to drawing every change the
// frame it happens: displays coming and going, and the values of the ones
// that stay (sprites, places, colours, sorting orders, the camera).

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDisplay.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

// Destroys its own object in its every-frame step, before the render phase.
class SelfDestroyer : public Component {
public:
    void OnUpdate() override {
        // Stays idle until armed, so a test can first draw a frame with the object present.
        if (armed)
            GetEngine().Destroy(&Object());
    }
    bool armed = false;
};

class RenderStructureChangeTest : public ::testing::Test {
protected:
    // A tagged orthographic camera and one sprite built in memory, so no image file is needed. The
    // orthographic size keeps its default, on which the 108 pixels per unit expected further down
    // depend.
    void SetUp() override {
        Screen::SetSize(1920, 1080);
        SceneObject* o = t.Create("Main Camera");
        o->SetTag("MainCamera");
        o->SetPosition({0, 0, -10});
        camera = o->AddComponent<Camera>();
        camera->orthographic = true;
        sprite = std::make_shared<Sprite>();
        sprite->rect = {0, 0, 200, 100};
        sprite->imageWidth = 200;
        sprite->imageHeight = 100;
    }

    // Displays share the one sprite and the default sorting order, so they are drawn in the order
    // of their objects' creation unless a test changes that.
    SpriteDisplay* AddDisplay(const std::string& name, glm::vec3 position = {0, 0, 0}) {
        SceneObject* o = t.Create(name);
        o->SetPosition(position);
        auto* display = o->AddComponent<SpriteDisplay>();
        display->sprite = sprite;
        return display;
    }

    // Runs one whole frame and then lists the names in drawing order. Every call advances the
    // engine, so changes made between two calls must show in the second, and SpriteDraws read
    // afterwards belongs to that last frame. A draw whose display no longer exists is listed as
    // "(gone)" instead of being followed.
    std::vector<std::string> Drawn() {
        t.Step();
        std::vector<std::string> names;
        for (const SpriteDraw& d : render.SpriteDraws())
            names.push_back(d.display ? d.display->Object().Name() : "(gone)");
        return names;
    }

    using Names = std::vector<std::string>;

    TestEngine t;
    // Initialised from t, so it must be declared after it.
    RenderSystem& render = t.GetEngine().AddModule<RenderSystem>();
    Camera* camera = nullptr;
    std::shared_ptr<Sprite> sprite;
};

// Each step changes the structure in one more way, through components or whole objects, and looks
// at the very next frame. Something switched off and on again must return to its old place, not to
// the end of the list.
TEST_F(RenderStructureChangeTest, DisplaysComingAndGoingShowTheFrameTheyDoSo) {
    SpriteDisplay* a = AddDisplay("A");
    AddDisplay("B");
    EXPECT_EQ(Drawn(), (Names{"A", "B"}));
    AddDisplay("C");
    EXPECT_EQ(Drawn(), (Names{"A", "B", "C"}));
    a->SetEnabled(false);
    EXPECT_EQ(Drawn(), (Names{"B", "C"}));
    a->SetEnabled(true);
    t->Find("B")->SetActive(false);
    EXPECT_EQ(Drawn(), (Names{"A", "C"}));
    // B is inactive here and the plain search would not do; the second argument lets the search
    // return inactive objects.
    t->Find("B", true)->SetActive(true);
    EXPECT_EQ(Drawn(), (Names{"A", "B", "C"}));
    // A second display on an object that had one draws after it.
    a->Object().AddComponent<SpriteDisplay>()->sprite = sprite;
    EXPECT_EQ(Drawn(), (Names{"A", "A", "B", "C"}));
    // Destroys only the first display. Its object lives on with the second one, so "A" is still
    // listed once.
    t->Destroy(a);
    EXPECT_EQ(Drawn(), (Names{"A", "B", "C"}));
    // Only the address is compared, since a is destroyed and must not be followed.
    EXPECT_NE(render.SpriteDraws()[0].display.Get(), a);
    t->Destroy(t->Find("C"));
    EXPECT_EQ(Drawn(), (Names{"A", "B"}));
}

TEST_F(RenderStructureChangeTest, AnObjectDestroyedEarlierInTheFrameIsNotDrawnInIt) {
    AddDisplay("Stays");
    SpriteDisplay* going = AddDisplay("Goes");
    // The first frame runs unarmed to show that the object was being drawn, so its absence
    // afterwards comes from the destruction alone.
    auto* destroyer = going->Object().AddComponent<SelfDestroyer>();
    EXPECT_EQ(Drawn(), (Names{"Stays", "Goes"}));
    destroyer->armed = true;
    EXPECT_EQ(Drawn(), (Names{"Stays"}));
}

TEST_F(RenderStructureChangeTest, ValuesOfTheDisplaysThatStayAreReadEveryFrame) {
    SpriteDisplay* a = AddDisplay("A");
    SpriteDisplay* b = AddDisplay("B");
    EXPECT_EQ(Drawn(), (Names{"A", "B"}));
    // A value changes but no display comes or goes, so this must work without a new lookup.
    a->sortingOrder = 1;
    EXPECT_EQ(Drawn(), (Names{"B", "A"}));
    // The sequence follows the order in which displays are found, not the order of drawing: B is
    // drawn first but was found second, so it keeps 1.
    EXPECT_EQ(render.SpriteDraws()[0].sequence, 1u);
    EXPECT_EQ(render.SpriteDraws()[1].sequence, 0u);

    // A display without a sprite is left out, and numbered as if absent.
    a->sprite = nullptr;
    EXPECT_EQ(Drawn(), (Names{"B"}));
    EXPECT_EQ(render.SpriteDraws()[0].sequence, 0u);
    // A different sprite object of the same size, so only the pointer can tell whether the new one
    // was picked up.
    auto other = std::make_shared<Sprite>();
    other->rect = sprite->rect;
    other->imageWidth = sprite->imageWidth;
    other->imageHeight = sprite->imageHeight;
    a->sprite = other;
    a->color = {1, 0, 0, 1};
    a->textureOffset = {0.5f, 0.0f};
    EXPECT_EQ(Drawn(), (Names{"B", "A"}));
    EXPECT_EQ(render.SpriteDraws()[1].sprite, other);
    EXPECT_EQ(render.SpriteDraws()[1].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(render.SpriteDraws()[1].textureOffset, glm::vec2(0.5f, 0.0f));

    // B is draw 0 throughout, as A has the higher sorting order. Moving B one unit right shifts it
    // 108 pixels (1080 pixels over a view 10 units high); moving the camera by the same unit
    // brings it back.
    const float before = render.SpriteDraws()[0].min.x;
    b->Object().SetPosition({1, 0, 0});
    // Called for the frame it runs; the names are not needed.
    Drawn();
    EXPECT_NEAR(render.SpriteDraws()[0].min.x, before + 108.0f, 0.05f);
    camera->Object().SetPosition({1, 0, -10});
    Drawn();
    EXPECT_NEAR(render.SpriteDraws()[0].min.x, before, 0.05f);
}

TEST_F(RenderStructureChangeTest, CornersAndDepthsAreWhereTheCameraPutsThem) {
    // A perspective camera turned and moved under a parent of its own, and
    // sprites turned, scaled and nested: every corner must land exactly
    // where the camera's own projection puts it.
    SceneObject* rig = t.Create("Rig");
    rig->SetPosition({0.5f, -0.25f, -2.0f});
    rig->SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 10, 0))));
    camera->Object().SetParent(rig);
    camera->Object().SetLocalRotation(glm::quat(glm::radians(glm::vec3(5, -3, 2))));
    camera->orthographic = false;
    camera->fieldOfView = 50.0f;

    SpriteDisplay* near = AddDisplay("Near", {0.3f, 0.2f, 1.0f});
    near->Object().SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 0, 30))));
    SpriteDisplay* far = AddDisplay("Far", {-1.0f, 0.5f, 6.0f});
    far->flipX = true;
    far->Object().SetLocalScale({1.5f, 0.5f, 1.0f});
    SceneObject* holder = t.Create("Holder");
    holder->SetPosition({2.0f, -1.0f, 3.0f});
    holder->SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 0, -15))));
    SpriteDisplay* nested = AddDisplay("Nested", {0, 0, 0});
    nested->Object().SetParent(holder);
    nested->Object().SetLocalPosition({0.5f, 0.5f, 0.0f});

    // Objects at z 1, 6 and 3 still come in creation order: with equal sorting orders, distance
    // does not rearrange them. The assertion also makes sure the loop below has draws to check.
    ASSERT_EQ(Drawn(), (Names{"Near", "Far", "Nested"}));
    const glm::mat4 view = camera->ViewMatrix();
    for (const SpriteDraw& d : render.SpriteDraws()) {
        std::array<glm::vec3, 4> corners;
        // Must succeed before the corners are used, as the array has no values until it is filled.
        ASSERT_TRUE(d.display->WorldCorners(corners));
        for (int i = 0; i < 4; ++i) {
            const glm::vec3 screen = camera->WorldToScreen(corners[i]);
            EXPECT_FLOAT_EQ(d.corners[i].x, screen.x) << d.display->Object().Name() << " " << i;
            EXPECT_FLOAT_EQ(d.corners[i].y, screen.y) << d.display->Object().Name() << " " << i;
        }
        // Depth is the view-space z of the object's own position, not of a corner or the sprite's
        // middle.
        EXPECT_FLOAT_EQ(d.depth, (view * glm::vec4(d.display->Object().Position(), 1.0f)).z);
    }
}

}  // namespace
}  // namespace engine
