// Sprite files.
//
// Load<Sprite>("UI/Icons/box1") looks, under the resources root, for
//   UI/Icons/box1.json   a sidecar naming a rect of an image, or else
//   UI/Icons/box1.png    the whole image as one sprite;
// and Load<Sprite>("UI/Icons/box1.png") takes that image whole.
//
// A sidecar is one JSON object; every field may be left out:
//   {
//     "type": "Sprite",          if present it must say "Sprite"
//     "image": "box1.png",       the image, in the sidecar's folder or below
//                                it ("Sheets/ui.png"); default: the
//                                sidecar's name with ".png"
//     "rect": [0, 0, 128, 128],  x, y, width, height in pixels, measured from
//                                the image's top-left corner; it must lie
//                                inside the image; default: the whole image
//     "pivot": [0.5, 0.5],       the sprite's origin across the rect, 0..1
//                                from its bottom-left corner; default centre
//     "pixelsPerUnit": 100,      pixels per world unit, above 0; default 100
//     "name": "box1"             default: the sidecar's name
//   }
// A field of the wrong type, an unknown field, a missing or unreadable image
// or a rect outside it refuses the sprite with an error line.

#include "engine/render/SpriteLoader.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/PngInfo.h"

namespace engine {

namespace {

using nlohmann::json;

// Reports one fault of one file.
class Faults {
public:
    Faults(std::string_view resourcePath, const std::string& file)
        : prefix_("sprite \"" + std::string(resourcePath) + "\" (" + file + "): ") {}
    std::nullptr_t Fail(std::string_view what) const {
        Log::Error(prefix_ + std::string(what));
        return nullptr;
    }

private:
    std::string prefix_;
};

// Sidecars name images beside or below themselves: like resource paths,
// never a way out of the resources folder.
bool InsideFolder(const std::string& name) {
    if (name.empty() || name.find('\0') != std::string::npos)
        return false;
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return false;
    for (const auto& step : path)
        if (step == "..")
            return false;
    return true;
}

bool ReadNumbers(const json& value, std::size_t count, float* out) {
    if (!value.is_array() || value.size() != count)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        if (!value[i].is_number())
            return false;
        out[i] = value[i].get<float>();
        if (!std::isfinite(out[i]))
            return false;
    }
    return true;
}

std::shared_ptr<Sprite> WholeImage(const std::string& file, const Faults& faults) {
    auto sprite = std::make_shared<Sprite>();
    std::string fault;
    if (!PngInfo::ReadSize(file, sprite->imageWidth, sprite->imageHeight, fault))
        return faults.Fail("not a readable image: " + fault);
    sprite->name = std::filesystem::path(file).stem().string();
    sprite->image = file;
    sprite->rect = {0.0f, 0.0f, static_cast<float>(sprite->imageWidth),
                    static_cast<float>(sprite->imageHeight)};
    return sprite;
}

std::shared_ptr<Sprite> Sidecar(const std::string& file, const Faults& faults) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return faults.Fail("cannot be opened");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        return faults.Fail(std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object())
        return faults.Fail("expected a JSON object");

    const std::filesystem::path path(file);
    auto sprite = std::make_shared<Sprite>();
    sprite->name = path.stem().string();
    std::string imageName = sprite->name + ".png";
    bool hasRect = false;
    float rect[4] = {};

    for (const auto& [key, value] : doc.items()) {
        if (key == "type") {
            if (!value.is_string() || value.get<std::string>() != "Sprite")
                return faults.Fail("type: expected \"Sprite\"");
        } else if (key == "image") {
            if (!value.is_string() || !InsideFolder(value.get<std::string>()))
                return faults.Fail("image: expected a file name inside the sidecar's folder");
            imageName = value.get<std::string>();
        } else if (key == "rect") {
            if (!ReadNumbers(value, 4, rect))
                return faults.Fail("rect: expected [x, y, width, height] in pixels");
            hasRect = true;
        } else if (key == "pivot") {
            float pivot[2] = {};
            if (!ReadNumbers(value, 2, pivot))
                return faults.Fail("pivot: expected [x, y]");
            sprite->pivot = {pivot[0], pivot[1]};
        } else if (key == "pixelsPerUnit") {
            if (!value.is_number() || !std::isfinite(value.get<float>()) ||
                value.get<float>() <= 0.0f)
                return faults.Fail("pixelsPerUnit: expected a number above 0");
            sprite->pixelsPerUnit = value.get<float>();
        } else if (key == "name") {
            if (!value.is_string())
                return faults.Fail("name: expected text");
            sprite->name = value.get<std::string>();
        } else {
            return faults.Fail("unknown field \"" + key + "\"");
        }
    }

    const std::filesystem::path image = path.parent_path() / imageName;
    sprite->image = image.string();
    std::string fault;
    if (!PngInfo::ReadSize(sprite->image, sprite->imageWidth, sprite->imageHeight, fault))
        return faults.Fail("image \"" + imageName + "\" is missing or unreadable: " + fault);
    if (!hasRect) {
        sprite->rect = {0.0f, 0.0f, static_cast<float>(sprite->imageWidth),
                        static_cast<float>(sprite->imageHeight)};
        return sprite;
    }
    const float width = static_cast<float>(sprite->imageWidth);
    const float height = static_cast<float>(sprite->imageHeight);
    if (rect[2] <= 0.0f || rect[3] <= 0.0f)
        return faults.Fail("rect: width and height must be above 0");
    if (rect[0] < 0.0f || rect[1] < 0.0f || rect[0] + rect[2] > width || rect[1] + rect[3] > height)
        return faults.Fail("rect: lies outside the " + std::to_string(sprite->imageWidth) + "x" +
                           std::to_string(sprite->imageHeight) + " image");
    sprite->rect = {rect[0], rect[1], rect[2], rect[3]};
    return sprite;
}

}  // namespace

void SpriteLoader::Register() {
    // A resource path names a sidecar or an image without its extension, or
    // an image file with it (the empty extension).
    Resources::RegisterLoader<Sprite>(
        {".json", ".png", ""}, [](const std::string& file, std::string_view resourcePath) {
            return std::static_pointer_cast<Asset>(Load(file, resourcePath));
        });
}

std::shared_ptr<Sprite> SpriteLoader::Load(const std::string& file, std::string_view resourcePath) {
    const Faults faults(resourcePath, file);
    const std::string extension = std::filesystem::path(file).extension().string();
    if (extension == ".json")
        return Sidecar(file, faults);
    if (extension == ".png")
        return WholeImage(file, faults);
    return faults.Fail("not a sprite file (expected .json or .png)");
}

}  // namespace engine
