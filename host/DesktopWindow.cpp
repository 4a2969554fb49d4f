#include "host/DesktopWindow.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace KAV::Host {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(engine::Engine& engine,
                                                   const WindowOptions& options) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(options);
    if (window == nullptr)
        return nullptr;
    std::unique_ptr<DesktopWindow> desktop(new DesktopWindow(engine, std::move(window)));
    GlRenderer::Options drawing;
    drawing.fontPath = options.fontPath;
    desktop->renderer_ = GlRenderer::Create(std::move(drawing));
    if (desktop->renderer_ == nullptr) {
        engine::Log::Info("window: nothing can draw into it; running without a window");
        return nullptr;
    }
    return desktop;
}

DesktopWindow::DesktopWindow(engine::Engine& engine, std::unique_ptr<SdlWindow> window)
    : engine_(engine), window_(std::move(window)) {}

bool DesktopWindow::PumpEvents() {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr);
}

bool DesktopWindow::PumpEvents(std::vector<glm::vec2>& modalPresses) {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr, &modalPresses);
}

void DesktopWindow::Draw(std::span<const engine::UIDrawItem> overlay) {
    window_->MakeCurrent();
    int width = 0;
    int height = 0;
    window_->OutputSize(width, height);
    renderer_->DrawFrame(engine_, overlay, width, height);
}

void DesktopWindow::Present(std::span<const engine::UIDrawItem> overlay) {
    Draw(overlay);
    window_->Present();
}

void DesktopWindow::Present() {
    Present({});
}

}  // namespace KAV::Host
