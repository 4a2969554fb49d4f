// Feeds arbitrary files to every reader of the game's PNG images: the
// engine's sprite and texture loaders (which read the size) and the desktop
// renderer's decoding of the pixels: whatever an image file holds, it is
// refused or read, within the renderer's size limit, and nothing crashes.
//
// stb_image is compiled in here from the system's header (the source the
// system's libstb is built from), so the fuzzer sees its branches and
// AddressSanitizer its memory; the program's own copy takes the place of
// the shared library's for every caller.

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzInputFile.h"
#include "engine/render/MeshLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLoader.h"
#include "engine/render/Texture.h"
#include "host/ImageFile.h"

namespace {

constexpr int kMaxSide = 8192;  // as the renderer's texture cache

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string file = KAV::Fuzz::FuzzInputFile::Write("Image.png", data, size);
    const std::shared_ptr<engine::Sprite> sprite = engine::SpriteLoader::Load(file, "Fuzz/Image");
    const std::shared_ptr<engine::Texture> texture =
        engine::MeshLoader::LoadTexture(file, "Fuzz/Image");
    std::string reason;
    const std::optional<KAV::Host::ImageFile> image =
        KAV::Host::ImageFile::Read(file, kMaxSide, reason);
    if (image) {
        if (image->Width() <= 0 || image->Height() <= 0 || image->Width() > kMaxSide ||
            image->Height() > kMaxSide)
            __builtin_trap();
        // Every pixel is there to upload.
        const unsigned char* pixels = image->Pixels();
        volatile unsigned sum = 0;
        const std::size_t bytes = static_cast<std::size_t>(image->Width()) * image->Height() * 4;
        for (std::size_t i = 0; i < bytes; i += 997)
            sum = sum + pixels[i];
        sum = sum + pixels[bytes - 1];
    } else if (reason.empty()) {
        __builtin_trap();
    }
    return 0;
}
