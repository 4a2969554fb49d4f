/*
 * Draws sprite and UI lists through a GlRenderer into an off-screen GlTarget and compares the
 * pixels read back with known colours. The sprite and UI tests go through DrawOnto, which binds
 * the target, draws and reads; the engine tests at the end make those calls themselves around
 * DrawFrame. Screen coordinates are 1920 x 1080 with y counted upward, while pixels are read from
 * the top-left, so expected positions are scaled to the target and turned over. The text cache is
 * also tested on its own, but it still needs a target for its GL context. Most tests use pictures
 * whose parts differ in colour, so that a flip, shift or crop changes what is read.
 */
#include "host/GlRenderer.h"

#include <gtest/gtest.h>

#include "tests/support/MissingDependency.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "SdlTestSupport.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDraw.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/UIDrawItem.h"

namespace KAV::Host {
namespace {

using testing::GlTarget;
using testing::Rgba;
using testing::ScopedLog;
using testing::TempFolder;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kGrey{51, 51, 51, 255};  // the background the tests clear to
// 0.2 of 255 is exactly 51, so kGrey can be compared for equality after the trip through an 8-bit
// target.
const engine::Color kBackground{0.2f, 0.2f, 0.2f, 1.0f};

// Asks only whether the file is there. Tests that need glyphs call it first and pass its absence
// to KAV_MISSING_DEPENDENCY.
bool HaveFont() {
    return std::filesystem::exists(TextCache::kDefaultFontPath);
}

// A sprite draw over a screen rectangle (pixels, bottom-left origin).
engine::SpriteDraw RectDraw(glm::vec2 min, glm::vec2 max, engine::Color color,
                            std::shared_ptr<engine::Sprite> sprite = nullptr) {
    engine::SpriteDraw draw;
    // Corners run counter-clockwise from the bottom-left, and the image's corners are attached in
    // that same order. The flipped tests mirror a sprite by giving the list other positions, not
    // by changing its image.
    draw.corners = {glm::vec2(min.x, min.y), glm::vec2(max.x, min.y), glm::vec2(max.x, max.y),
                    glm::vec2(min.x, max.y)};
    // Swapping corners within the same rectangle leaves these bounds correct, so the flipped tests
    // don't touch them.
    draw.min = min;
    draw.max = max;
    draw.color = color;
    draw.sprite = std::move(sprite);
    return draw;
}

engine::UIDrawItem UIImage(glm::vec2 min, glm::vec2 max, engine::Color color) {
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Image;
    item.rect = {min, max};
    item.color = color;
    return item;
}

engine::UIDrawItem UIText(std::string text, glm::vec2 min, glm::vec2 max, int fontSize,
                          engine::TextAlignment alignment, engine::Color color) {
    engine::UIDrawItem item;
    item.kind = engine::UIDrawItem::Kind::Text;
    item.text = std::move(text);
    item.rect = {min, max};
    item.fontSize = fontSize;
    item.alignment = alignment;
    item.color = color;
    return item;
}

// Draws the given lists onto a target and reads the picture back.
void DrawOnto(GlTarget& target, GlRenderer& renderer, std::span<const engine::SpriteDraw> sprites,
              engine::Color background, std::span<const engine::UIDrawItem> ui) {
    GlRenderer::Frame frame;
    frame.background = background;
    frame.sprites = sprites;
    frame.ui = ui;
    // Bind also makes the target's context current. Without it the drawing would go to whichever
    // framebuffer was bound last.
    target.Bind();
    renderer.Draw(frame, target.Width(), target.Height());
    // Target.At looks at the copy made here, so this has to follow every draw that a test wants to
    // examine.
    target.Read();
}

// Creating a renderer needs a current GL context, which a successful GlTarget leaves behind. A
// failed target gives null instead, so fixtures can initialise their members in one go and report
// the fault later in SetUp.
std::unique_ptr<GlRenderer> MakeRenderer(const GlTarget& target, GlRenderer::Options options = {}) {
    return target.Ok() ? GlRenderer::Create(std::move(options)) : nullptr;
}

// Drawing onto a 384 x 216 target: a fifth of the game's screen, so a
// target pixel is five screen pixels.
class GlRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The members are already built when this runs, and a target that could not be made has
        // only recorded why. The display is asked about first, before the target's own fault
        // counts as a failure.
        KAV_REQUIRE_DISPLAY();
        ASSERT_TRUE(target.Ok()) << target.Fault();
        ASSERT_NE(renderer, nullptr);
    }
    void Draw(std::span<const engine::SpriteDraw> sprites, engine::Color background,
              std::span<const engine::UIDrawItem> ui) {
        DrawOnto(target, *renderer, sprites, background, ui);
    }

    std::shared_ptr<engine::Sprite> ImageSprite(const std::string& file, int width, int height) {
        // The size is what the caller declares and is not read from the file, so a sprite can name
        // a file that is missing or is no image. The rect covers the whole declared image, in
        // image pixels.
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->image = file;
        sprite->imageWidth = width;
        sprite->imageHeight = height;
        sprite->rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
        return sprite;
    }
    // An 8 x 8 image: red top-left, green top-right, blue bottom-left,
    // white bottom-right.
    std::string QuadrantImage() {
        // Stretched over the 384 x 216 target, each image pixel covers 48 x 27 target pixels. The
        // points ExpectQuarters reads then lie two image pixels from the nearest change of colour,
        // out of reach of filtering.
        const std::string file = folder.File("quadrants.png");
        testing::WritePng(file, 8, 8, [](int x, int y) {
            if (y < 4)
                return x < 4 ? kRed : kGreen;
            return x < 4 ? kBlue : kWhite;
        });
        return file;
    }
    // The colours at the middles of the surface's four quarters.
    void ExpectQuarters(Rgba topLeft, Rgba topRight, Rgba bottomLeft, Rgba bottomRight) {
        // A quarter and three quarters of 384 are 96 and 288; of 216 they are 54 and 162. Rows
        // count from the top here, so row 54 is in the upper half of the screen.
        EXPECT_EQ(target.At(96, 54), topLeft);
        EXPECT_EQ(target.At(288, 54), topRight);
        EXPECT_EQ(target.At(96, 162), bottomLeft);
        EXPECT_EQ(target.At(288, 162), bottomRight);
    }
    // Bounds of the pixels that are mostly red.
    struct Box {
        // The starting values lie outside any picture, so the first matching pixel sets all four
        // edges. All edges are inclusive, and right stays at -1 only while nothing has matched,
        // which is what Empty tests.
        int left = std::numeric_limits<int>::max();
        int top = std::numeric_limits<int>::max();
        int right = -1;
        int bottom = -1;
        bool Empty() const { return right < 0; }
    };
    Box RedPixels() {
        Box box;
        for (int y = 0; y < target.Height(); ++y) {
            for (int x = 0; x < target.Width(); ++x) {
                const Rgba c = target.At(x, y);
                // Glyph edges blend red into the grey background. At coverage a the red channel is
                // about 51 + 204a, so the limit of 160 accepts pixels a little more than half
                // covered, while bare background at 51 is refused.
                if (c.r > 160 && c.g < 100 && c.b < 100) {
                    box.left = std::min(box.left, x);
                    box.right = std::max(box.right, x);
                    box.top = std::min(box.top, y);
                    box.bottom = std::max(box.bottom, y);
                }
            }
        }
        return box;
    }

    // The order of these members matters. The renderer is built from the target and needs its
    // context; members are destroyed in reverse, so the renderer goes while that context still
    // exists.
    TempFolder folder;
    GlTarget target{384, 216};
    std::unique_ptr<GlRenderer> renderer = MakeRenderer(target);
};

TEST_F(GlRendererTest, AnEmptyFrameIsTheBackgroundColour) {
    Draw({}, kBackground, {});
    ExpectQuarters(kGrey, kGrey, kGrey, kGrey);
    // The target has the game's own 16:9 shape, so the picture must reach the outermost pixels
    // with no bar at any edge.
    EXPECT_EQ(target.At(0, 0), kGrey);
    EXPECT_EQ(target.At(383, 215), kGrey);
}

TEST(GlRendererShapeTest, WhenTheTargetIsTallerThanTheGameTheBarsStayBlack) {
    GlTarget target(400, 300);
    // This can follow the target's construction because a GlTarget made without a display only
    // records a fault.
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    auto renderer = MakeRenderer(target);
    ASSERT_NE(renderer, nullptr);
    // A sprite over the whole screen and far beyond it stays on the game's area.
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({-2000, -2000}, {4000, 4000}, {1, 0, 0, 1})};
    DrawOnto(target, *renderer, draws, kBackground, {});
    // 400 wide holds the game at 400 x 225, with 37 rows of bar above.
    EXPECT_EQ(target.At(200, 10), kBlack);
    EXPECT_EQ(target.At(200, 290), kBlack);
    // (300 - 225) / 2 is 37.5, cut to 37, so the picture runs from about row 37 to row 262. Rows
    // 40 and 258 lie just inside it whichever side gets the odd row.
    EXPECT_EQ(target.At(200, 40), kRed);
    EXPECT_EQ(target.At(200, 258), kRed);
    EXPECT_FLOAT_EQ(renderer->GetLetterbox().Origin().y, 37.0f);
}

TEST_F(GlRendererTest, ASpriteWithoutAnImageIsARectangleOfItsColour) {
    // Half the screen each way, starting at the origin. A renderer that counted y downward would
    // fill the top-left quarter instead.
    const std::vector<engine::SpriteDraw> draws{RectDraw({0, 0}, {960, 540}, {1, 0, 0, 1})};
    Draw(draws, kBackground, {});
    // The screen's bottom-left quarter is the surface's bottom-left quarter.
    ExpectQuarters(kGrey, kGrey, kRed, kGrey);
}

TEST_F(GlRendererTest, ASpriteShowsItsImageTheRightWayUp) {
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), ImageSprite(QuadrantImage(), 8, 8))};
    // Four different colours tell the possible mistakes apart: upside down puts blue and white on
    // top, mirrored swaps the columns, and exchanged red and blue channels leave green and white
    // in place.
    Draw(draws, kBackground, {});
    ExpectQuarters(kRed, kGreen, kBlue, kWhite);
}

TEST_F(GlRendererTest, ASpriteShowsOnlyItsRectOfTheImage) {
    auto sprite = ImageSprite(QuadrantImage(), 8, 8);
    // The rect is x, y, width and height in image pixels, counted from the image's top-left. If
    // rows were counted from the bottom, the same numbers would pick the white quarter.
    sprite->rect = {4, 0, 4, 4};  // the green top-right quarter
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), sprite)};
    Draw(draws, kBackground, {});
    ExpectQuarters(kGreen, kGreen, kGreen, kGreen);
}

TEST_F(GlRendererTest, AFlippedSpriteShowsItsImageMirrored) {
    // Mirroring the corners turns their order from counter-clockwise to clockwise, so a renderer
    // that culled faces by winding would lose this sprite altogether.
    engine::SpriteDraw draw =
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), ImageSprite(QuadrantImage(), 8, 8));
    // Flipped on x, the image's left edge lies on the screen's right.
    draw.corners = {glm::vec2(1920, 0), glm::vec2(0, 0), glm::vec2(0, 1080), glm::vec2(1920, 1080)};
    const std::vector<engine::SpriteDraw> draws{draw};
    Draw(draws, kBackground, {});
    ExpectQuarters(kGreen, kRed, kWhite, kBlue);
}

TEST_F(GlRendererTest, TheSpritesColourTintsItsImage) {
    // The colours are multiplied channel by channel, so blue turns black as well: it has no green
    // part to let through.
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {1920, 1080}, {0, 1, 0, 1}, ImageSprite(QuadrantImage(), 8, 8))};
    Draw(draws, kBackground, {});
    // Green times red is black; green times white is green.
    ExpectQuarters(kBlack, kGreen, kBlack, kGreen);
}

TEST_F(GlRendererTest, AHalfTransparentSpriteBlendsWithWhatIsBehindIt) {
    const std::vector<engine::SpriteDraw> draws{RectDraw({0, 0}, {1920, 1080}, {1, 1, 1, 1}),
                                                RectDraw({0, 0}, {1920, 1080}, {0, 0, 0, 0.5f})};
    Draw(draws, kBackground, {});
    const Rgba c = target.At(192, 108);
    // Black at alpha 0.5 over white leaves 255 * 0.5 = 127.5, and the tolerance of 2 takes
    // rounding either way. Had the white draw been lost, the grey behind would give about 25.
    EXPECT_NEAR(c.r, 127, 2);
    EXPECT_NEAR(c.g, 127, 2);
    EXPECT_NEAR(c.b, 127, 2);
}

TEST_F(GlRendererTest, ATextureOffsetShiftsTheImageAndWrapsItAround) {
    engine::SpriteDraw draw =
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), ImageSprite(QuadrantImage(), 8, 8));
    // Half the image's width is added to each lookup. The screen's left half shows the image's
    // right half, and the right half runs past the edge and wraps to the image's left half.
    draw.textureOffset = {0.5f, 0.0f};
    const std::vector<engine::SpriteDraw> draws{draw};
    Draw(draws, kBackground, {});
    ExpectQuarters(kGreen, kRed, kWhite, kBlue);

    // Only the fraction of 1.5 counts, so this is again a half shift, now between rows. A half
    // shift looks the same in either direction; the sign is pinned down by the 0.75 shift in the
    // full-size test.
    draw.textureOffset = {0.0f, 1.5f};
    const std::vector<engine::SpriteDraw> upward{draw};
    Draw(upward, kBackground, {});
    ExpectQuarters(kBlue, kWhite, kRed, kGreen);
}

TEST_F(GlRendererTest, LaterDrawsCoverEarlierOnesAndTheUICoversTheWorld) {
    // The rectangles overlap so that a wrong order shows. If red were drawn after green, it would
    // hide it, and if the UI came before the world, red would cover its blue quarter.
    const std::vector<engine::SpriteDraw> draws{RectDraw({0, 0}, {1920, 1080}, {1, 0, 0, 1}),
                                                RectDraw({960, 0}, {1920, 1080}, {0, 1, 0, 1})};
    const std::vector<engine::UIDrawItem> ui{UIImage({0, 540}, {960, 1080}, {0, 0, 1, 1})};
    Draw(draws, kBackground, ui);
    ExpectQuarters(kBlue, kGreen, kRed, kGreen);
}

TEST_F(GlRendererTest, AUIImageWithASpriteStretchesItOverItsRectangle) {
    engine::UIDrawItem item = UIImage({0, 0}, {1920, 1080}, engine::Color::White());
    // The same picture is expected as from a sprite in the world, so UI images must agree with
    // sprites on which way is up.
    item.sprite = ImageSprite(QuadrantImage(), 8, 8);
    const std::vector<engine::UIDrawItem> ui{item};
    Draw({}, kBackground, ui);
    ExpectQuarters(kRed, kGreen, kBlue, kWhite);
}

TEST_F(GlRendererTest, AnImageIsReadOnceAndSharedByEverySpriteThatNamesIt) {
    const std::string file = QuadrantImage();
    // The two draws hold separate Sprite objects that share only the file name, so a cache keyed
    // by object would hold two textures. Drawing twice shows that the texture is also kept between
    // frames.
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {960, 540}, engine::Color::White(), ImageSprite(file, 8, 8)),
        RectDraw({960, 540}, {1920, 1080}, engine::Color::White(), ImageSprite(file, 8, 8))};
    Draw(draws, kBackground, {});
    Draw(draws, kBackground, {});
    EXPECT_EQ(renderer->Textures().Size(), 1u);
}

TEST_F(GlRendererTest, ASpriteWhoseImageIsMissingIsARectangleOfItsColourWithOneWarning) {
    ScopedLog log;
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {960, 540}, {1, 0, 0, 1}, ImageSprite(folder.File("gone.png"), 8, 8))};
    Draw(draws, kBackground, {});
    // The second frame meets the same missing file. The failure has to be remembered, or the
    // warning would come again with every frame.
    Draw(draws, kBackground, {});
    ExpectQuarters(kGrey, kGrey, kRed, kGrey);
    EXPECT_EQ(log.CountContaining("gone.png"), 1);
}

TEST_F(GlRendererTest, AnImageFileThatIsNotAnImageIsARectangleToo) {
    const std::string file = folder.File("broken.png");
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("not a picture", out);
        // Closing writes out the buffered bytes, so the renderer finds the full text on disk.
        // Unlike the missing file above, this one opens but cannot be decoded.
        std::fclose(out);
    }
    ScopedLog log;
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {960, 540}, {1, 0, 0, 1}, ImageSprite(file, 8, 8))};
    Draw(draws, kBackground, {});
    ExpectQuarters(kGrey, kGrey, kRed, kGrey);
    EXPECT_EQ(log.CountContaining("broken.png"), 1);
}

TEST_F(GlRendererTest, BrokenDrawsAreLeftOutAndTheRestIsDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The first three draws are blue and would each reach the bottom-left quarter if drawn. One
    // bad corner, a size of 1e30 or an infinite edge is enough to drop the whole draw.
    engine::SpriteDraw notANumber = RectDraw({0, 0}, {960, 540}, {0, 0, 1, 1});
    notANumber.corners[2] = {nan, nan};
    engine::SpriteDraw huge = RectDraw({-1e30f, -1e30f}, {1e30f, 1e30f}, {0, 0, 1, 1});
    engine::SpriteDraw infinite = RectDraw({0, 0}, {inf, inf}, {0, 0, 1, 1});
    // A colour that is not a number doesn't drop the draw: the expected pure green means its NaN
    // channels count as 0.
    engine::SpriteDraw nanColour = RectDraw({960, 540}, {1920, 1080}, {nan, 1, nan, 1});
    engine::SpriteDraw offset =
        RectDraw({0, 540}, {960, 1080}, engine::Color::White(), ImageSprite(QuadrantImage(), 8, 8));
    // An offset that is not finite counts as no offset. The image then fills the top-left quarter
    // of the screen unshifted, and (48, 27) is the middle of its red part.
    offset.textureOffset = {nan, inf};
    const std::vector<engine::SpriteDraw> draws{notANumber, huge, infinite, nanColour, offset};
    // These items cover a rectangle that is not finite, a negative font size, a size of 2^30 and
    // an alignment outside the enum. For the text items the test asks only that the frame
    // completes with its other draws intact.
    std::vector<engine::UIDrawItem> ui{
        UIText("x", {0, 0}, {nan, 100}, 20, engine::TextAlignment::UpperLeft, {1, 1, 1, 1}),
        UIText("x", {0, 0}, {100, 100}, -20, engine::TextAlignment::UpperLeft, {1, 1, 1, 1}),
        UIText("x", {0, 0}, {100, 100}, 1 << 30, engine::TextAlignment::UpperLeft, {1, 1, 1, 1}),
        UIText("x", {0, 0}, {100, 100}, 20, static_cast<engine::TextAlignment>(99), {1, 1, 1, 1}),
        UIImage({nan, 0}, {100, inf}, {1, 1, 1, 1})};
    ui[0].scale = {nan, nan};
    Draw(draws, kBackground, ui);
    EXPECT_EQ(target.At(96, 162), kGrey);
    EXPECT_EQ(target.At(288, 54), kGreen);
    EXPECT_EQ(target.At(48, 27), kRed);
}

TEST_F(GlRendererTest, TextIsDrawnInItsColourInsideItsRectangle) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    // The upper-left quarter of the screen, with a big label in it.
    const std::vector<engine::UIDrawItem> ui{
        UIText("HHH", {0, 540}, {960, 1080}, 200, engine::TextAlignment::UpperLeft, {1, 0, 0, 1})};
    Draw({}, kBackground, ui);
    const Box box = RedPixels();
    ASSERT_FALSE(box.Empty());
    // The rectangle covers the target's first 192 columns and 108 rows, and font size 200 is 40
    // target pixels. The limits for left and top leave room for the blank space a font puts around
    // its glyphs.
    EXPECT_LT(box.right, 192);
    EXPECT_LT(box.bottom, 108);
    EXPECT_LT(box.left, 20);
    EXPECT_LT(box.top, 30);
}

TEST_F(GlRendererTest, CentredTextSitsInTheMiddleOfItsRectangle) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    const std::vector<engine::UIDrawItem> ui{UIText(
        "HHH", {0, 0}, {1920, 1080}, 200, engine::TextAlignment::MiddleCenter, {1, 0, 0, 1})};
    Draw({}, kBackground, ui);
    const Box box = RedPixels();
    ASSERT_FALSE(box.Empty());
    // The vertical tolerance is the wider one because an H has no descender, so the middle of its
    // ink need not be the middle of its line.
    EXPECT_NEAR((box.left + box.right) / 2.0, 192.0, 4.0);
    EXPECT_NEAR((box.top + box.bottom) / 2.0, 108.0, 8.0);
}

TEST_F(GlRendererTest, LowerRightTextSitsInTheCornerOfItsRectangle) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    const std::vector<engine::UIDrawItem> ui{
        UIText("HHH", {0, 0}, {1920, 1080}, 200, engine::TextAlignment::LowerRight, {1, 0, 0, 1})};
    Draw({}, kBackground, ui);
    const Box box = RedPixels();
    ASSERT_FALSE(box.Empty());
    // The bottom limit is looser than the right one, since the line keeps space for descenders
    // below the letters. The left edge must stay past the middle: three letters of size 40 don't
    // reach back that far.
    EXPECT_GT(box.right, 370);
    EXPECT_GT(box.bottom, 190);
    EXPECT_GT(box.left, 192);
}

TEST_F(GlRendererTest, ChineseTextIsDrawn) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    const std::vector<engine::UIDrawItem> ui{UIText(
        "音乐舞台", {0, 0}, {1920, 1080}, 200, engine::TextAlignment::MiddleCenter, {1, 0, 0, 1})};
    Draw({}, kBackground, ui);
    const Box box = RedPixels();
    ASSERT_FALSE(box.Empty());
    // Four full-width glyphs at 40 surface pixels each.
    EXPECT_GT(box.right - box.left, 120);
}

TEST_F(GlRendererTest, AFadingLabelKeepsItsOneTexture) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    // Only alpha changes from frame to frame, so a single cache entry at the end means that alpha
    // is no part of the key. Otherwise a fading label would need a new texture for each step of
    // the fade.
    for (float alpha : {1.0f, 0.75f, 0.5f, 0.25f}) {
        const std::vector<engine::UIDrawItem> ui{UIText(
            "Score", {0, 0}, {1920, 1080}, 60, engine::TextAlignment::UpperLeft, {1, 1, 1, alpha})};
        Draw({}, kBackground, ui);
    }
    EXPECT_EQ(renderer->Texts().Size(), 1u);
}

TEST_F(GlRendererTest, TextScalesWithTheCanvas) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    engine::UIDrawItem item =
        UIText("H", {0, 0}, {1920, 1080}, 100, engine::TextAlignment::UpperLeft, {1, 0, 0, 1});
    std::vector<engine::UIDrawItem> ui{item};
    Draw({}, kBackground, ui);
    // Measured before the next Draw, which replaces the pixels that RedPixels scans.
    const Box small = RedPixels();
    ui[0].scale = {2.0f, 2.0f};
    Draw({}, kBackground, ui);
    const Box large = RedPixels();
    ASSERT_FALSE(small.Empty());
    ASSERT_FALSE(large.Empty());
    // The edges are inclusive, so bottom - top is one less than the number of rows. The tolerance
    // of 3 takes up that difference and the rounding of glyph edges at the two sizes.
    EXPECT_NEAR(large.bottom - large.top, 2 * (small.bottom - small.top), 3);
}

// Stands outside the fixture because the fixture builds its renderer with the default font, and
// this test needs a path that leads nowhere.
TEST(GlRendererFontTest, WithoutItsFontTextIsLeftOutWithOneWarning) {
    GlTarget target(384, 216);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    // The log is opened before the renderer exists, so a warning counts whether it comes at
    // creation or at the first text drawn. Two frames follow to show that it isn't repeated.
    ScopedLog log;
    GlRenderer::Options options;
    options.fontPath = "/no/such/font.ttf";
    auto renderer = MakeRenderer(target, options);
    ASSERT_NE(renderer, nullptr);
    EXPECT_FALSE(renderer->Texts().HasFont());
    const std::vector<engine::UIDrawItem> ui{
        UIText("Hello", {0, 0}, {1920, 1080}, 100, engine::TextAlignment::UpperLeft, {1, 0, 0, 1})};
    DrawOnto(target, *renderer, {}, kBackground, ui);
    DrawOnto(target, *renderer, {}, kBackground, ui);
    EXPECT_EQ(log.CountContaining("/no/such/font.ttf"), 1);
    // Leaving the text out must not spoil the rest of the frame: the background is still drawn.
    EXPECT_EQ(target.At(20, 20), kGrey);
}

TEST(TextCacheTest, TheCacheKeepsToItsBoundDroppingTheLeastRecentlyUsed) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    // Declared before the cache so that it outlives it; the cache's textures belong to this
    // target's context.
    GlTarget target(64, 64);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    TextCache::Options options;
    options.maxTexts = 4;
    TextCache cache(options);
    cache.BeginFrame();
    ASSERT_NE(cache.Get("kept", 20, 0, TextCache::LineAlign::Left), nullptr);
    for (int i = 0; i < 10; ++i) {
        cache.BeginFrame();
        // Asking for "kept" in every round makes it more recent than the labels of earlier rounds.
        // After label 2 the cache holds four texts; label 3 would be a fifth, and label 0 is then
        // the one unused for longest.
        cache.Get("kept", 20, 0, TextCache::LineAlign::Left);
        ASSERT_NE(cache.Get("label " + std::to_string(i), 20, 0, TextCache::LineAlign::Left),
                  nullptr);
        // Checked straight after each new text, so the cache may not run over its bound and trim
        // itself later.
        EXPECT_LE(cache.Size(), 4u);
    }
    // The label used every frame was never the one to go.
    const std::size_t before = cache.Size();
    cache.Get("kept", 20, 0, TextCache::LineAlign::Left);
    EXPECT_EQ(cache.Size(), before);
}

TEST(TextCacheTest, TextsDifferingInSizeWrapOrAlignmentAreRenderedApart) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    GlTarget target(64, 64);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    TextCache cache(TextCache::Options{});
    // Only the growth is compared, so it doesn't matter whether the cache opened a font when it
    // was built.
    const std::size_t fontsBefore = cache.FontCount();
    const TextCache::Text* small = cache.Get("two words", 20, 0, TextCache::LineAlign::Left);
    ASSERT_NE(small, nullptr);
    // Copied out before the next Get, so the comparisons below don't depend on how long the cached
    // entry stays valid.
    const int smallHeight = small->height;
    const TextCache::Text* big = cache.Get("two words", 40, 0, TextCache::LineAlign::Left);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->height, smallHeight);
    // The third argument is the wrap width, with 0 for no wrapping. At size 20 both words don't
    // fit in 40 pixels, so the line breaks and the text grows taller.
    const TextCache::Text* wrapped = cache.Get("two words", 20, 40, TextCache::LineAlign::Left);
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->height, smallHeight);  // one word a line
    cache.Get("two words", 20, 0, TextCache::LineAlign::Right);
    // Four requests with the same words give four entries, as each differs from the others in
    // size, wrap or alignment. Fonts depend on size alone: 20 and 40 add two, and the wrapped and
    // right-aligned texts reuse the first.
    EXPECT_EQ(cache.Size(), 4u);
    EXPECT_EQ(cache.FontCount(), fontsBefore + 2);  // one per pixel size
}

TEST(TextCacheTest, EmptyAndOverlongTextsAreNotDrawn) {
    if (!HaveFont())
        KAV_MISSING_DEPENDENCY() << "no font at " << TextCache::kDefaultFontPath;
    GlTarget target(64, 64);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    ScopedLog log;
    TextCache cache(TextCache::Options{});
    EXPECT_EQ(cache.Get("", 20, 0, TextCache::LineAlign::Left), nullptr);
    // One byte past the limit, the shortest text that must be refused. The limit counts bytes, so
    // characters that take several bytes reach it sooner.
    const std::string longText(TextCache::kMaxTextBytes + 1, 'a');
    EXPECT_EQ(cache.Get(longText, 20, 0, TextCache::LineAlign::Left), nullptr);
    // Asked twice on purpose: the refusal is repeated but its warning is not.
    EXPECT_EQ(cache.Get(longText, 20, 0, TextCache::LineAlign::Left), nullptr);
    EXPECT_EQ(log.CountContaining("longer than can be drawn"), 1);
    // Bytes that are not UTF-8 still draw (as replacement glyphs), never crash.
    cache.Get("\xff\xfe\x80 bad", 20, 0, TextCache::LineAlign::Left);
}

// Drawing at the game's own resolution: an image stretched over the whole
// screen, zoomed far beyond it, mirrored or wrapped must show every part of
// it where it belongs, with no seam between the pieces of a wrapped one.
class GlRendererFullSizeTest : public ::testing::Test {
protected:
    // Half the screen each way, so a texel covers 2 x 2 pixels when the image is stretched over
    // it, and image column 720 lands on screen column 1440.
    static constexpr int kImageWidth = 960;
    static constexpr int kImageHeight = 540;

    void SetUp() override {
        KAV_REQUIRE_DISPLAY();
        ASSERT_TRUE(target.Ok()) << target.Fault();
        ASSERT_NE(renderer, nullptr);
    }
    void Draw(std::span<const engine::SpriteDraw> sprites, engine::Color background,
              std::span<const engine::UIDrawItem> ui) {
        DrawOnto(target, *renderer, sprites, background, ui);
    }

    // A 960 x 540 image in four parts that meet at its middle row and at the
    // start of its right quarter: red top-left, blue top-right, green
    // bottom-left, white bottom-right.
    std::string QuarterImage() {
        const std::string file = folder.File("quarter.png");
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a string doesn't allow.
        EXPECT_TRUE(testing::WritePng(file, kImageWidth, kImageHeight, [](int x, int y) {
            // The split is at three quarters, not halfway, so that mirroring moves it: stretched
            // over the screen, the edge lies at 1440, and mirrored at 480. An even split would
            // stay where it was.
            const bool right = x >= kImageWidth * 3 / 4;
            if (y < kImageHeight / 2)
                return right ? kBlue : kRed;
            return right ? kWhite : kGreen;
        }));
        return file;
    }
    std::shared_ptr<engine::Sprite> QuarterSprite() {
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->image = QuarterImage();
        sprite->imageWidth = kImageWidth;
        sprite->imageHeight = kImageHeight;
        sprite->rect = {0, 0, static_cast<float>(kImageWidth), static_cast<float>(kImageHeight)};
        return sprite;
    }

    // Checks every pixel of the target against the quarter image's parts as
    // they should land: its right quarter from column `rightFrom` on (or, when
    // `mirrored`, up to it), its lower half from row 540 down. A pixel within
    // `margin` of a part's edge may take either side's colour or a blend of
    // them (images are filtered: a magnified texel edge is a short ramp);
    // none may show the background, which is what a gap would show.
    void ExpectQuarterImage(int rightFrom, bool mirrored = false, int margin = 2) {
        const int middle = target.Height() / 2;
        // Mistakes are counted and only the first is described. An EXPECT for each of the
        // 2,073,600 pixels could bury the result in messages.
        int wrong = 0;
        int gaps = 0;
        std::string first;
        for (int y = 0; y < target.Height(); ++y) {
            for (int x = 0; x < target.Width(); ++x) {
                const Rgba c = target.At(x, y);
                // Tested before the margins, so a gap counts even along a part's edge. Filtering
                // cannot imitate one: each part has at least one channel at 255, so the channels
                // of any blend add up to about 255 or more, while kGrey adds up to 153.
                if (c == kGrey) {
                    ++gaps;
                } else if (std::abs(x - rightFrom) >= margin && std::abs(y - middle) >= margin) {
                    // Unmirrored, rightFrom is the first column of the right quarter; mirrored, it
                    // is the first column past it.
                    const bool right = mirrored ? x < rightFrom : x >= rightFrom;
                    const Rgba expected =
                        y < middle ? (right ? kBlue : kRed) : (right ? kWhite : kGreen);
                    if (c == expected)
                        continue;
                    if (wrong++ == 0) {
                        std::ostringstream out;
                        out << "first at (" << x << ", " << y << "): " << c << " for " << expected;
                        first = out.str();
                    }
                }
            }
        }
        EXPECT_EQ(gaps, 0) << "pixels of background inside the image";
        EXPECT_EQ(wrong, 0) << "pixels of the wrong part of the image; " << first;
    }

    TempFolder folder;
    GlTarget target{1920, 1080};
    std::unique_ptr<GlRenderer> renderer = MakeRenderer(target);
};

TEST_F(GlRendererFullSizeTest, AHalfSizeUIImageStretchedOverTheScreenShowsAllOfIt) {
    engine::UIDrawItem item = UIImage({0, 0}, {1920, 1080}, engine::Color::White());
    item.sprite = QuarterSprite();
    const std::vector<engine::UIDrawItem> ui{item};
    Draw({}, kBackground, ui);
    // The image's right quarter reaches the screen's right edge.
    EXPECT_EQ(target.At(1919, 0), kBlue);
    // Column 1919 samples the image at 959.75, a quarter texel past the centre of the last column.
    // A texture that repeated at its edge would mix in some red from column 0 here.
    EXPECT_EQ(target.At(1919, 300), kBlue);
    EXPECT_EQ(target.At(1919, 800), kWhite);
    EXPECT_EQ(target.At(1919, 1079), kWhite);
    ExpectQuarterImage(1440);
}

TEST_F(GlRendererFullSizeTest, AHalfSizeSpriteStretchedOverTheScreenShowsAllOfIt) {
    const std::vector<engine::SpriteDraw> draws{
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), QuarterSprite())};
    Draw(draws, kBackground, {});
    ExpectQuarterImage(1440);
}

TEST_F(GlRendererFullSizeTest, AFlippedSpriteOverTheScreenShowsItsRightQuarterOnTheLeft) {
    engine::SpriteDraw draw =
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), QuarterSprite());
    draw.corners = {glm::vec2(1920, 0), glm::vec2(0, 0), glm::vec2(0, 1080), glm::vec2(1920, 1080)};
    const std::vector<engine::SpriteDraw> draws{draw};
    Draw(draws, kBackground, {});
    EXPECT_EQ(target.At(0, 300), kBlue);
    // The edge at 1440 is mirrored to 1920 - 1440 = 480, and the right quarter fills the columns
    // before it.
    ExpectQuarterImage(480, true);
}

TEST_F(GlRendererFullSizeTest, AnImageZoomedFarBeyondTheScreenShowsTheRightPartOfIt) {
    // Twenty screen pixels a texel, placed so that the corner where the
    // image's four parts meet lands on the middle of the screen.
    const glm::vec2 min(960.0f - 720.0f * 20.0f, 540.0f - 270.0f * 20.0f);
    // The rectangle runs from (-13440, -4860) to (5760, 5940), and the screen shows only 96 x 54
    // of the image's texels. Any loss of precision in cutting it to the screen would move the
    // edges away from the middle.
    const glm::vec2 max = min + glm::vec2(kImageWidth * 20.0f, kImageHeight * 20.0f);
    const std::vector<engine::SpriteDraw> draws{
        RectDraw(min, max, engine::Color::White(), QuarterSprite())};
    Draw(draws, kBackground, {});
    // Twenty pixels a texel: the filtered edge between parts is a texel wide.
    ExpectQuarterImage(960, false, 21);
}

TEST_F(GlRendererFullSizeTest, AWrappedImageOverTheScreenShowsBothPiecesWhole) {
    engine::SpriteDraw draw =
        RectDraw({0, 0}, {1920, 1080}, engine::Color::White(), QuarterSprite());
    // Shifted by a quarter, the right quarter comes round to the left edge.
    draw.textureOffset = {0.75f, 0.0f};
    const std::vector<engine::SpriteDraw> draws{draw};
    Draw(draws, kBackground, {});
    // Two pixels a texel; a few pixels off the image's own part edges
    // (which the shift brings to the screen's edges and to x = 480), where
    // filtering blends neighbouring texels.
    EXPECT_EQ(target.At(4, 300), kBlue);
    // Column x shows image column x / 2 + 720, less 960 once it passes the end. So 475 falls on
    // 957, still blue; 485 falls on 962, wrapped to 2, which is red; and 1915 falls on 717, just
    // left of the right quarter.
    EXPECT_EQ(target.At(475, 300), kBlue);
    EXPECT_EQ(target.At(485, 300), kRed);
    EXPECT_EQ(target.At(1915, 800), kGreen);
    // The two pieces meet at x = 480, where a crack between them would let the grey background
    // through.
    int gaps = 0;
    for (int y = 0; y < target.Height(); ++y)
        for (int x = 0; x < target.Width(); ++x)
            gaps += target.At(x, y) == kGrey ? 1 : 0;
    EXPECT_EQ(gaps, 0);
}

TEST(GlRendererEngineTest, AFrameOfTheEngineShowsTheCamerasBackground) {
    engine::TestEngine t;
    t.GetEngine().AddModule<engine::RenderSystem>();
    engine::SceneObject* object = t.Create("Main Camera");
    object->SetTag("MainCamera");
    object->SetPosition({0, 0, -10});
    auto* camera = object->AddComponent<engine::Camera>();
    camera->background = {0, 0, 1, 1};
    // Steps the engine once with the camera in the scene, so that the frame drawn below can take
    // its background from it.
    t.Step();

    GlTarget target(192, 108);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    auto renderer = MakeRenderer(target);
    ASSERT_NE(renderer, nullptr);
    // DrawFrame takes the engine instead of a ready Frame, so DrawOnto cannot be used and its Bind
    // and Read are done by hand.
    target.Bind();
    renderer->DrawFrame(t.GetEngine(), {}, target.Width(), target.Height());
    target.Read();
    EXPECT_EQ(target.At(96, 54), kBlue);
}

TEST(GlRendererEngineTest, AnEngineWithoutDrawListsShowsBlack) {
    engine::TestEngine t;
    // No RenderSystem was added, so the engine has neither a camera background nor sprites to
    // offer. DrawFrame must accept that and still fill the target, with black.
    t.Step();
    GlTarget target(192, 108);
    KAV_REQUIRE_DISPLAY();
    ASSERT_TRUE(target.Ok()) << target.Fault();
    auto renderer = MakeRenderer(target);
    ASSERT_NE(renderer, nullptr);
    target.Bind();
    renderer->DrawFrame(t.GetEngine(), {}, target.Width(), target.Height());
    target.Read();
    EXPECT_EQ(target.At(96, 54), kBlack);
}

}  // namespace
}  // namespace KAV::Host
