#include "engine/ui/UISystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Both share one owner and show one object: copying one over the other
// would change nothing.
bool SameOwnerAndPointer(const std::shared_ptr<Sprite>& a, const std::shared_ptr<Sprite>& b) {
    return a.get() == b.get() && !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

UISystem::UISystem(Engine& engine) : engine_(&engine) {
    engine.AddService(FramePhase::Render, this);
}

UISystem::~UISystem() {
    engine_->RemoveService(FramePhase::Render, this);
}

void UISystem::RunPhase(FramePhase phase, Engine& engine) {
    if (phase == FramePhase::Render && drawn_)
        Build(engine);
}

void UISystem::SetDrawn(bool drawn) {
    drawn_ = drawn;
    if (!drawn_) {
        // The kept items let go of the sprites and graphics they name.
        for (UIDrawItem& item : items_) {
            item.graphic.Reset();
            item.sprite.reset();
        }
        count_ = 0;
    }
}

void UISystem::Build(const Engine& engine) {
    paint_.Rebuild(engine);
    const auto& elements = paint_.Elements();
    if (items_.size() < elements.size())
        items_.resize(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i)
        Fill(items_[i], elements[i]);
    // What is past the end keeps its memory but lets go of the objects.
    for (std::size_t i = elements.size(); i < count_; ++i) {
        items_[i].graphic.Reset();
        items_[i].sprite.reset();
    }
    count_ = elements.size();
}

void UISystem::Fill(UIDrawItem& item, const UIElement& element) const {
    const Graphic& graphic = *element.graphic;
    item.graphic = element.graphic;
    item.rect = element.rect;
    item.scale = element.scale;
    item.color = graphic.color;
    item.color.a *= element.alpha;
    item.canvasSortOrder = element.canvasSortOrder;
    if (const Text* text = element.text) {
        item.kind = UIDrawItem::Kind::Text;
        item.sprite.reset();
        item.text.assign(text->text);
        item.fontSize = text->fontSize;
        item.alignment = text->alignment;
        return;
    }
    item.kind = UIDrawItem::Kind::Image;
    const std::shared_ptr<Sprite>* sprite = element.image ? &element.image->sprite : nullptr;
    // The same sprite as last frame (the usual case) is left as it is: a
    // fresh copy would only count the owner up and down again.
    if (!sprite)
        item.sprite.reset();
    else if (!SameOwnerAndPointer(item.sprite, *sprite))
        item.sprite = *sprite;
    item.text.clear();
    item.fontSize = 0;
}

}  // namespace engine
