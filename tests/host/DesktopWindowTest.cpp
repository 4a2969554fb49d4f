#include "host/DesktopWindow.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/MissingDependency.h"

#include "SdlTestSupport.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/testing/TestEngine.h"
#include "tests/support/VirtualDisplay.h"

namespace KAV::Host {
namespace {

using testing::ScopedEnv;
using testing::ScopedLog;

// A hidden window on the test's X display (an Xvfb when there is no other):
// a real window, GL context, renderer and event queue.
class DesktopWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        KAV_REQUIRE_DISPLAY();
        options.hidden = true;
        ScopedLog log;
        window = DesktopWindow::Open(t.GetEngine(), options);
        std::string lines;
        for (const engine::LogLine& line : log.Sink().Lines())
            lines += line.text + "\n";
        ASSERT_NE(window, nullptr) << "no window on the display " << getenv("DISPLAY") << ":\n"
                                   << lines;
    }
    void TearDown() override { window.reset(); }

    void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    engine::TestEngine t;
    engine::InputSystem& input = t.GetEngine().AddModule<engine::InputSystem>();
    WindowOptions options;
    std::unique_ptr<DesktopWindow> window;
};

TEST_F(DesktopWindowTest, TheWindowOpensWithTheGamesTitle) {
    EXPECT_STREQ(SDL_GetWindowTitle(window->Window().Get()), "kav-game");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window->Window().Get(), &width, &height);
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 720);
    EXPECT_TRUE((SDL_GetWindowFlags(window->Window().Get()) & SDL_WINDOW_RESIZABLE) != 0);
}

TEST_F(DesktopWindowTest, PumpingWithNothingWaitingKeepsTheGameRunning) {
    EXPECT_TRUE(window->PumpEvents());
    EXPECT_TRUE(window->PumpEvents());
}

TEST_F(DesktopWindowTest, ClosingTheWindowEndsTheRun) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(window->PumpEvents());
    EXPECT_TRUE(window->Window().QuitRequested());
}

TEST_F(DesktopWindowTest, AClickInTheWindowIsATouchOnTheGamesScreen) {
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.state = SDL_PRESSED;
    click.button.windowID = SDL_GetWindowID(window->Window().Get());
    click.button.x = 640;  // the middle of the 1280 x 720 window
    click.button.y = 180;  // a quarter of the way down
    Push(click);
    ASSERT_TRUE(window->PumpEvents());
    t.Step();
    ASSERT_EQ(engine::Input::TouchCount(), 1);
    const engine::Touch touch = engine::Input::GetTouch(0);
    EXPECT_FLOAT_EQ(touch.position.x, 960.0f);
    EXPECT_FLOAT_EQ(touch.position.y, 810.0f);
}

// A control of the desktop's own over part of the game (the banner's close
// button, bottom right): a press that starts on it is the desktop's, moves
// and release included, also when the next pump claims nothing (the banner
// closed); a press elsewhere reaches the game.
TEST_F(DesktopWindowTest, APressOnAClaimedAreaIsTheDesktopsAndTheRestReachTheGame) {
    const Uint32 id = SDL_GetWindowID(window->Window().Get());
    auto button = [id](Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.windowID = id;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    // Screen pixels 1800..1900 x 20..120 are window points 1200..1266 x 640..706.
    const engine::ScreenRect claimed{{1800.0f, 20.0f}, {1900.0f, 120.0f}};
    std::vector<glm::vec2> presses;
    Push(button(SDL_MOUSEBUTTONDOWN, 1230, 680));
    ASSERT_TRUE(window->PumpEvents(presses, claimed));
    t.Step();
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_TRUE(claimed.Contains(presses[0]));
    EXPECT_EQ(engine::Input::TouchCount(), 0) << "the game never sees the claimed press";
    Push(button(SDL_MOUSEBUTTONUP, 1230, 680));
    ASSERT_TRUE(window->PumpEvents());
    t.Step();
    EXPECT_FALSE(engine::Input::GetMouseButtonUp(0)) << "nor its release";

    presses.clear();
    Push(button(SDL_MOUSEBUTTONDOWN, 640, 360));
    ASSERT_TRUE(window->PumpEvents(presses, claimed));
    t.Step();
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(engine::Input::TouchCount(), 1) << "a press beside the claimed area plays the game";
}

TEST_F(DesktopWindowTest, AKeyPressReachesTheGame) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.sym = SDLK_SPACE;
    key.key.keysym.scancode = SDL_SCANCODE_SPACE;
    key.key.windowID = SDL_GetWindowID(window->Window().Get());
    Push(key);
    ASSERT_TRUE(window->PumpEvents());
    t.Step();
    EXPECT_TRUE(engine::Input::GetKeyDown("Space"));
}

// Over the video or a native card, Escape is the overlay's: it closes it
// as its close button does, and does not also pause or resume the game.
TEST_F(DesktopWindowTest, EscapeOverACoveringOverlayIsTheDesktopsAndOtherwiseTheGames) {
    const Uint32 id = SDL_GetWindowID(window->Window().Get());
    auto key = [id](Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.windowID = id;
        return e;
    };
    std::vector<glm::vec2> presses;
    Push(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    Push(key(SDL_KEYDOWN, SDLK_SPACE, SDL_SCANCODE_SPACE));
    ASSERT_TRUE(window->PumpEvents(presses));
    t.Step();
    EXPECT_TRUE(window->EscapeTaken());
    EXPECT_FALSE(engine::Input::GetKeyDown("Escape"));
    EXPECT_TRUE(engine::Input::GetKeyDown("Space")) << "other keys still reach the game";
    // Only that pump's: the next one without Escape takes nothing.
    Push(key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    ASSERT_TRUE(window->PumpEvents(presses));
    t.Step();
    EXPECT_FALSE(window->EscapeTaken());
    // The system's repeats of a held Escape close nothing more.
    Push(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 1));
    ASSERT_TRUE(window->PumpEvents(presses));
    EXPECT_FALSE(window->EscapeTaken());

    // With the banner only (a claimed corner) or nothing up, Escape is the game's.
    const engine::ScreenRect corner{{1800.0f, 20.0f}, {1900.0f, 120.0f}};
    Push(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    ASSERT_TRUE(window->PumpEvents(presses, corner));
    t.Step();
    EXPECT_FALSE(window->EscapeTaken());
    EXPECT_TRUE(engine::Input::GetKeyDown("Escape"));
    Push(key(SDL_KEYUP, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    Push(key(SDL_KEYDOWN, SDLK_ESCAPE, SDL_SCANCODE_ESCAPE));
    ASSERT_TRUE(window->PumpEvents());
    t.Step();
    EXPECT_FALSE(window->EscapeTaken());
    EXPECT_TRUE(engine::Input::GetKeyDown("Escape"));
}

TEST_F(DesktopWindowTest, PresentingAFrameDrawsTheEnginesLists) {
    t.Step();
    window->Present();
    window->Present();
    EXPECT_FLOAT_EQ(window->Renderer().GetLetterbox().Scale(), 1280.0f / 1920.0f);
}

TEST(DesktopWindowDisplayTest, WithoutADisplayOpenGivesNothingAndSaysSo) {
    ScopedEnv video("SDL_VIDEODRIVER", "no-such-display");
    ScopedLog log;
    engine::TestEngine t;
    EXPECT_EQ(DesktopWindow::Open(t.GetEngine(), WindowOptions{}), nullptr);
    EXPECT_TRUE(log.Sink().Contains("window: no display"));
    EXPECT_TRUE(log.Sink().Contains("running without a window"));
}

}  // namespace
}  // namespace KAV::Host
