#include "host/DesktopWindow.h"

#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"

namespace KAV::Host {

std::unique_ptr<DesktopWindow> DesktopWindow::Open(engine::Engine& engine,
                                                   const WindowOptions& options) {
    std::unique_ptr<SdlWindow> window = SdlWindow::Create(options);
    if (window == nullptr)
        return nullptr;
    return std::unique_ptr<DesktopWindow>(new DesktopWindow(engine, std::move(window), options));
}

DesktopWindow::DesktopWindow(engine::Engine& engine, std::unique_ptr<SdlWindow> window,
                             const WindowOptions& options)
    : engine_(engine), window_(std::move(window)) {
    SdlRenderer::Options drawing;
    drawing.fontPath = options.fontPath;
    renderer_ = std::make_unique<SdlRenderer>(window_->Renderer(), std::move(drawing));
}

bool DesktopWindow::PumpEvents() {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr);
}

bool DesktopWindow::PumpEvents(std::vector<glm::vec2>& modalPresses) {
    engine::InputSystem* input = engine_.Module<engine::InputSystem>();
    return window_->PumpEvents(input != nullptr ? &input->State() : nullptr, &modalPresses);
}

void DesktopWindow::Present(std::span<const engine::UIDrawItem> overlay) {
    renderer_->DrawFrame(engine_);
    renderer_->DrawOver(overlay);
    window_->Present();
}

void DesktopWindow::Present() {
    renderer_->DrawFrame(engine_);
    window_->Present();
}

}  // namespace KAV::Host
