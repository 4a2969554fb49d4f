// The authored stage as the player sees it on a 1920 x 1080 screen: the
// performers stand between the curtains, the tip menus fit side by side and
// leave the record free, and every label can be read in every version.
// The world camera shows 100 pixels per unit with world (0, 0) at the
// screen's centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <nlohmann/json.hpp>

namespace KAV {
namespace {

// Gives screen pixels with y growing upward from the lower edge: world (-6, 1) lands at 960 - 600
// = 360 across and 540 + 100 = 640 up.
constexpr float kPixelsPerUnit = 100.0f;
constexpr float kCentreX = 960.0f;
constexpr float kCentreY = 540.0f;
// The curtains cover 75 px of the half-size frame on either side.
constexpr float kCurtainLeft = 150.0f;
// The 75 px of the half-size frame are 150 px at full size, so the right curtain begins at 1920 -
// 150 = 1770.
constexpr float kCurtainRight = 1770.0f;

// In screen pixels with y upward, so bottom is the smaller number. Every helper that builds a Rect
// has to keep that order or Overlaps() gives wrong answers.
struct Rect {
    float left, bottom, right, top;
    // Strict comparisons: two rectangles that only share an edge, one ending at 300 and the next
    // starting at 300, do not overlap.
    bool Overlaps(const Rect& o) const {
        return left < o.right && o.left < right && bottom < o.top && o.bottom < top;
    }
};

// With exceptions turned off, a missing or malformed file yields a discarded value rather than a
// throw, and nothing is reported here.
nlohmann::json Load(const std::string& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

nlohmann::json Scene() {
    return Load(std::string(KAV_TEST_ASSETS_DIR) + "/Scenes/MusicStage.json");
}

// The result refers into `parent`, so the parsed document must outlive it; the tests hold the
// scene in a local for that reason. The scene's root lists its objects under "objects", nested
// ones under "children". The first object with the name wins.
const nlohmann::json& Child(const nlohmann::json& parent, const std::string& name) {
    static const nlohmann::json none;
    const nlohmann::json& list =
        parent.contains("objects") ? parent["objects"] : parent["children"];
    for (const auto& o : list)
        if (o.value("name", "") == name)
            return o;
    ADD_FAILURE() << "no object " << name;
    return none;
}

// Unlike Child(), a missing component is not reported as a failure: the caller gets an empty
// object.
const nlohmann::json& Fields(const nlohmann::json& object, const std::string& type) {
    static const nlohmann::json none = nlohmann::json::object();
    for (const auto& c : object["components"])
        if (c.value("type", "") == type)
            return c["fields"];
    return none;
}

std::string Generated(const std::string& resource) {
    return std::string(KAV_GENERATED_RESOURCES_DIR) + "/" + resource;
}

// Where a performer's sprite covers the screen.
Rect PerformerOnScreen(const nlohmann::json& performer) {
    const auto& transform = performer["transform"];
    const float x = transform["position"][0].get<float>();
    const float y = transform["position"][1].get<float>();
    // The x scale serves for both directions, so the result holds for evenly scaled performers
    // only.
    const float scale = transform["scale"][0].get<float>();
    const std::string sprite = Fields(performer, "SpriteDisplay")["sprite"];
    const nlohmann::json sidecar = Load(Generated(sprite + ".json"));
    int w = 0, h = 0, n = 0;
    // The sidecar names its image relative to its own folder, so the sprite path is cut after its
    // last slash: "A/B/C" with image "C.png" gives "A/B/C.png". Without a slash, rfind's npos + 1
    // wraps to 0 and the prefix is empty.
    const std::string image =
        Generated(sprite.substr(0, sprite.rfind('/') + 1) + sidecar["image"].get<std::string>());
    EXPECT_TRUE(stbi_info(image.c_str(), &w, &h, &n)) << image;
    const float ppu = sidecar.value("pixelsPerUnit", 100.0f);
    const float pivotY = sidecar["pivot"][1].get<float>();
    // Image pixels become world units and then screen pixels: 400 px at 100 per unit, scaled by
    // 0.5, are 2 units or 200 px on screen.
    const float width = static_cast<float>(w) / ppu * scale * kPixelsPerUnit;
    const float height = static_cast<float>(h) / ppu * scale * kPixelsPerUnit;
    const float sx = kCentreX + x * kPixelsPerUnit;
    const float sy = kCentreY + y * kPixelsPerUnit;
    // The pivot's height is a fraction from the sprite's lower edge: 0.1 of a 300 px sprite leaves
    // 30 px below the position and 270 above. Across, the pivot is taken to be the middle.
    return {sx - width / 2, sy - height * pivotY, sx + width / 2, sy + height * (1 - pivotY)};
}

// A centred UI rectangle anchored at the screen's lower-left corner.
Rect PanelOnScreen(const nlohmann::json& panel) {
    const auto& r = Fields(panel, "UIRect");
    const float x = r["anchoredPosition"][0].get<float>();
    const float y = r["anchoredPosition"][1].get<float>();
    const float w = r["sizeDelta"][0].get<float>();
    const float h = r["sizeDelta"][1].get<float>();
    // A panel at (300, 200) sized 200 x 100 covers 200 to 400 across and 150 to 250 up.
    return {x - w / 2, y - h / 2, x + w / 2, y + h / 2};
}

Rect RecordOnScreen(const nlohmann::json& record) {
    const auto& transform = record["transform"];
    const float x = kCentreX + transform["position"][0].get<float>() * kPixelsPerUnit;
    const float y = kCentreY + transform["position"][1].get<float>() * kPixelsPerUnit;
    const float scale = transform["scale"][0].get<float>();
    int w = 0, h = 0, n = 0;
    EXPECT_TRUE(stbi_info(Generated("Stage/Sprites/Record.png").c_str(), &w, &h, &n));
    // The sprite's and the camera's 100 cancel out, so image pixels times scale are screen pixels.
    // The width stands in for the height too, which suits a square image.
    const float half = static_cast<float>(w) / 2 * scale;  // 100 pixels per unit
    return {x - half, y - half, x + half, y + half};
}

TEST(StageLayoutTest, EveryPerformerStandsBetweenTheCurtains) {
    const nlohmann::json scene = Scene();
    const auto& performers = Child(scene, "Performers")["children"];
    // Stops the test on a wrong count; an empty list would otherwise pass the loop without
    // checking anything.
    ASSERT_EQ(performers.size(), 8u);
    for (const auto& p : performers) {
        const Rect r = PerformerOnScreen(p);
        EXPECT_GE(r.left, kCurtainLeft) << p["name"];
        EXPECT_LE(r.right, kCurtainRight) << p["name"];
    }
}

TEST(StageLayoutTest, TipMenusFitSideBySideAndLeaveTheRecordAndThePerformersFree) {
    const nlohmann::json scene = Scene();
    const auto& performers = Child(scene, "Performers")["children"];
    const Rect record = RecordOnScreen(Child(scene, "Record"));
    std::vector<Rect> menus;
    for (const auto& p : performers)
        menus.push_back(PanelOnScreen(Child(Child(p, "TipMenu"), "Panel")));
    for (std::size_t i = 0; i < menus.size(); ++i) {
        EXPECT_FALSE(menus[i].Overlaps(record)) << "tip menu " << i + 1 << " covers the record";
        // Starting at i + 1 compares each pair once and no menu with itself.
        for (std::size_t j = i + 1; j < menus.size(); ++j)
            EXPECT_FALSE(menus[i].Overlaps(menus[j])) << "tip menus " << i + 1 << " and " << j + 1;
        for (std::size_t j = 0; j < performers.size(); ++j) {
            // The drawn body fills the middle of the sprite; its feet stand
            // at the pivot.
            const Rect body = PerformerOnScreen(performers[j]);
            // The lowest 8 % of the sprite counts as free: a sprite from 100 to 400 has its feet
            // at 124. Each menu is held against every performer, even one standing far to its
            // side, so all menus must end below the lowest feet.
            const float feet = body.bottom + (body.top - body.bottom) * 0.08f;
            EXPECT_LE(menus[i].top, feet) << "tip menu " << i + 1 << " over performer " << j + 1;
        }
    }
}

// Relative luminance and contrast ratio as the web's accessibility rules
// reckon them.
double Channel(double c) {
    // Takes a channel from 0 to 1 and undoes the sRGB curve, because the luminance weights hold
    // for linear light: 0.5 becomes about 0.214.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(double r, double g, double b) {
    return 0.2126 * Channel(r) + 0.7152 * Channel(g) + 0.0722 * Channel(b);
}
double Contrast(double a, double b) {
    // The order of the arguments does not matter. The 0.05 keeps black from dividing by zero;
    // white on black gives 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}
double HexLuminance(const std::string& hex) {
    const auto byte = [&](int at) {
        // Skips the leading '#': in "#FF8000" byte(1) reads "80", 128 / 255 or about 0.502. Digits
        // after the sixth are ignored.
        return std::stoi(hex.substr(1 + at * 2, 2), nullptr, 16) / 255.0;
    };
    return Luminance(byte(0), byte(1), byte(2));
}

// The mean luminance of an image under the rectangle [x0, x1) x [y0, y1)
// of its pixels, over what is opaque.
double ImageLuminance(const std::string& file, double x0, double y0, double x1, double y1) {
    int w = 0, h = 0, n = 0;
    // Asking for 4 channels makes every pixel four bytes whatever the file holds, which the
    // indexing and the alpha test below rely on.
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &n, 4);
    EXPECT_NE(pixels, nullptr) << file;
    if (!pixels)
        return 0.0;
    double sum = 0.0;
    int count = 0;
    // The bounds are fractions of the image size, with rows counted from the top: 0.25 to 0.75 of
    // 200 rows covers rows 50 to 149.
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y)
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
            const unsigned char* p = pixels + (y * w + x) * 4;
            if (p[3] < 250)
                continue;
            sum += Luminance(p[0] / 255.0, p[1] / 255.0, p[2] / 255.0);
            ++count;
        }
    stbi_image_free(pixels);
    return count > 0 ? sum / count : 0.0;
}

// The sprite path comes back without an extension; callers add ".png".
std::string VersionSprite(const std::string& version, const std::string& spriteName) {
    const nlohmann::json v =
        Load(std::string(KAV_TEST_ASSETS_DIR) + "/Resources/Stage/Versions/" + version + ".json");
    for (const auto& e : v["fields"]["uiSprites"])
        if (e.value("spriteName", "") == spriteName)
            return e["sprite"];
    ADD_FAILURE() << version << " has no sprite " << spriteName;
    return "";
}

TEST(StageLayoutTest, TheRecordLabelCanBeReadInEveryVersion) {
    const nlohmann::json scene = Scene();
    const auto& panel = Child(Child(scene, "StageCanvas"), "RecordPanel");
    const std::string label = Fields(Child(panel, "Label"), "Text")["color"];
    // The record panel takes the version's "RecordPanel" sprite.
    bool reskinned = false;
    // One matching entry is enough. Without it the panel would not wear the sprite measured below,
    // and the contrast would say nothing about the stage.
    for (const auto& e : Fields(Child(scene, "UITrigger"), "UITrigger")["uiElements"])
        reskinned |=
            e["targetImage"] == "StageCanvas/RecordPanel" && e["spriteName"] == "RecordPanel";
    EXPECT_TRUE(reskinned);
    for (const char* version : {"Day", "Night"}) {
        const std::string file = Generated(VersionSprite(version, "RecordPanel") + ".png");
        // The label sits over the panel's right part.
        const double behind = ImageLuminance(file, 0.35, 0.3, 0.95, 0.7);
        // 4.5 is the usual minimum for normal-sized text. One label colour must reach it on both
        // panels; a white label needs a background luminance of at most about 0.183.
        EXPECT_GE(Contrast(behind, HexLuminance(label)), 4.5) << version;
    }
}

TEST(StageLayoutTest, TheNightStageHasItsOwnWallAndFloor) {
    const nlohmann::json scene = Scene();
    bool reskinned = false;
    for (const auto& e : Fields(Child(scene, "UITrigger"), "UITrigger")
                             .value("sceneElements", nlohmann::json::array()))
        reskinned |= e["targetDisplay"] == "Backdrop" && e["spriteName"] == "Backdrop";
    EXPECT_TRUE(reskinned) << "the backdrop is re-skinned for the version";
    const std::string day = Generated(VersionSprite("Day", "Backdrop") + ".png");
    const std::string night = Generated(VersionSprite("Night", "Backdrop") + ".png");
    // Fractions of the height from the top; the strip from 0.45 to 0.6, between wall and floor,
    // counts for neither.
    for (auto [top, bottom, what] :
         {std::tuple{0.1, 0.45, "wall"}, std::tuple{0.6, 0.95, "floor"}}) {
        const double d = ImageLuminance(day, 0.0, top, 1.0, bottom);
        const double n = ImageLuminance(night, 0.0, top, 1.0, bottom);
        // The night needs less than a third of the day's luminance: for a day wall of 0.3, below
        // 0.1.
        EXPECT_LT(n, d / 3.0) << "the night's " << what << " is dark";
    }
}

}  // namespace
}  // namespace KAV
