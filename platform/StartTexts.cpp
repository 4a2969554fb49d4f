/*
 * Loads the startup texts and edits scene objects for the startup screens, keeping no state of its
 * own: the caller owns the loaded asset, and the scene helpers accept null, so a lookup can be
 * passed straight on to showing or filling.
 */
#include "platform/StartTexts.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace KAV {

const ADFrame::StartAllData* StartTexts::Load(std::shared_ptr<ADFrame::AdParamScriptObject>& asset,
                                              bool reload) {
    if (!asset || reload) {
        std::shared_ptr<ADFrame::AdParamScriptObject> loaded =
            engine::Resources::Load<ADFrame::AdParamScriptObject>(
                ADFrame::AdParamScriptObject::kResourceName);
        if (!loaded) {
            engine::Log::Error(kMissingAsset);
            return nullptr;
        }
        // Assigned only after a successful load, so a failed reload returns null but leaves the
        // caller's earlier asset in place.
        asset = std::move(loaded);
    }
    const ADFrame::AdParam* first = asset->GetAdParam(0);
    return first ? &first->startAllData : nullptr;
}

void StartTexts::ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position, so the loop below would not end.
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so a `to` containing `from` is not replaced
    // again: "a" by "aa" turns "aba" into "aabaa".
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

engine::SceneObject* StartTexts::FindBelow(const engine::SceneObject* from, std::string_view name) {
    if (!from)
        return nullptr;
    for (engine::SceneObject* child : from->Children()) {
        if (child->Name() == name)
            return child;
        if (engine::SceneObject* deeper = FindBelow(child, name))
            return deeper;
    }
    return nullptr;
}

void StartTexts::Show(engine::SceneObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}

void StartTexts::SetText(engine::SceneObject* object, const std::string& text) {
    if (!object)
        return;
    if (auto* label = object->GetComponent<engine::Text>())
        label->text = text;
}

}  // namespace KAV
