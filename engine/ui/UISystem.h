#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/FrameService.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIPaintList.h"

namespace engine {

class Engine;

// Builds the frame's UI draw list in the render phase, in paint order (see
// UIPaintList): the host draws it over the world, first item first. One per
// engine:
//
//   engine.AddModule<UISystem>();   // the engine owns it
//
// After the first frames the list reuses its memory, texts included.
class UISystem : public FrameService {
public:
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    void RunPhase(FramePhase phase, Engine& engine) override;

    // The list built in the last render phase.
    std::span<const UIDrawItem> DrawList() const { return {items_.data(), count_}; }

    // Whether anything draws the list (default: yes). Off (a headless run),
    // the render phase builds nothing and the list stays empty.
    void SetDrawn(bool drawn);
    bool Drawn() const { return drawn_; }

private:
    friend class Engine;
    explicit UISystem(Engine& engine);

    void Build(const Engine& engine);
    void Fill(UIDrawItem& item, const UIElement& element) const;

    Engine* engine_;
    bool drawn_ = true;
    UIPaintList paint_;
    // Items past `count_` are kept from earlier frames so that their strings'
    // memory is reused.
    std::vector<UIDrawItem> items_;
    std::size_t count_ = 0;
};

}  // namespace engine
