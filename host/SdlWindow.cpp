#include "host/SdlWindow.h"

#include <algorithm>
#include <string>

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

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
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

    Uint32 rendererFlags = SDL_RENDERER_ACCELERATED;
    if (options.vsync)
        rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    window->renderer_ = SDL_CreateRenderer(window->window_, -1, rendererFlags);
    if (window->renderer_ == nullptr) {
        Log::Info(std::string("window: no accelerated drawing (") + SDL_GetError() +
                  "); drawing in software");
        window->renderer_ = SDL_CreateRenderer(window->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (window->renderer_ == nullptr) {
        Log::Info(std::string("window: nothing can draw into it (") + SDL_GetError() +
                  "); running without a window");
        return nullptr;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(window->renderer_, &info) == 0) {
        window->vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        window->accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        const char* driver = SDL_GetCurrentVideoDriver();
        Log::Info(std::string("window: ") + std::to_string(width) + " x " + std::to_string(height) +
                  " on \"" + (driver != nullptr ? driver : "?") + "\", drawing with \"" +
                  (info.name != nullptr ? info.name : "?") + "\"" +
                  (window->vsync_ ? " in step with the display" : ""));
    }
    window->UpdateLetterbox();
    return window;
}

SdlWindow::~SdlWindow() {
    if (renderer_ != nullptr)
        SDL_DestroyRenderer(renderer_);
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
    // Mouse positions come in window points; the window may have been
    // resized (or the game's screen changed) since the last pump.
    UpdateLetterbox();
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
        const bool mouse = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP ||
                           event.type == SDL_MOUSEMOTION;
        if (modalPresses != nullptr && mouse) {
            if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT)
                modalPresses->push_back(mapper_.GetLetterbox().ToScreen(
                    {static_cast<float>(event.button.x), static_cast<float>(event.button.y)}));
            continue;
        }
        if (input != nullptr)
            mapper_.Feed(event, *input);
    }
    return !quit_;
}

void SdlWindow::ToggleFullscreen() {
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        Log::Info(std::string("window: full screen cannot be switched (") + SDL_GetError() + ")");
    UpdateLetterbox();
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer_);
}

}  // namespace KAV::Host
