// The sprite and texture loaders' reading of an image's size: PNG files
// only; anything else is refused before stb_image's readers of other
// formats see it (its JPEG header reader once read out of bounds on a
// damaged file named .png).
#include "engine/render/PngInfo.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/render/MeshLoader.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLoader.h"
#include "engine/render/Texture.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary folder of its own, so files of the same name from tests running side
// by side do not collide.
class PngInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string;
        // afterwards it holds the real folder's path.
        std::string pattern = (fs::temp_directory_path() / "kav-pnginfo-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // With an error code, a failed clean-up does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
        // before a reader opens the path. Binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    fs::path dir_;
};

TEST_F(PngInfoTest, APngGivesItsSize) {
    // Four bytes per pixel: a row of 3 is 12 bytes, the stride passed below. Width and height
    // differ so that swapping them would show.
    const unsigned char pixels[3 * 2 * 4] = {};
    const std::string path = (dir_ / "ok.png").string();
    ASSERT_NE(stbi_write_png(path.c_str(), 3, 2, 4, pixels, 12), 0);
    int width = 0;
    int height = 0;
    std::string fault;
    EXPECT_TRUE(PngInfo::ReadSize(path, width, height, fault)) << fault;
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
}

struct NotPng {
    const char* name;
    // A string rather than a character pointer, so that a case can give its length and hold zero
    // bytes.
    std::string bytes;
    const char* fault;
};

class PngInfoRefusalTest : public PngInfoTest, public ::testing::WithParamInterface<NotPng> {};

// The file is named image.png whatever it holds, so the refusal has to come from its bytes and not
// from its extension. The log must carry the same fault in two wordings, after a colon and in
// brackets.
TEST_P(PngInfoRefusalTest, IsRefusedWithTheFaultAndEveryLoaderSaysSo) {
    TestEngine t;
    const std::string path = Write("image.png", GetParam().bytes);
    int width = 0;
    int height = 0;
    std::string fault;
    EXPECT_FALSE(PngInfo::ReadSize(path, width, height, fault));
    EXPECT_EQ(fault, GetParam().fault);
    EXPECT_EQ(SpriteLoader::Load(path, "Fuzz/Image"), nullptr);
    EXPECT_EQ(MeshLoader::LoadTexture(path, "Fuzz/Image"), nullptr);
    EXPECT_TRUE(t.Log().Contains(std::string("not a readable image: ") + GetParam().fault));
    EXPECT_TRUE(t.Log().Contains(std::string("not a readable image (") + GetParam().fault + ")"));
}

// The last argument turns a case's name into part of the test's name, so names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfFile, PngInfoRefusalTest,
    ::testing::Values(
        // The damaged JPEG header that made stb_image read past a table.
        NotPng{"DamagedJpegHeader",
               std::string("\xff\xff\xff\xff\xff\xff\xff\xff\xd8\xff\xc4\x00\x2a\x02"
                           "ID@AT\xff?\x89",
                           22),
               "not a PNG file"},
        NotPng{"Bitmap", std::string("BM\x3a\0\0\0\0\0\0\0\x36\0\0\0", 14), "not a PNG file"},
        NotPng{"Gif", "GIF89a\x01\x00\x01\x00", "not a PNG file"},
        NotPng{"ShorterThanTheSignature", "\x89PNG", "not a PNG file"},
        NotPng{"Empty", "", "not a PNG file"}),
    [](const ::testing::TestParamInfo<NotPng>& info) { return std::string(info.param.name); });

// The folder exists but the file was never written; this fault must stay distinct from "not a PNG
// file".
TEST_F(PngInfoTest, AMissingFileCannotBeOpened) {
    int width = 0;
    int height = 0;
    std::string fault;
    EXPECT_FALSE(PngInfo::ReadSize((dir_ / "none.png").string(), width, height, fault));
    EXPECT_EQ(fault, "cannot be opened");
}

}  // namespace
}  // namespace engine
