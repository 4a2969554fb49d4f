/*
 * Draws a known picture into an off-screen GL target, has ScreenshotWriter save what the renderer
 * drew, and loads the PNG again to compare single pixels. The failing cases split the two steps of
 * a shot: one has nothing drawn to read back, the other a good picture but no folder to write it
 * to. Both expect false and a log line.
 */
#include "host/ScreenshotWriter.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <memory>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "SdlTestSupport.h"
#include "engine/render/SpriteDraw.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/UIDrawItem.h"
#include "host/GlRenderer.h"

namespace KAV::Host {
namespace {

using testing::GlTarget;
using testing::ScopedLog;
using testing::TempFolder;

// Four bytes a pixel, rows from the top down. At checks no range, so test the size first.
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
    // The last argument makes stb return four channels whatever the file holds, which the stride
    // in At relies on.
    unsigned char* data = stbi_load(file.c_str(), &picture.width, &picture.height, &channels, 4);
    // An unreadable file gives a 0 x 0 picture, so the caller's size checks stop the test before
    // At indexes an empty vector.
    if (data == nullptr)
        return picture;
    picture.pixels.assign(data, data + picture.width * picture.height * 4);
    stbi_image_free(data);
    return picture;
}

// A red sprite over the screen's bottom-left quarter and a blue UI panel
// over its top-right one, on green.
void DrawQuarters(GlTarget& target, GlRenderer& renderer) {
    // Corners are in the game's 1920 x 1080 units with y going up, so 0,0 to 960,540 is the
    // bottom-left quarter.
    engine::SpriteDraw draw;
    draw.corners = {glm::vec2(0, 0), glm::vec2(960, 0), glm::vec2(960, 540), glm::vec2(0, 540)};
    draw.color = {1, 0, 0, 1};
    engine::UIDrawItem panel;
    panel.rect = {{960, 540}, {1920, 1080}};
    panel.color = {0, 0, 1, 1};
    const std::vector<engine::SpriteDraw> sprites{draw};
    const std::vector<engine::UIDrawItem> ui{panel};
    GlRenderer::Frame frame;
    frame.background = {0, 1, 0, 1};
    frame.sprites = sprites;
    frame.ui = ui;
    target.Bind();
    renderer.Draw(frame, target.Width(), target.Height());
}

TEST(ScreenshotWriterTest, AScreenshotIsThePngOfTheGamesAreaOfWhatWasDrawn) {
    // 400 x 300 holds the game at 400 x 225 between two black bars, which
    // the picture leaves out.
    GlTarget target(400, 300);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    auto renderer = GlRenderer::Create({});
    ASSERT_NE(renderer, nullptr);
    DrawQuarters(target, *renderer);
    TempFolder folder;
    ScreenshotWriter writer;
    const std::string file = folder.File("shot.png");
    ASSERT_TRUE(writer.Write(*renderer, file));

    const Picture picture = Load(file);
    // 400 * 9 / 16 = 225, so 75 of the target's 300 rows belong to the bars.
    ASSERT_EQ(picture.width, 400);
    ASSERT_EQ(picture.height, 225);
    // Picture rows count down while game units count up: x 20 is 20 / 400 * 1920 = 96 and row 210
    // is (225 - 210) / 225 * 1080 = 72, inside the red sprite.
    EXPECT_EQ(picture.At(20, 210), (testing::Rgba{255, 0, 0, 255}));   // bottom-left
    EXPECT_EQ(picture.At(380, 10), (testing::Rgba{0, 0, 255, 255}));   // top-right
    EXPECT_EQ(picture.At(380, 210), (testing::Rgba{0, 255, 0, 255}));  // background
    EXPECT_EQ(picture.At(0, 0), (testing::Rgba{0, 255, 0, 255}));      // no bar row
    // A second shot reuses what the first one grew.
    EXPECT_TRUE(writer.Write(*renderer, folder.File("again.png")));
}

TEST(ScreenshotWriterTest, NothingDrawnYetIsNoPictureAndSaysSo) {
    GlTarget target(64, 36);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    auto renderer = GlRenderer::Create({});
    ASSERT_NE(renderer, nullptr);
    ScopedLog log;
    TempFolder folder;
    ScreenshotWriter writer;
    // The renderer exists but Draw was never called on it.
    EXPECT_FALSE(writer.Write(*renderer, folder.File("none.png")));
    EXPECT_TRUE(log.Sink().Contains("screenshot: the picture cannot be read back"));
}

TEST(ScreenshotWriterTest, AShotThatCannotBeWrittenFailsWithAnErrorLine) {
    GlTarget target(64, 36);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    auto renderer = GlRenderer::Create({});
    ASSERT_NE(renderer, nullptr);
    // Something is drawn first, so that only the file can make the write fail.
    DrawQuarters(target, *renderer);
    ScopedLog log;
    ScreenshotWriter writer;
    EXPECT_FALSE(writer.Write(*renderer, "/no/such/folder/shot.png"));
    bool error = false;
    // Level and path must meet in the same line; a text search alone would accept a mere warning.
    for (const engine::LogLine& line : log.Sink().Lines())
        error = error || (line.level == engine::LogLevel::Error &&
                          line.text.find("/no/such/folder/shot.png") != std::string::npos);
    EXPECT_TRUE(error);
}

}  // namespace
}  // namespace KAV::Host
