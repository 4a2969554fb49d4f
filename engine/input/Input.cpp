/*
 * Answers static input queries from the InputSystem of the current engine, looked up again on
 * every call so no pointer outlives an engine switch. Plain reads go through Read(), which turns a
 * missing system into null, and each query then picks its own neutral value. TakeKeyDown() and
 * Feed() change the state, so they go to Running() directly for mutable access.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {

namespace {
// The facade reads the running engine's input.
InputSystem* Running() {
    // HasCurrent() is tested first so that Current() is asked only when an engine exists. Callers
    // must expect null.
    return Engine::HasCurrent() ? Engine::Current().Module<InputSystem>() : nullptr;
}
}  // namespace

const InputState* Input::Read() {
    InputSystem* system = Running();
    return system ? &system->State() : nullptr;
}

float Input::GetAxis(std::string_view name) {
    const InputState* s = Read();
    return s ? s->Axis(name) : 0.0f;
}

bool Input::GetKey(std::string_view name) {
    const InputState* s = Read();
    return s && s->Key(name);
}

bool Input::GetKeyDown(std::string_view name) {
    const InputState* s = Read();
    return s && s->KeyDown(name);
}

bool Input::TakeKeyDown(std::string_view name) {
    InputSystem* system = Running();
    return system && system->State().TakeKeyDown(name);
}

bool Input::GetKeyUp(std::string_view name) {
    const InputState* s = Read();
    return s && s->KeyUp(name);
}

int Input::TouchCount() {
    const InputState* s = Read();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    // With no system TouchCount() is 0, so every index fails this test and Read() is dereferenced
    // only when it is not null.
    if (index >= 0 && index < TouchCount())
        return Read()->Touches()[static_cast<std::size_t>(index)];
    Log::Warning("input: no touch " + std::to_string(index) + " this frame (" +
                 std::to_string(TouchCount()) + " down)");
    return Touch{};
}

glm::vec2 Input::MousePosition() {
    const InputState* s = Read();
    return s ? s->MousePosition() : glm::vec2(0.0f);
}

bool Input::GetMouseButton(int button) {
    const InputState* s = Read();
    return s && s->MouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    const InputState* s = Read();
    return s && s->MouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    const InputState* s = Read();
    return s && s->MouseButtonUp(button);
}

bool Input::HasFocus() {
    const InputState* s = Read();
    return !s || s->Focused();
}

bool Input::FocusLost() {
    const InputState* s = Read();
    return s && s->FocusLost();
}

InputState& Input::Feed() {
    // The fallback is static because the caller gets a reference that must stay valid after this
    // call returns.
    if (InputSystem* system = Running())
        return system->State();
    // Feeding before the host made its input system is a wiring fault; the
    // values land in a state nobody reads rather than crashing.
    static InputState nowhere;
    // Hosts may feed many times a frame, so the flag limits the warning to one for the whole run.
    static bool warned = false;
    if (!warned) {
        warned = true;
        Log::Warning("input: fed with no input system running; the input is dropped");
    }
    return nowhere;
}

}  // namespace engine
