/*
 * Writes real PNG and JSON files into a temporary folder and checks the sprites loaded from them.
 * Loads go through the shared resource cache, which asks the registered sprite loader, except for
 * one test that calls the loader directly. A good file yields a sprite with its fields filled in;
 * a bad one yields null and a log line with the reason. The cache and its root are shared by the
 * whole process, so the fixture clears the cache around each test and puts the earlier root back.
 */
#include "engine/render/SpriteLoader.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A resources folder of its own for each test, with PNGs written by
// stb_image_write.
class SpriteLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string, and the folder's real name is known only after the call.
        std::string pattern = (fs::temp_directory_path() / "kav-sprites-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        previousRoot_ = Resources::Root();
        // Cleared before the root changes, so a sprite loaded earlier under the same resource path
        // cannot be served in place of the new file.
        Resources::Clear(true);
        Resources::SetRoot(root_.string());
        SpriteLoader::Register();
    }
    void TearDown() override {
        Resources::Clear(true);
        Resources::SetRoot(previousRoot_);
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        fs::remove_all(root_, ec);
    }

    // Writes an image with four bytes per pixel, all 200; the tests look only at its size. A 40 x
    // 30 image takes 4800 bytes in rows of 160. A failed assertion in here ends only this helper,
    // and the test goes on to its own checks.
    void WritePng(const std::string& relative, int width, int height) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 4), 200);
        ASSERT_NE(stbi_write_png(file.c_str(), width, height, 4, pixels.data(), width * 4), 0);
    }
    void WriteText(const std::string& relative, const std::string& text) {
        const fs::path file = root_ / relative;
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // load reads it. Binary mode keeps the bytes as given.
        std::ofstream(file, std::ios::binary) << text;
    }

    TestEngine t;
    fs::path root_;
    std::string previousRoot_;
};

TEST_F(SpriteLoaderTest, ASidecarDescribesARectOfItsImage) {
    WritePng("UI/Icons/sheet.png", 256, 128);
    WriteText(
        "UI/Icons/box1.json",
        R"({"image":"sheet.png","rect":[128,0,128,64],"pivot":[0.25,0],"pixelsPerUnit":64,"name":"Box"})");
    auto sprite = Resources::Load<Sprite>("UI/Icons/box1");
    // The log line is fetched only when the assertion fails, so an empty log does no harm on
    // success.
    ASSERT_NE(sprite, nullptr) << t.Log().Lines().back().text;
    EXPECT_EQ(sprite->name, "Box");
    // The sidecar names only "sheet.png"; the loader looks for it next to the sidecar and keeps
    // the full path.
    EXPECT_EQ(fs::path(sprite->image), root_ / "UI/Icons/sheet.png");
    EXPECT_EQ(sprite->imageWidth, 256);
    // The image size is that of the whole sheet, while the rect covers only the part this sprite
    // shows.
    EXPECT_EQ(sprite->imageHeight, 128);
    EXPECT_EQ(sprite->rect, (Sprite::Rect{128, 0, 128, 64}));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.25f, 0.0f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 64.0f);
    // The rect's 128 x 64 pixels at 64 pixels per unit give 2 x 1 units; the sheet's 256 x 128
    // play no part in it.
    EXPECT_EQ(sprite->WorldSize(), glm::vec2(2.0f, 1.0f));
    EXPECT_EQ(sprite->ResourcePath(), "UI/Icons/box1");
}

// With no fields at all, the name and image come from the file's own name, the rect from the image
// size, and the pivot and scale from the defaults.
TEST_F(SpriteLoaderTest, ASidecarLeftEmptyTakesItsNamesakeImageWholeAroundTheCentre) {
    WritePng("UI/Icons/box2.png", 40, 30);
    WriteText("UI/Icons/box2.json", "{}");
    auto sprite = Resources::Load<Sprite>("UI/Icons/box2");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->name, "box2");
    EXPECT_EQ(fs::path(sprite->image), root_ / "UI/Icons/box2.png");
    EXPECT_EQ(sprite->rect, (Sprite::Rect{0, 0, 40, 30}));
    EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f);
}

TEST_F(SpriteLoaderTest, APngIsASpriteOfTheWholeImageWithOrWithoutItsExtensionInThePath) {
    WritePng("Performers/Singer_0.png", 64, 96);
    // Both spellings have to give the same result; no sidecar exists here that could answer for
    // the shorter one.
    for (const std::string path : {"Performers/Singer_0.png", "Performers/Singer_0"}) {
        auto sprite = Resources::Load<Sprite>(path);
        ASSERT_NE(sprite, nullptr) << path;
        EXPECT_EQ(sprite->name, "Singer_0") << path;
        EXPECT_EQ(sprite->imageWidth, 64) << path;
        EXPECT_EQ(sprite->imageHeight, 96) << path;
        EXPECT_EQ(sprite->rect, (Sprite::Rect{0, 0, 64, 96})) << path;
        EXPECT_EQ(sprite->pivot, glm::vec2(0.5f, 0.5f)) << path;
        EXPECT_FLOAT_EQ(sprite->pixelsPerUnit, 100.0f) << path;
    }
}

TEST_F(SpriteLoaderTest, ASidecarWinsOverItsImageForThePathWithoutExtension) {
    WritePng("UI/Icons/box3.png", 100, 100);
    WriteText("UI/Icons/box3.json", R"({"rect":[0,0,50,50]})");
    auto sprite = Resources::Load<Sprite>("UI/Icons/box3");
    ASSERT_NE(sprite, nullptr);
    // The image alone would give 100 x 100, so 50 x 50 proves that the sidecar was read.
    EXPECT_EQ(sprite->rect, (Sprite::Rect{0, 0, 50, 50}));
}

TEST_F(SpriteLoaderTest, BrokenSpriteFilesAreRefusedWithALineSayingWhy) {
    WritePng("Bad/sheet.png", 64, 64);
    WriteText("Bad/notanimage.png", "this is text, not a picture");
    // A sidecar's text and a fragment of the log line it should cause; the name only labels a
    // failure.
    struct Case {
        std::string name;
        std::string json;
        std::string fault;
    };
    // Most cases break one field and leave the rest valid, so the message has to come from that
    // field's check. "../Bad/sheet.png" leads back to a file that exists and is still refused,
    // since the path leaves the folder. A rect starting at 32 with size 64 ends at 96, past the 64
    // pixels of the image; the two edge cases do this on one axis only.
    const std::vector<Case> cases = {
        {"not JSON", R"({"rect": [0, 0,)", "not valid JSON"},
        {"not an object", R"([0, 0, 64, 64])", "expected a JSON object"},
        {"wrong type", R"({"type":"AnimationClip","image":"sheet.png"})",
         "type: expected \"Sprite\""},
        {"unknown field", R"({"image":"sheet.png","pivt":[0,0]})", "unknown field \"pivt\""},
        {"image not text", R"({"image":7})", "image: expected a file name"},
        {"image outside the folder", R"({"image":"../Bad/sheet.png"})",
         "inside the sidecar's folder"},
        {"image at an absolute path", R"({"image":"/etc/hostname"})",
         "inside the sidecar's folder"},
        {"rect with three numbers", R"({"image":"sheet.png","rect":[0,0,64]})",
         "rect: expected [x, y, width, height]"},
        {"rect with text", R"({"image":"sheet.png","rect":[0,"0",64,64]})", "rect: expected"},
        {"rect of no width", R"({"image":"sheet.png","rect":[0,0,0,64]})",
         "width and height must be above 0"},
        {"rect outside the image", R"({"image":"sheet.png","rect":[32,32,64,64]})",
         "lies outside the 64x64 image"},
        {"rect past the right edge", R"({"image":"sheet.png","rect":[32,0,64,32]})",
         "lies outside"},
        {"rect past the bottom edge", R"({"image":"sheet.png","rect":[0,32,32,64]})",
         "lies outside"},
        {"rect before the image", R"({"image":"sheet.png","rect":[-1,0,8,8]})", "lies outside"},
        {"pivot not a pair", R"({"image":"sheet.png","pivot":0.5})", "pivot: expected [x, y]"},
        {"zero pixels per unit", R"({"image":"sheet.png","pixelsPerUnit":0})",
         "pixelsPerUnit: expected a number above 0"},
        {"pixels per unit as text", R"({"image":"sheet.png","pixelsPerUnit":"100"})",
         "pixelsPerUnit"},
        {"name not text", R"({"image":"sheet.png","name":[]})", "name: expected text"},
        {"missing image", R"({"image":"gone.png"})", "image \"gone.png\" is missing or unreadable"},
        {"image that is not a picture", R"({"image":"notanimage.png"})",
         "is missing or unreadable"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Each case has a path of its own, so no result from an earlier case can be reused.
        const std::string path = "Bad/case" + std::to_string(i);
        WriteText(path + ".json", cases[i].json);
        // Cleared for each case, so a message left by an earlier one cannot satisfy the checks
        // below.
        t.Log().Clear();
        EXPECT_EQ(Resources::Load<Sprite>(path), nullptr) << cases[i].name;
        EXPECT_TRUE(t.Log().Contains(cases[i].fault)) << cases[i].name;
        EXPECT_TRUE(t.Log().Contains("Bad/case" + std::to_string(i)))
            << cases[i].name << ": names the sprite";
    }
    t.Log().Clear();
    // Asked for directly, the file gives a different message from the one it causes as the image
    // of a sidecar.
    EXPECT_EQ(Resources::Load<Sprite>("Bad/notanimage.png"), nullptr);
    EXPECT_TRUE(t.Log().Contains("not a readable image"));
    // The good image next to them is not affected.
    EXPECT_NE(Resources::Load<Sprite>("Bad/sheet"), nullptr);
}

TEST_F(SpriteLoaderTest, AFileOfAnotherKindIsNotASprite) {
    WriteText("Misc/readme.txt", "hello");
    // Calls the loader with both the file's path and its resource path, without the lookup by
    // resource path in between.
    EXPECT_EQ(SpriteLoader::Load((root_ / "Misc/readme.txt").string(), "Misc/readme.txt"), nullptr);
    EXPECT_TRUE(t.Log().Contains("not a sprite file"));
}

}  // namespace
}  // namespace engine
