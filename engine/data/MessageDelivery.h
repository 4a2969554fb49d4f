#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FrameService.h"

namespace engine {

class Component;
class Engine;
class SceneObject;

// Delivers a text to a bindable operation of a named scene object, on the
// main thread, in the frame's platform-message phase: how the platform layer
// (the phone's side, or the desktop host standing in for it) talks to the
// game. A text sent now arrives in the next platform-message phase, never
// inside the caller's own call, so the receiver always runs at the same point
// of the frame.
//
//   auto& delivery = engine.AddModule<MessageDelivery>();   // the engine owns it
//   delivery.Send("Receiver4Platform", "OnMessageFromPlatform2Game", text);
//
// The receiver is the first live object of that name in discovery order,
// hidden ones included (a receiver is usually hidden); every component of it
// whose registered type has the operation, taking a text, gets the text. A
// text for which no such object or operation exists is dropped with a
// warning. Texts sent while the phase delivers wait for the next frame.
//
// Main thread only.
class MessageDelivery : public FrameService {
public:
    ~MessageDelivery() override;
    MessageDelivery(const MessageDelivery&) = delete;
    MessageDelivery& operator=(const MessageDelivery&) = delete;

    void Send(std::string objectName, std::string operation, std::string text);
    std::size_t PendingCount() const { return inbox_.size(); }

    void RunPhase(FramePhase phase, Engine& engine) override;

private:
    friend class Engine;
    explicit MessageDelivery(Engine& engine);

    struct Message {
        std::string objectName;
        std::string operation;
        std::string text;
    };

    void Deliver(Engine& engine, const Message& message);
    static SceneObject* FindReceiver(const Engine& engine, std::string_view name);
    static bool Call(Component& component, const Message& message);

    Engine& engine_;
    std::vector<Message> inbox_;
    std::vector<Message> delivering_;  // kept between frames so delivering reuses its memory
};

}  // namespace engine
