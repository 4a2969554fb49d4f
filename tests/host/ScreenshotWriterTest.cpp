#include "host/ScreenshotWriter.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "SdlTestSupport.h"
#include "engine/render/SpriteDraw.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/UIDrawItem.h"

namespace KAV::Host {
namespace {

using testing::ScopedLog;
using testing::TempFolder;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    testing::Rgba At(int x, int y) const {
        const unsigned char* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }
};

Picture Load(const std::string& file) {
    Picture picture;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    if (data == nullptr)
        return picture;
    picture.pixels.assign(data, data + picture.width * picture.height * 4);
    stbi_image_free(data);
    return picture;
}

TEST(ScreenshotWriterTest, AScreenshotIsAPngOfTheWholeScreenAtTheGamesResolution) {
    TempFolder folder;
    ScreenshotWriter writer;
    engine::SpriteDraw draw;
    draw.corners = {glm::vec2(0, 0), glm::vec2(960, 0), glm::vec2(960, 540), glm::vec2(0, 540)};
    draw.color = {1, 0, 0, 1};
    engine::UIDrawItem panel;
    panel.rect = {{960, 540}, {1920, 1080}};
    panel.color = {0, 0, 1, 1};
    const std::vector<engine::SpriteDraw> sprites{draw};
    const std::vector<engine::UIDrawItem> ui{panel};
    const std::string file = folder.File("shot.png");
    ASSERT_TRUE(writer.Write(sprites, {0, 1, 0, 1}, ui, file));

    const Picture picture = Load(file);
    ASSERT_EQ(picture.width, 1920);
    ASSERT_EQ(picture.height, 1080);
    EXPECT_EQ(picture.At(100, 1000), (testing::Rgba{255, 0, 0, 255}));   // bottom-left
    EXPECT_EQ(picture.At(1800, 100), (testing::Rgba{0, 0, 255, 255}));   // top-right
    EXPECT_EQ(picture.At(1800, 1000), (testing::Rgba{0, 255, 0, 255}));  // background
}

TEST(ScreenshotWriterTest, AHalfSizeImageStretchedOverTheScreenIsWholeInTheShot) {
    // A stage frame's shape: a 960 x 540 image with its own colour in the
    // right quarter (a curtain), shown by a UI image over the whole screen.
    TempFolder folder;
    const std::string image = folder.File("frame.png");
    const testing::Rgba curtain{200, 30, 60, 255};
    const testing::Rgba middle{250, 240, 220, 255};
    ASSERT_TRUE(testing::WritePng(image, 960, 540,
                                  [&](int x, int) { return x >= 720 ? curtain : middle; }));
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->image = image;
    sprite->imageWidth = 960;
    sprite->imageHeight = 540;
    sprite->rect = {0, 0, 960, 540};
    engine::UIDrawItem frame;
    frame.kind = engine::UIDrawItem::Kind::Image;
    frame.rect = {{0, 0}, {1920, 1080}};
    frame.color = {1, 1, 1, 1};
    frame.sprite = sprite;
    const std::vector<engine::UIDrawItem> ui{frame};
    ScreenshotWriter writer;
    const std::string file = folder.File("stage.png");
    ASSERT_TRUE(writer.Write({}, {0, 1, 0, 1}, ui, file));

    const Picture picture = Load(file);
    ASSERT_EQ(picture.width, 1920);
    ASSERT_EQ(picture.height, 1080);
    int wrong = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (x >= 1438 && x <= 1441)
                continue;  // where the curtain starts, either colour will do
            wrong += picture.At(x, y) == (x >= 1440 ? curtain : middle) ? 0 : 1;
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(picture.At(1919, 0), curtain);
    EXPECT_EQ(picture.At(1919, 540), curtain);
    EXPECT_EQ(picture.At(1919, 1079), curtain);
}

TEST(ScreenshotWriterTest, AScreenshotOfAnEngineNeedsNoWindow) {
    TempFolder folder;
    engine::TestEngine t;
    t.Step();
    ScreenshotWriter writer;
    const std::string file = folder.File("engine.png");
    ASSERT_TRUE(writer.Write(t.GetEngine(), file));
    const Picture picture = Load(file);
    EXPECT_EQ(picture.width, 1920);
    EXPECT_EQ(picture.At(960, 540), (testing::Rgba{0, 0, 0, 255}));
    // A second shot reuses the surface.
    EXPECT_TRUE(writer.Write(t.GetEngine(), folder.File("again.png")));
}

TEST(ScreenshotWriterTest, AShotThatCannotBeWrittenFailsWithAnErrorLine) {
    ScopedLog log;
    engine::TestEngine t;
    ScreenshotWriter writer;
    EXPECT_FALSE(writer.Write(t.GetEngine(), "/no/such/folder/shot.png"));
    bool error = false;
    for (const engine::LogLine& line : log.Sink().Lines())
        error = error || (line.level == engine::LogLevel::Error &&
                          line.text.find("/no/such/folder/shot.png") != std::string::npos);
    EXPECT_TRUE(error);
}

}  // namespace
}  // namespace KAV::Host
