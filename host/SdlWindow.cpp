#include "host/SdlWindow.h"

#include "engine/input/InputState.h"

#include <algorithm>
#include <string>

#include <epoxy/gl.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

namespace KAV::Host {

using engine::Log;

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options) {
    // A full-screen game that minimises whenever focus moves to another
    // screen is no use on a desktop.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    auto video = std::make_unique<SdlSubsystem>(SDL_INIT_VIDEO);
    if (!video->Ok()) {
        Log::Info("window: no display (" + video->Fault() + "); running without a window");
        return nullptr;
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->video_ = std::move(video);

    // GL 3.3 core with a depth buffer, asked for before the window exists
    // (the window's pixel format follows from them).
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    const int width = std::clamp(options.width, 160, 16384);
    const int height = std::clamp(options.height, 90, 16384);
    window->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                       SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window->window_ == nullptr) {
        Log::Info(std::string("window: cannot be opened (") + SDL_GetError() +
                  "); running without a window");
        return nullptr;
    }
    SDL_SetWindowMinimumSize(window->window_, 160, 90);
    // SDL starts with text input on; it waits for a field that asks.
    SDL_StopTextInput();

    window->context_ = SDL_GL_CreateContext(window->window_);
    if (window->context_ == nullptr) {
        Log::Info(std::string("window: no OpenGL 3.3 to draw with (") + SDL_GetError() +
                  "); running without a window");
        return nullptr;
    }
    SDL_GL_MakeCurrent(window->window_, window->context_);
    if (epoxy_gl_version() < 33) {
        Log::Info("window: the OpenGL driver gives version " +
                  std::to_string(epoxy_gl_version() / 10) + "." +
                  std::to_string(epoxy_gl_version() % 10) + ", not 3.3; running without a window");
        return nullptr;
    }
    window->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync)
        SDL_GL_SetSwapInterval(0);
    const auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value != nullptr ? value : "?");
    };
    const std::string renderer = text(GL_RENDERER);
    // Mesa's software rasterisers name themselves.
    window->accelerated_ = renderer.find("llvmpipe") == std::string::npos &&
                           renderer.find("softpipe") == std::string::npos &&
                           renderer.find("Software") == std::string::npos;
    const char* driver = SDL_GetCurrentVideoDriver();
    Log::Info("window: " + std::to_string(width) + " x " + std::to_string(height) + " on \"" +
              (driver != nullptr ? driver : "?") + "\", drawing with OpenGL " + text(GL_VERSION) +
              " on \"" + renderer + "\"" + (window->vsync_ ? " in step with the display" : ""));
    window->UpdateLetterbox();
    return window;
}

SdlWindow::~SdlWindow() {
    if (context_ != nullptr)
        SDL_GL_DeleteContext(context_);
    if (window_ != nullptr)
        SDL_DestroyWindow(window_);
}

void SdlWindow::UpdateLetterbox() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    mapper_.SetLetterbox(
        Letterbox(width, height, engine::Screen::Width(), engine::Screen::Height()));
}

bool SdlWindow::PumpEvents(engine::InputState* input) {
    return PumpEvents(input, nullptr);
}

bool SdlWindow::PumpEvents(engine::InputState* input, std::vector<glm::vec2>* modalPresses) {
    return PumpEvents(input, modalPresses, nullptr);
}

bool SdlWindow::PumpEvents(engine::InputState* input, std::vector<glm::vec2>* modalPresses,
                           const engine::ScreenRect* claimed) {
    // Mouse positions come in window points; the window may have been
    // resized (or the game's screen changed) since the last pump.
    UpdateLetterbox();
    if (input != nullptr)
        FollowTextEntry(input->TextEntry());
    escapeTaken_ = false;
    // An overlay that covers the game (the video, a native card) closes on
    // Escape as on its close button, and the game does not see the key.
    const bool covered = modalPresses != nullptr && claimed == nullptr;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            quit_ = true;
            continue;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            UpdateLetterbox();
        // F11 is the desktop's own full-screen switch; the game sees the key
        // as well, and no game screen asks for it.
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F11)
            ToggleFullscreen();
        if (covered && event.type == SDL_KEYDOWN &&
            event.key.keysym.scancode == SDL_SCANCODE_ESCAPE) {
            escapeTaken_ = escapeTaken_ || event.key.repeat == 0;
            continue;
        }
        const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                           event.type == SDL_MOUSEMOTION;
        // The rest of a press the desktop took stays with it, also when the
        // overlay it closed is gone by the time the button comes up.
        if (mouse && claimedPress_) {
            if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT)
                claimedPress_ = false;
            continue;
        }
        if (modalPresses != nullptr && mouse && Claims(event, claimed, *modalPresses))
            continue;
        if (input != nullptr)
            mapper_.Feed(event, *input);
    }
    return !quit_;
}

bool SdlWindow::Claims(const SDL_Event& event, const engine::ScreenRect* claimed,
                       std::vector<glm::vec2>& presses) {
    const bool leftDown =
        event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT;
    if (leftDown) {
        const glm::vec2 at = mapper_.GetLetterbox().ToScreen(
            {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
        if (claimed == nullptr || claimed->Contains(at)) {
            presses.push_back(at);
            claimedPress_ = true;
            return true;
        }
    }
    return claimed == nullptr;
}

void SdlWindow::FollowTextEntry(const engine::TextEntryFeed& entry) {
    // The window's text input (and with it an input method's candidate box)
    // is on only while a field has the keyboard, so typing elsewhere plays
    // the game rather than composing characters.
    const bool active = SDL_IsTextInputActive() == SDL_TRUE;
    if (entry.Wanted() && !active) {
        const Letterbox& box = mapper_.GetLetterbox();
        const glm::vec2 topLeft = box.ToOutput({entry.WantedMin().x, entry.WantedMax().y});
        const glm::vec2 bottomRight = box.ToOutput({entry.WantedMax().x, entry.WantedMin().y});
        SDL_Rect rect{static_cast<int>(topLeft.x), static_cast<int>(topLeft.y),
                      static_cast<int>(bottomRight.x - topLeft.x),
                      static_cast<int>(bottomRight.y - topLeft.y)};
        SDL_SetTextInputRect(&rect);
        SDL_StartTextInput();
    } else if (!entry.Wanted() && active) {
        SDL_StopTextInput();
    }
}

void SdlWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Info(std::string("window: full screen cannot be switched (") + SDL_GetError() + ")");
    UpdateLetterbox();
}

void SdlWindow::Present() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::MakeCurrent() const {
    SDL_GL_MakeCurrent(window_, context_);
}

void SdlWindow::OutputSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

}  // namespace KAV::Host
