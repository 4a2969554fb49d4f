// Animation data files, under the resources root as JSON.
//
// A clip ("Anim/Dance1" is Anim/Dance1.json):
//   {
//     "type": "AnimationClip",       required
//     "name": "Dance1",              default: the file's name
//     "loop": true,                  false: plays once and holds; default true
//     "length": 2.0,                 seconds, at least the last key's time;
//                                    default: the last key's time
//     "position": [{"time": 0, "value": [0, 0, 0]}, ...],  offset from the
//                                    authored local position
//     "rotation": [{"time": 0, "value": [0, 0, 15]}, ...], Euler degrees on
//                                    top of the authored local rotation
//     "scale":    [{"time": 0, "value": [1, 1, 1]}, ...],  multiplier of the
//                                    authored local scale
//     "sprite":   [{"time": 0, "sprite": "Performers/Singer_0"}, ...]
//                                    sprite resource paths, shown from their
//                                    key's time on
//   }
// Every property is optional. Key times are seconds, at least 0, in order
// (equal times make a jump). Values between keys are linear.
//
// A controller ("Anim/PerformerIdle"):
//   {
//     "type": "AnimatorController",  required
//     "name": "PerformerIdle",       default: the file's name
//     "defaultState": "Idle",        default: the first state
//     "states": [                    at least one; names unique and not empty
//       {"name": "Idle", "clip": "Anim/Idle"},                clip by resource path
//       {"name": "Dance", "clip": "Anim/Dance1", "speed": 1.5},
//       {"name": "Bow", "clip": {"loop": false, "rotation": [...]}}  clip written
//                                    inline, as in a clip file ("type" may be left out)
//     ]
//   }
// "speed" (default 1) multiplies the state's playback; negative plays it
// backwards.
//
// Any fault refuses the whole file: text that is not JSON, a missing or
// wrong "type", an unknown field, a value of the wrong kind, key times out of
// order or past the length, a sprite or clip that cannot be loaded, a
// duplicate state or a default state that does not exist.

#include "engine/anim/AnimationLoader.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLoader.h"

namespace engine {

namespace {

using nlohmann::json;

// Where in which file a value sits, for error lines.
class Reader {
public:
    // For text without a file; error lines then start like: animation clip "Anim/Dance1":
    Reader(std::string_view kind, std::string_view origin)
        : prefix_(std::string(kind) + " \"" + std::string(origin) + "\": ") {}
    Reader(std::string_view kind, std::string_view resourcePath, const std::string& file)
        : prefix_(std::string(kind) + " \"" + std::string(resourcePath) + "\" (" + file + "): ") {}
    // Logs the fault at `where` and reports failure.
    bool Fail(const std::string& where, std::string_view what) const {
        // An empty `where` means the document as a whole. The constant false result lets callers
        // write `check || r.Fail(...)`, which logs only when the check fails and leaves the
        // failure in the result.
        Log::Error(prefix_ + (where.empty() ? "" : where + ": ") + std::string(what));
        return false;
    }

private:
    std::string prefix_;
};

// Builds the dotted place shown in error lines: "states[0]" and "clip" give "states[0].clip". At
// the top level `where` is empty and the field stands alone, without a leading dot.
std::string Join(const std::string& where, std::string_view field) {
    return where.empty() ? std::string(field) : where + "." + std::string(field);
}

// Counts from 0, so the third position key is reported as "position[2]".
std::string Index(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// "Anim/Dance1" gives "Dance1"; without a slash the whole text is returned. No extension is cut
// off, so a path that carries one keeps it in the default name.
std::string LastPart(std::string_view origin) {
    const auto slash = origin.find_last_of('/');
    return std::string(slash == std::string_view::npos ? origin : origin.substr(slash + 1));
}

// Booleans and quoted digits are not numbers to the JSON library and are refused. The finite check
// keeps infinity out of key times and values, where it would spoil the blending. `out` may already
// be overwritten when this returns false, so callers must give up on it.
bool ReadNumber(const json& value, float& out) {
    if (!value.is_number())
        return false;
    out = value.get<float>();
    return std::isfinite(out);
}

// Exactly three numbers are needed; [1, 2] and [1, 2, 3, 4] both fail. A bad third element leaves
// the first two already written to `out`.
bool ReadVector(const json& value, glm::vec3& out) {
    if (!value.is_array() || value.size() != 3)
        return false;
    for (std::size_t i = 0; i < 3; ++i)
        if (!ReadNumber(value[i], out[static_cast<glm::length_t>(i)]))
            return false;
    return true;
}

// Both kinds of key share this check. It runs before the key's other fields are looked at, which
// is why the callers' loops skip "time".
bool ReadTime(const Reader& r, const json& key, const std::string& where, float& time) {
    const auto it = key.find("time");
    if (it == key.end())
        return r.Fail(where, "missing \"time\"");
    if (!ReadNumber(*it, time) || time < 0.0f)
        return r.Fail(Join(where, "time"), "expected seconds, at least 0");
    return true;
}

// Appends the keys in file order. On a fault the keys read so far stay in `keys`, so the caller
// has to drop the whole clip. An empty list is accepted and leaves the property not animated,
// since Sample goes by whether there are keys.
bool ReadVectorKeys(const Reader& r, const json& track, const std::string& where,
                    std::vector<AnimationClip::VectorKey>& keys) {
    if (!track.is_array())
        return r.Fail(where, "expected a list of keys");
    for (std::size_t i = 0; i < track.size(); ++i) {
        const json& key = track[i];
        const std::string at = Index(where, i);
        if (!key.is_object())
            return r.Fail(at, "expected {\"time\": ..., \"value\": [x, y, z]}");
        AnimationClip::VectorKey k;
        if (!ReadTime(r, key, at, k.time))
            return false;
        // Going through all fields rather than fetching "value" directly is what catches
        // misspellings: a key with "vaule" is refused by that name instead of being reported as
        // lacking a value.
        for (const auto& [field, value] : key.items()) {
            if (field == "time")
                continue;
            if (field != "value")
                return r.Fail(at, "unknown field \"" + field + "\"");
            if (!ReadVector(value, k.value))
                return r.Fail(Join(at, "value"), "expected [x, y, z]");
        }
        if (!key.contains("value"))
            return r.Fail(at, "missing \"value\"");
        // Only a step backwards is refused. Times 0, 1, 1, 2 pass, while 0, 2, 1 fails at the
        // third key. The binary search in AnimationClip::Sample depends on this order.
        if (!keys.empty() && k.time < keys.back().time)
            return r.Fail(Join(at, "time"), "comes before the key ahead of it");
        keys.push_back(k);
    }
    return true;
}

// Follows the same steps as ReadVectorKeys, with one more way to fail: each key's sprite must also
// load. Loading comes last for a key, so one with a bad time or field is refused before its sprite
// is requested.
bool ReadSpriteKeys(const Reader& r, const json& track, const std::string& where,
                    std::vector<AnimationClip::SpriteKey>& keys) {
    if (!track.is_array())
        return r.Fail(where, "expected a list of keys");
    for (std::size_t i = 0; i < track.size(); ++i) {
        const json& key = track[i];
        const std::string at = Index(where, i);
        if (!key.is_object())
            return r.Fail(at, "expected {\"time\": ..., \"sprite\": \"path\"}");
        AnimationClip::SpriteKey k;
        if (!ReadTime(r, key, at, k.time))
            return false;
        for (const auto& [field, value] : key.items()) {
            if (field == "time")
                continue;
            if (field != "sprite")
                return r.Fail(at, "unknown field \"" + field + "\"");
            // The type test must come first: get<std::string>() throws on a value that is not
            // text, and ParseJson's catch does not cover this call.
            if (!value.is_string() || value.get<std::string>().empty())
                return r.Fail(Join(at, "sprite"), "expected a sprite's resource path");
            k.path = value.get<std::string>();
        }
        if (!key.contains("sprite"))
            return r.Fail(at, "missing \"sprite\"");
        if (!keys.empty() && k.time < keys.back().time)
            return r.Fail(Join(at, "time"), "comes before the key ahead of it");
        // Resolved now, so that playing never looks anything up.
        k.sprite = Resources::Load<Sprite>(k.path);
        if (!k.sprite)
            return r.Fail(Join(at, "sprite"), "sprite \"" + k.path + "\" could not be loaded");
        keys.push_back(std::move(k));
    }
    return true;
}

// A clip object at `where`; `typeRequired` for clip files, optional inline.
std::shared_ptr<AnimationClip> ReadClip(const Reader& r, const json& doc, const std::string& where,
                                        std::string defaultName, bool typeRequired) {
    if (!doc.is_object()) {
        r.Fail(where, "expected a clip object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(defaultName);
    // Left empty until the file gives a length, so that an explicit 0 can be told from no length
    // at all.
    std::optional<float> length;
    bool hasType = false;
    // Each branch leaves its verdict in `ok`, and the first fault ends the reading. Checks that
    // need several fields wait until after the loop, because the fields' order in the document
    // must not matter.
    for (const auto& [field, value] : doc.items()) {
        const std::string at = Join(where, field);
        bool ok = true;
        if (field == "type") {
            // Set before the value is checked: a wrong type is reported as wrong here, not as
            // missing below.
            hasType = true;
            ok = (value.is_string() && value.get<std::string>() == "AnimationClip") ||
                 r.Fail(at, "expected \"AnimationClip\"");
        } else if (field == "name") {
            ok = value.is_string() || r.Fail(at, "expected text");
            if (ok)
                clip->name = value.get<std::string>();
        } else if (field == "loop") {
            ok = value.is_boolean() || r.Fail(at, "expected true or false");
            if (ok)
                clip->loop = value.get<bool>();
        } else if (field == "length") {
            float seconds = 0.0f;
            ok = (ReadNumber(value, seconds) && seconds >= 0.0f) ||
                 r.Fail(at, "expected seconds, at least 0");
            if (ok)
                length = seconds;
        } else if (field == "position") {
            ok = ReadVectorKeys(r, value, at, clip->position);
        } else if (field == "rotation") {
            ok = ReadVectorKeys(r, value, at, clip->rotation);
        } else if (field == "scale") {
            ok = ReadVectorKeys(r, value, at, clip->scale);
        } else if (field == "sprite") {
            ok = ReadSpriteKeys(r, value, at, clip->sprite);
        } else {
            ok = r.Fail(where, "unknown field \"" + field + "\"");
        }
        if (!ok)
            return nullptr;
    }
    // An inline clip may leave the type out, but one that gives it still has to say
    // "AnimationClip", as the loop checks it either way.
    if (typeRequired && !hasType) {
        r.Fail(where, "missing \"type\": \"AnimationClip\"");
        return nullptr;
    }
    // Needs all four tracks filled, hence after the loop. With a last key at 1.5, length 2 leaves
    // half a second of holding, length 1.5 just fits and length 1 is refused.
    const float last = clip->LastKeyTime();
    if (length && *length < last) {
        r.Fail(Join(where, "length"),
               "is shorter than the last key's time " + std::to_string(last));
        return nullptr;
    }
    // A clip with neither keys nor a length ends up with length 0, which ClipTime answers with
    // time 0.
    clip->length = length ? *length : last;
    return clip;
}

// Reads the plain fields first and the clip afterwards, because an inline clip takes the state's
// name as its default. `out` may be partly filled on failure, so the caller must not keep it.
bool ReadState(const Reader& r, const json& state, const std::string& at,
               AnimatorController::State& out) {
    if (!state.is_object())
        return r.Fail(at, "expected {\"name\": ..., \"clip\": ...}");
    for (const auto& [field, value] : state.items()) {
        const std::string fieldAt = Join(at, field);
        if (field == "name") {
            if (!value.is_string() || value.get<std::string>().empty())
                return r.Fail(fieldAt, "expected a state name");
            out.name = value.get<std::string>();
        } else if (field == "speed") {
            if (!ReadNumber(value, out.speed))
                return r.Fail(fieldAt, "expected a number");
        } else if (field != "clip") {
            // "clip" passes through here untouched; it is read below, once the name is known.
            return r.Fail(at, "unknown field \"" + field + "\"");
        }
    }
    // An empty name was already refused in the loop, so an empty one here means the field was
    // absent.
    if (out.name.empty())
        return r.Fail(at, "missing \"name\"");
    const auto clip = state.find("clip");
    if (clip == state.end())
        return r.Fail(at, "missing \"clip\"");
    const std::string clipAt = Join(at, "clip");
    if (clip->is_string()) {
        const std::string path = clip->get<std::string>();
        // An empty path is treated like a failed load without asking Resources, so both end in the
        // same error line.
        out.clip = path.empty() ? nullptr : Resources::Load<AnimationClip>(path);
        if (!out.clip)
            return r.Fail(clipAt, "clip \"" + path + "\" could not be loaded");
    } else if (clip->is_object()) {
        // ReadClip has logged its own fault by the time it returns null, with a place such as
        // "states[2].clip.rotation[0].time", so no second line is added here.
        out.clip = ReadClip(r, *clip, clipAt, out.name, false);
        if (!out.clip)
            return false;
    } else {
        return r.Fail(clipAt, "expected a clip's resource path or a clip object");
    }
    return true;
}

std::shared_ptr<AnimatorController> ReadController(const Reader& r, const json& doc,
                                                   std::string defaultName) {
    if (!doc.is_object()) {
        r.Fail("", "expected a JSON object");
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    controller->name = std::move(defaultName);
    bool hasType = false;
    bool hasStates = false;
    // Works like the loop in ReadClip: the first fault refuses the controller, and checks across
    // fields follow afterwards.
    for (const auto& [field, value] : doc.items()) {
        bool ok = true;
        if (field == "type") {
            hasType = true;
            ok = (value.is_string() && value.get<std::string>() == "AnimatorController") ||
                 r.Fail(field, "expected \"AnimatorController\"");
        } else if (field == "name") {
            ok = value.is_string() || r.Fail(field, "expected text");
            if (ok)
                controller->name = value.get<std::string>();
        } else if (field == "defaultState") {
            ok = (value.is_string() && !value.get<std::string>().empty()) ||
                 r.Fail(field, "expected a state name");
            if (ok)
                controller->defaultState = value.get<std::string>();
        } else if (field == "states") {
            hasStates = true;
            // The empty list is refused here, so a controller that gets through has at least one
            // state.
            ok = (value.is_array() && !value.empty()) || r.Fail(field, "expected a list of states");
            // Collects the names met so far, to find duplicates within this list.
            std::set<std::string> names;
            for (std::size_t i = 0; ok && i < value.size(); ++i) {
                AnimatorController::State state;
                const std::string at = Index("states", i);
                // The order matters: a name goes into the set only once its state has been read
                // without a fault. insert().second is false when the name was already there, so a
                // second "Idle" at index 3 is reported at "states[3].name". A false `ok` also
                // stops the loop.
                ok = ReadState(r, value[i], at, state) &&
                     (names.insert(state.name).second ||
                      r.Fail(Join(at, "name"), "\"" + state.name + "\" is already a state"));
                if (ok)
                    controller->states.push_back(std::move(state));
            }
        } else {
            ok = r.Fail("", "unknown field \"" + field + "\"");
        }
        if (!ok)
            return nullptr;
    }
    if (!hasType) {
        r.Fail("", "missing \"type\": \"AnimatorController\"");
        return nullptr;
    }
    if (!hasStates) {
        r.Fail("", "missing \"states\"");
        return nullptr;
    }
    // Checked after the loop, when all states are known, wherever "defaultState" stands in the
    // file. Without that field the name stays empty and there is nothing to check.
    if (!controller->defaultState.empty() && !controller->Find(controller->defaultState)) {
        r.Fail("defaultState", "no state is called \"" + controller->defaultState + "\"");
        return nullptr;
    }
    return controller;
}

// json::parse throws on bad text. Catching it here turns that into a logged fault and an empty
// result, so loading reports broken text the same way as other faults.
std::optional<json> ParseJson(const Reader& r, std::string_view text) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        r.Fail("", std::string("not valid JSON: ") + e.what());
        return std::nullopt;
    }
}

// Binary mode hands the bytes to the parser without newline translation. Only a failure to open is
// reported here; an empty file gives empty text, which ParseJson then refuses.
std::optional<std::string> ReadText(const Reader& r, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        r.Fail("", "cannot open " + file);
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Loading a controller can load clips, and loading a clip can load sprites, so all three kinds
// have to be registered before the first controller is requested.
void AnimationLoader::Register() {
    SpriteLoader::Register();
    Resources::RegisterLoader<AnimationClip>(
        {".json"}, [](const std::string& file, std::string_view resourcePath) {
            return std::static_pointer_cast<Asset>(LoadClip(file, resourcePath));
        });
    // Clips and controllers share the ".json" extension. The required "type" field tells them
    // apart: a clip file requested as a controller is refused.
    Resources::RegisterLoader<AnimatorController>(
        {".json"}, [](const std::string& file, std::string_view resourcePath) {
            return std::static_pointer_cast<Asset>(LoadController(file, resourcePath));
        });
}

// Each step runs only if the one before gave a result, and each logs its own fault. Null therefore
// means that an error line has already been written.
std::shared_ptr<AnimationClip> AnimationLoader::LoadClip(const std::string& file,
                                                         std::string_view resourcePath) {
    const Reader r("animation clip", resourcePath, file);
    const auto text = ReadText(r, file);
    const auto doc = text ? ParseJson(r, *text) : std::nullopt;
    return doc ? ReadClip(r, *doc, "", LastPart(resourcePath), true) : nullptr;
}

// The same chain as LoadClip. Clips named by path are loaded as part of this call, so one broken
// clip file makes the whole controller fail.
std::shared_ptr<AnimatorController> AnimationLoader::LoadController(const std::string& file,
                                                                    std::string_view resourcePath) {
    const Reader r("animation controller", resourcePath, file);
    const auto text = ReadText(r, file);
    const auto doc = text ? ParseJson(r, *text) : std::nullopt;
    return doc ? ReadController(r, *doc, LastPart(resourcePath)) : nullptr;
}

// Skips only the reading of a file. Sprite paths in the text are still loaded through Resources,
// so their loader must be registered here too.
std::shared_ptr<AnimationClip> AnimationLoader::ParseClip(std::string_view text,
                                                          std::string_view origin) {
    const Reader r("animation clip", origin);
    const auto doc = ParseJson(r, text);
    return doc ? ReadClip(r, *doc, "", LastPart(origin), true) : nullptr;
}

// As with ParseClip, clips named by path still come from Resources; only inline clips are read
// from the text itself.
std::shared_ptr<AnimatorController> AnimationLoader::ParseController(std::string_view text,
                                                                     std::string_view origin) {
    const Reader r("animation controller", origin);
    const auto doc = ParseJson(r, text);
    return doc ? ReadController(r, *doc, LastPart(origin)) : nullptr;
}

}  // namespace engine
