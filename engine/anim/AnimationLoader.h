#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

// Reads animation clips and controllers from JSON data files for Resources.
// The formats are described in AnimationLoader.cpp and
// docs/animation-files.md. A broken file is refused whole, with an error line
// naming the file, the place in it and the fault.
class AnimationLoader {
public:
    // Registers clips and controllers (".json") with Resources, and sprites
    // too, since clips refer to them. Calling it again registers anew.
    static void Register();

    static std::shared_ptr<AnimationClip> LoadClip(const std::string& file,
                                                   std::string_view resourcePath);
    static std::shared_ptr<AnimatorController> LoadController(const std::string& file,
                                                              std::string_view resourcePath);

    // The same from text; `origin` names it in error lines, and its last
    // part is the default name.
    static std::shared_ptr<AnimationClip> ParseClip(std::string_view text, std::string_view origin);
    static std::shared_ptr<AnimatorController> ParseController(std::string_view text,
                                                               std::string_view origin);
};

}  // namespace engine
