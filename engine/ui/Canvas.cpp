/*
 * Keeps one process-wide list of enabled canvases, filled and emptied by OnEnable and OnDisable
 * and exposed by ActiveCanvases, and works out a canvas's usable scale and whether it heads its
 * tree.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registration.h"

namespace engine {

namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

}  // namespace

void Canvas::OnEnable() {
    Registry().push_back(this);
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
}

// Hands out the live list, not a copy: enabling or disabling a canvas while iterating over it can
// invalidate the iterators.
const std::vector<Canvas*>& Canvas::ActiveCanvases() {
    return Registry();
}

float Canvas::ScaleFactor() const {
    // The finite test matters for infinity, which would pass the comparison with zero.
    if (std::isfinite(scaleFactor) && scaleFactor > 0.0f)
        return scaleFactor;
    if (!warnedScale_) {
        warnedScale_ = true;
        Log::Warning(fmt::format("canvas \"{}\": scale factor {} cannot be used; laid out at 1",
                                 Object().Name(), scaleFactor));
    }
    return 1.0f;
}

bool Canvas::IsRoot() const {
    // Starts at the parent, so a canvas never counts itself.
    for (const SceneObject* o = Object().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>())
            return false;
    return true;
}

KAV_REGISTER(Canvas, "Canvas",
             .Field("scaleFactor", &Canvas::scaleFactor).Field("sortOrder", &Canvas::sortOrder));

}  // namespace engine
