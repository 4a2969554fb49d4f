// The music stage's pictures: performers' looks, music-box icons, the
// stage's backdrop, interface skins for the two stage versions, the turning
// record, the lock marker and the recorder's and tip menus' buttons.
//
// Drawn with a few anti-aliased shapes into RGBA and written as PNG under
// "Stage/Sprites/...". Pictures that need a pivot or a scale of their own
// get a JSON sidecar beside them (performers stand on their feet; the
// backdrop is drawn at half resolution).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "Generator.h"

namespace {

// Channels run from 0 to 1 and colour is kept separate from alpha (not premultiplied), which is
// why Blend divides by the resulting alpha. Nothing clamps here; Shade and Write do that where it
// matters.
struct Rgba {
    double r, g, b, a;
};

// Alpha is interpolated along with the colour, so mixing an opaque colour with a translucent one
// gives something in between. `t` is not clamped: 0 gives `x`, 1 gives `y`, and values outside
// that range extrapolate.
Rgba Mix(Rgba x, Rgba y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t,
            x.a + (y.a - x.a) * t};
}

// Factors below 1 darken and factors above 1 lighten until a channel reaches 1. Alpha is left
// alone, so a translucent colour keeps its strength. Black stays black at any factor, because this
// is a multiplication.
Rgba Shade(Rgba c, double f) {
    return {std::clamp(c.r * f, 0.0, 1.0), std::clamp(c.g * f, 0.0, 1.0),
            std::clamp(c.b * f, 0.0, 1.0), c.a};
}

// Takes 0xRRGGBB and ignores the top byte; opacity is passed separately. For example 0xf2c14e
// becomes 242/255, 193/255 and 78/255, about 0.949, 0.757 and 0.306.
Rgba Hex(std::uint32_t rgb, double a = 1.0) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, a};
}

const Rgba kWhite{1, 1, 1, 1};
// Computed at start-up rather than at compile time. It is defined ahead of the registration at the
// end of the file, and objects within one source file are initialised in order, so it is ready
// before the generator is registered.
const Rgba kInk = Hex(0x2a2230);

// A picture; y grows downwards, as image files store their rows.
class Canvas {
public:
    // Starts fully transparent, so whatever no shape touches stays see-through in the PNG.
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w * h), Rgba{0, 0, 0, 0}) {}
    int W() const { return w_; }
    int H() const { return h_; }

    // Paints `c` over the pixel with `coverage` (0..1), source-over.
    void Blend(int x, int y, Rgba c, double coverage) {
        // Clipping happens here for every shape, so callers may draw past the edges. The
        // backdrop's boards, for instance, run from x = -20 to 980 on a picture 960 wide.
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || coverage <= 0.0)
            return;
        Rgba& d = px_[static_cast<std::size_t>(y * w_ + x)];
        // Coverage from the soft edge and the colour's own opacity multiply: a half-covered pixel
        // of a colour with alpha 0.5 is painted at 0.25.
        const double a = c.a * std::min(coverage, 1.0);
        // The new opacity is the paint plus what still shows through it. Alpha 0.5 over alpha 0.5
        // gives 0.5 + 0.5 * 0.5 = 0.75.
        const double out = a + d.a * (1.0 - a);
        // A transparent colour on a transparent pixel leaves nothing to average, and the divisions
        // below would be 0/0. DrawFrame reaches this when its middle colour has alpha 0.
        if (out <= 0.0)
            return;
        // Each layer is weighted by its share of the final alpha. On an empty pixel the old term
        // vanishes and the paint's colour comes through unchanged, so soft edges carry no dark
        // fringe from the canvas's initial black.
        d.r = (c.r * a + d.r * d.a * (1.0 - a)) / out;
        d.g = (c.g * a + d.g * d.a * (1.0 - a)) / out;
        d.b = (c.b * a + d.b * d.a * (1.0 - a)) / out;
        d.a = out;
    }

    // Fills where `distance` (negative inside, in pixels) says, with a
    // one-pixel soft edge.
    template <class Distance>
    void Fill(double x0, double y0, double x1, double y1, Rgba c, Distance&& distance) {
        // The box is widened by two pixels to leave room for the soft edge, then cut to the
        // picture so that the loops visit no pixel outside it.
        const int xa = std::max(0, static_cast<int>(std::floor(x0)) - 2);
        const int ya = std::max(0, static_cast<int>(std::floor(y0)) - 2);
        const int xb = std::min(w_ - 1, static_cast<int>(std::ceil(x1)) + 2);
        const int yb = std::min(h_ - 1, static_cast<int>(std::ceil(y1)) + 2);
        for (int y = ya; y <= yb; ++y)
            for (int x = xa; x <= xb; ++x) {
                // The distance is sampled at the pixel's centre, hence the half. A rectangle with
                // whole-number sides therefore gets crisp straight edges: the first pixel inside
                // has distance -0.5 and full coverage.
                const double d = distance(x + 0.5, y + 0.5);
                // Coverage falls from 1 at half a pixel inside to 0 at half a pixel outside, and
                // is 0.5 right on the outline. This gives a one-pixel edge only if `distance`
                // really measures pixels.
                Blend(x, y, c, std::clamp(0.5 - d, 0.0, 1.0));
            }
    }

    // The distance is exact for a circle and an approximation otherwise: the normalised radius is
    // scaled by the smaller half-axis. Along the longer axis it grows more slowly than real
    // pixels, so flat ellipses have softer ends. Both radii must be above zero because they are
    // divisors.
    void Ellipse(double cx, double cy, double rx, double ry, Rgba c) {
        Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [=](double x, double y) {
            const double nx = (x - cx) / rx;
            const double ny = (y - cy) / ry;
            return (std::sqrt(nx * nx + ny * ny) - 1.0) * std::min(rx, ry);
        });
    }
    void Circle(double cx, double cy, double r, Rgba c) { Ellipse(cx, cy, r, r, c); }
    // `r` is the outer edge and the band grows inwards. A radius of 30 with width 1.2 paints from
    // 28.8 to 30.
    void Ring(double cx, double cy, double r, double width, Rgba c) {
        Fill(cx - r, cy - r, cx + r, cy + r, c, [=](double x, double y) {
            return std::abs(std::hypot(x - cx, y - cy) - (r - width / 2)) - width / 2;
        });
    }
    // Measures against an inner box shrunk by `radius`, then grows the result back by it, which
    // rounds the corners. For a 10 by 10 square with radius 2, the centre gives q = -3 on both
    // axes and a distance of -3 - 2 = -5, the true distance to a side. Radius 0 makes a plain
    // rectangle; the radius should not exceed half the shorter side.
    void RoundRect(double x0, double y0, double x1, double y1, double radius, Rgba c) {
        Fill(x0, y0, x1, y1, c, [=](double x, double y) {
            const double cx = (x0 + x1) / 2;
            const double cy = (y0 + y1) / 2;
            const double qx = std::abs(x - cx) - ((x1 - x0) / 2 - radius);
            const double qy = std::abs(y - cy) - ((y1 - y0) / 2 - radius);
            return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) +
                   std::min(std::max(qx, qy), 0.0) - radius;
        });
    }
    // A stroke with round ends, so consecutive segments that share an end point join without a
    // notch. `width` is the full thickness.
    void Line(double xa, double ya, double xb, double yb, double width, Rgba c) {
        Fill(std::min(xa, xb) - width, std::min(ya, yb) - width, std::max(xa, xb) + width,
             std::max(ya, yb) + width, c, [=](double x, double y) {
                 const double dx = xb - xa;
                 const double dy = yb - ya;
                 // The floor keeps the division defined when both ends coincide; the stroke then
                 // becomes a round dot.
                 const double len2 = std::max(dx * dx + dy * dy, 1e-9);
                 // Projects the pixel onto the segment. Clamping to 0..1 picks the nearer end for
                 // pixels beyond it, which is what makes the ends round.
                 const double t = std::clamp(((x - xa) * dx + (y - ya) * dy) / len2, 0.0, 1.0);
                 return std::hypot(x - (xa + t * dx), y - (ya + t * dy)) - width / 2;
             });
    }
    // Accepts concave outlines such as the star, and closes the shape itself, so the first point
    // need not be repeated. Each pixel of the bounding box is tested against every edge, which is
    // fine for the few points used here.
    void Polygon(const std::vector<std::array<double, 2>>& p, Rgba c) {
        // Starting from an inverted box means an empty list leaves it inverted. Fill then loops
        // over nothing, and `p.size() - 1` is never evaluated for an empty list.
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const auto& v : p) {
            x0 = std::min(x0, v[0]);
            y0 = std::min(y0, v[1]);
            x1 = std::max(x1, v[0]);
            y1 = std::max(y1, v[1]);
        }
        Fill(x0, y0, x1, y1, c, [&](double x, double y) {
            double best = 1e9;
            bool inside = false;
            // `j` trails one behind `i` and starts at the last point, so the first round handles
            // the closing edge.
            for (std::size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                const double ax = p[j][0], ay = p[j][1], bx = p[i][0], by = p[i][1];
                // Even-odd rule: every edge crossed by a ray from the pixel flips the state.
                // Comparing both ends with `>` counts a shared corner once, and it skips
                // horizontal edges, for which `by - ay` would be a zero divisor.
                if (((ay > y) != (by > y)) && (x < (bx - ax) * (y - ay) / (by - ay) + ax))
                    inside = !inside;
                const double dx = bx - ax, dy = by - ay;
                const double t = std::clamp(
                    ((x - ax) * dx + (y - ay) * dy) / std::max(dx * dx + dy * dy, 1e-9), 0.0, 1.0);
                best = std::min(best, std::hypot(x - (ax + t * dx), y - (ay + t * dy)));
            }
            // The crossing test supplies the sign and the nearest edge the size, which together
            // make the signed distance Fill expects.
            return inside ? -best : best;
        });
    }
    // A vertical gradient over the whole picture.
    void Gradient(Rgba top, Rgba bottom) {
        // Dividing by `h_ - 1` makes the last row exactly `bottom`: in a picture 540 rows high,
        // row 539 gives 539/539 = 1. The picture must be at least two rows high. With opaque
        // colours this replaces everything drawn before, so it has to come first.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                Blend(x, y, Mix(top, bottom, static_cast<double>(y) / (h_ - 1)), 1.0);
    }

    bool Write(const std::filesystem::path& file) const {
        std::vector<unsigned char> bytes(px_.size() * 4);
        // Rounds to the nearest byte instead of truncating, so a colour from Hex painted opaquely
        // returns to the same byte. Alpha is written unmultiplied, which is how PNG stores it.
        for (std::size_t i = 0; i < px_.size(); ++i) {
            bytes[i * 4 + 0] =
                static_cast<unsigned char>(std::lround(std::clamp(px_[i].r, 0.0, 1.0) * 255));
            bytes[i * 4 + 1] =
                static_cast<unsigned char>(std::lround(std::clamp(px_[i].g, 0.0, 1.0) * 255));
            bytes[i * 4 + 2] =
                static_cast<unsigned char>(std::lround(std::clamp(px_[i].b, 0.0, 1.0) * 255));
            bytes[i * 4 + 3] =
                static_cast<unsigned char>(std::lround(std::clamp(px_[i].a, 0.0, 1.0) * 255));
        }
        // The error code only keeps this call from throwing. If the folder could not be made,
        // writing the picture fails below and is reported there.
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!stbi_write_png(file.c_str(), w_, h_, 4, bytes.data(), w_ * 4)) {
            std::fprintf(stderr, "stage-sprites: cannot write %s\n", file.c_str());
            return false;
        }
        return true;
    }

private:
    // Rows are stored top to bottom without padding, so pixel (x, y) sits at y * w_ + x and `px_`
    // holds w_ * h_ entries.
    int w_, h_;
    std::vector<Rgba> px_;
};

bool WriteText(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    // Binary mode keeps the line ends as they are on every platform. If the file cannot be opened
    // the stream is already in its failed state, so the check after writing covers that too.
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) {
        std::fprintf(stderr, "stage-sprites: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// ---- symbols of the music objects ------------------------------------------

enum class Symbol {
    Drum,
    Cymbal,
    Snare,
    Note,
    Wave,
    Chord,
    Cloud,
    String,
    Bell,
    Mouth,
    Star,
    Shaker,
    Steps,
    Conga,
    // Used for the box icon numbered 20 alone; no entry of the object table has it, so no
    // performer is drawn with it.
    Moon,
    // Draws nothing: for the performers without a music object, Empty and Selected.
    Empty
};

// Draws the symbol centred at (cx, cy), about `s` pixels across.
void DrawSymbol(Canvas& c, Symbol symbol, double cx, double cy, double s, Rgba ink) {
    // All shapes are laid out on a grid of ten units centred on (cx, cy). On a performer's belly a
    // unit is 4.6 pixels, on an icon 6.2. A few strokes reach slightly past five units.
    const double u = s / 10.0;
    switch (symbol) {
        case Symbol::Drum:
            // Later shapes cover earlier ones, so the discs go from largest to smallest to leave
            // rings visible.
            c.Circle(cx, cy, 4.5 * u, ink);
            c.Circle(cx, cy, 3.2 * u, Shade(ink, 1.6));
            c.Circle(cx, cy, 1.2 * u, ink);
            break;
        case Symbol::Cymbal:
            c.Ellipse(cx, cy - 1.5 * u, 4.8 * u, 1.2 * u, ink);
            c.Ellipse(cx, cy + 1.8 * u, 4.2 * u, 1.0 * u, ink);
            c.Line(cx, cy - 1.5 * u, cx, cy + 4.5 * u, 0.7 * u, ink);
            break;
        case Symbol::Snare:
            c.RoundRect(cx - 4.5 * u, cy - 2.5 * u, cx + 4.5 * u, cy + 3 * u, 1.2 * u, ink);
            for (int i = -1; i <= 1; ++i)
                c.Line(cx + i * 2.5 * u, cy - 2 * u, cx + i * 2.5 * u, cy + 2.5 * u, 0.5 * u,
                       Shade(ink, 1.7));
            c.Line(cx - 5 * u, cy - 5 * u, cx - 1 * u, cy - 2.5 * u, 0.6 * u, ink);
            c.Line(cx + 5 * u, cy - 5 * u, cx + 1 * u, cy - 2.5 * u, 0.6 * u, ink);
            break;
        case Symbol::Note:
            c.Ellipse(cx - 1.5 * u, cy + 2.8 * u, 2.2 * u, 1.6 * u, ink);
            c.Line(cx + 0.5 * u, cy + 2.6 * u, cx + 0.5 * u, cy - 4.5 * u, 0.8 * u, ink);
            c.Line(cx + 0.5 * u, cy - 4.5 * u, cx + 3.5 * u, cy - 2.5 * u, 0.8 * u, ink);
            break;
        case Symbol::Wave:
            // Straight pieces approximate the sine. Each starts where the last one ended, and the
            // round ends hide the joints. The phase runs to 24 * 0.55 = 13.2 radians, a little
            // over two waves.
            for (int i = 0; i < 24; ++i) {
                const double xa = cx - 5 * u + i * (10 * u / 24), xb = xa + 10 * u / 24;
                c.Line(xa, cy - 3 * u * std::sin(i * 0.55), xb,
                       cy - 3 * u * std::sin((i + 1) * 0.55), 0.8 * u, ink);
            }
            break;
        case Symbol::Chord:
            for (int i = 0; i < 3; ++i)
                c.Ellipse(cx - 1 * u + i * 1.0 * u, cy + 2.5 * u - i * 2.2 * u, 1.8 * u, 1.2 * u,
                          ink);
            c.Line(cx + 2.6 * u, cy + 2.5 * u, cx + 2.6 * u, cy - 5 * u, 0.7 * u, ink);
            break;
        case Symbol::Cloud:
            // The overlapping parts merge into one outline because the ink passed in is opaque; a
            // translucent ink would show every overlap.
            c.Circle(cx - 2.2 * u, cy + 0.8 * u, 2.4 * u, ink);
            c.Circle(cx + 0.6 * u, cy - 0.8 * u, 3.0 * u, ink);
            c.Circle(cx + 3.0 * u, cy + 1.2 * u, 2.0 * u, ink);
            c.RoundRect(cx - 4.5 * u, cy + 0.5 * u, cx + 5 * u, cy + 3.2 * u, 1.3 * u, ink);
            break;
        case Symbol::String:
            c.Ellipse(cx, cy + 1.5 * u, 3.2 * u, 3.6 * u, ink);
            c.Circle(cx, cy + 1.5 * u, 1.1 * u, Shade(ink, 0.4));
            c.Line(cx, cy - 1.5 * u, cx + 1.5 * u, cy - 5.5 * u, 1.0 * u, ink);
            break;
        case Symbol::Bell:
            c.Polygon({{cx - 3.8 * u, cy + 3 * u},
                       {cx - 2.5 * u, cy - 2.5 * u},
                       {cx, cy - 4 * u},
                       {cx + 2.5 * u, cy - 2.5 * u},
                       {cx + 3.8 * u, cy + 3 * u}},
                      ink);
            c.Circle(cx, cy + 4 * u, 1.1 * u, ink);
            break;
        case Symbol::Mouth:
            c.Ellipse(cx, cy, 4 * u, 2.8 * u, ink);
            c.Ellipse(cx, cy + 0.8 * u, 2.6 * u, 1.4 * u, Hex(0xd9445b));
            break;
        case Symbol::Star: {
            std::vector<std::array<double, 2>> p;
            // Ten points 36 degrees apart, starting at -90 degrees, which is straight up because y
            // grows downwards. Even points lie at radius 5 units and odd ones at 2, giving five
            // tips.
            for (int i = 0; i < 10; ++i) {
                const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
                const double r = (i % 2 ? 2.0 : 5.0) * u;
                p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
            }
            c.Polygon(p, ink);
            break;
        }
        case Symbol::Shaker:
            c.Ellipse(cx + 1 * u, cy - 1 * u, 2.6 * u, 3.4 * u, ink);
            c.Line(cx - 0.5 * u, cy + 1.5 * u, cx - 3.5 * u, cy + 5 * u, 1.1 * u, ink);
            c.Line(cx + 4.5 * u, cy - 4.5 * u, cx + 5.5 * u, cy - 5.5 * u, 0.5 * u, ink);
            c.Line(cx + 4.8 * u, cy - 2.2 * u, cx + 6 * u, cy - 2.4 * u, 0.5 * u, ink);
            break;
        case Symbol::Steps:
            // The bars share a bottom line and grow upwards by two units each, from 2 units high
            // to 8.
            for (int i = 0; i < 4; ++i)
                c.RoundRect(cx - 4.8 * u + i * 2.5 * u, cy + 4 * u - (i + 1) * 2 * u,
                            cx - 3.0 * u + i * 2.5 * u, cy + 4 * u, 0.5 * u, ink);
            break;
        case Symbol::Conga:
            c.Polygon({{cx - 3 * u, cy - 4 * u},
                       {cx + 3 * u, cy - 4 * u},
                       {cx + 2 * u, cy + 4.5 * u},
                       {cx - 2 * u, cy + 4.5 * u}},
                      ink);
            c.Ellipse(cx, cy - 4 * u, 3 * u, 1 * u, Shade(ink, 1.6));
            break;
        case Symbol::Moon: {
            // A crescent: the disc less a disc shifted towards the top right.
            const double r = 4.5 * u;
            const double bx = cx + 2.2 * u, by = cy - 1.4 * u, br = 3.8 * u;
            // The maximum of "inside the disc" and "outside the bite" subtracts one circle from
            // the other. With a unit of 1, the disc's centre lies 2.61 from the bite's centre, so
            // 3.8 - 2.61 = 1.19 is positive and stays unpainted. A point 3.5 to the left gives
            // max(-1, -2.07) = -1 and is painted.
            c.Fill(cx - r, cy - r, cx + r, cy + r, ink, [=](double x, double y) {
                return std::max(std::hypot(x - cx, y - cy) - r, br - std::hypot(x - bx, y - by));
            });
            break;
        }
        case Symbol::Empty:
            break;
    }
}

struct Object {
    // Becomes part of the file names: "1" yields Performer_1, Box_1 and Box_Used_1.
    const char* id;
    Symbol symbol;
    // Colours as 0xRRGGBB for Hex, one for each stage version.
    std::uint32_t day;
    std::uint32_t night;
};

// The music objects of both versions, with their colours.
constexpr Object kObjects[] = {
    {"1", Symbol::Drum, 0xe85d4a, 0xff3d6e},   {"2", Symbol::Cymbal, 0xf2b63d, 0xffd23f},
    {"3", Symbol::Snare, 0xe9884f, 0xff8a3d},  {"4", Symbol::Note, 0x6a5acd, 0x7b6cff},
    {"5", Symbol::Wave, 0x8e4fc9, 0xb85cff},   {"6", Symbol::Chord, 0x3f9ae0, 0x3dc8ff},
    {"7", Symbol::Cloud, 0x7cc6c2, 0x5ff0e0},  {"8", Symbol::String, 0x5bbf6a, 0x4dff88},
    {"9", Symbol::Bell, 0xd9b44a, 0xf7e26b},   {"10", Symbol::Mouth, 0xe07aa8, 0xff6ad5},
    {"11", Symbol::Star, 0xf07f9b, 0xff8fb8},  {"12", Symbol::Shaker, 0xc3a26b, 0xe0c080},
    {"13", Symbol::Steps, 0x4fb8a6, 0x39e6c6}, {"14", Symbol::Conga, 0xa8703f, 0xd9904a},
};

// ---- performers ---------------------------------------------------------------

constexpr int kPerformerW = 180;
// DrawPerformer uses fixed pixel positions made for 180 by 220. Changing the width here only moves
// the centre line, and changing the height only crops or extends the picture. At 100 pixels a unit
// a performer's picture is 1.8 by 2.2 units.
constexpr int kPerformerH = 220;

// Singing goes with a music object, Sleeping with an empty place and Eager with the selected empty
// place.
enum class Face { Singing, Sleeping, Eager };

// Paints from back to front, so the order of the calls is the layering: glow, shadow, feet, body,
// belly, symbol, face. It expects a fresh canvas.
void DrawPerformer(Canvas& c, Rgba body, Symbol symbol, Face face, bool glow, bool night) {
    const double cx = kPerformerW / 2.0;
    if (glow) {
        // Six nested ellipses of alpha 0.10 build up a halo: the outer rim has 0.10, and where all
        // six overlap it is 1 - 0.9^6, about 0.47. The largest is 186 pixels wide and reaches y =
        // 229, so the picture's edges crop it a little.
        for (int i = 6; i >= 1; --i)
            c.Ellipse(cx, 122, 78 + i * 2.5, 92 + i * 2.5, Rgba{1.0, 0.92, 0.4, 0.10});
    }
    const Rgba outline = night ? Hex(0x0d0a1a) : kInk;
    c.Ellipse(cx, 205, 58, 10, Rgba{0, 0, 0, 0.18});  // shadow
    c.Ellipse(cx - 30, 196, 18, 10, outline);         // feet
    c.Ellipse(cx + 30, 196, 18, 10, outline);
    // Four pixels larger each way than the body painted next, which leaves a four-pixel outline
    // around it.
    c.Ellipse(cx, 120, 74, 86, outline);  // body
    c.Ellipse(cx, 120, 70, 82, body);
    c.Ellipse(cx - 18, 92, 34, 26, Mix(body, kWhite, 0.35));  // shine
    // A 55% coat of the body colour over the shine tones it down to less than half its contrast.
    // It must come after the shine and before the belly, which is meant to keep its full
    // brightness.
    c.Ellipse(cx, 120, 70, 82, Rgba{body.r, body.g, body.b, 0.55});
    c.Ellipse(cx, 150, 40, 34, Mix(body, kWhite, 0.55));  // belly
    DrawSymbol(c, symbol, cx, 152, 46, Shade(body, 0.55));
    switch (face) {
        case Face::Singing:
            // `side` mirrors the eyes about the centre line, but the pupil and highlight offsets
            // are not mirrored, so both eyes look the same way.
            for (int side : {-1, 1}) {
                c.Circle(cx + side * 24, 86, 13, kWhite);
                c.Circle(cx + side * 24 + 2, 88, 7, outline);
                c.Circle(cx + side * 24 + 4, 85, 2.5, kWhite);
            }
            c.Ellipse(cx, 116, 12, 10, outline);
            c.Ellipse(cx, 119, 7, 5, Hex(0xd9445b));
            break;
        case Face::Sleeping:
            for (int side : {-1, 1})
                c.Line(cx + side * 24 - 9, 88, cx + side * 24 + 9, 88, 4, outline);
            c.Line(cx - 7, 114, cx + 7, 114, 3, outline);
            break;
        case Face::Eager:
            for (int side : {-1, 1}) {
                c.Circle(cx + side * 24, 84, 15, kWhite);
                c.Circle(cx + side * 24, 84, 8, outline);
                c.Circle(cx + side * 24 + 3, 80, 3, kWhite);
            }
            c.Ellipse(cx, 114, 14, 8, outline);
            break;
    }
}

// Writes the picture first and the sidecar only if that worked. The pivot's 0.08 counted from the
// bottom is 17.6 pixels, row 202 of 220, just under the feet's centres at 196. Moving the feet in
// DrawPerformer means adjusting it. `name` goes into the JSON unescaped, so it must hold no quotes
// or backslashes.
bool WritePerformer(const std::filesystem::path& folder, const std::string& name, const Canvas& c) {
    // The pivot sits between the feet, so a performer stands on its position.
    return c.Write(folder / (name + ".png")) &&
           WriteText(folder / (name + ".json"),
                     "{\"image\": \"" + name +
                         ".png\", \"pivot\": [0.5, 0.08], \"pixelsPerUnit\": 100}\n");
}

// ---- icons ---------------------------------------------------------------------

constexpr int kIcon = 120;

// The box's outline here (4 to 116 across, 4 to 112 down, radius 20) is repeated in WriteLock,
// whose picture has the same size and dims exactly this shape. Change both together.
void DrawIcon(Canvas& c, Rgba colour, Symbol symbol, bool inUse, bool night) {
    // A box in use fades 70% of the way to grey but keeps a hint of its colour.
    const Rgba box = inUse ? Mix(colour, Hex(0x9a9aa6), 0.7) : colour;
    const Rgba edge = night ? Hex(0x0d0a1a) : kInk;
    c.RoundRect(6, 10, kIcon - 6, kIcon - 4, 20, Rgba{0, 0, 0, 0.25});
    c.RoundRect(4, 4, kIcon - 4, kIcon - 8, 20, edge);
    c.RoundRect(8, 8, kIcon - 8, kIcon - 12, 17, box);
    c.RoundRect(14, 12, kIcon - 14, 40, 12, Rgba{1, 1, 1, inUse ? 0.10 : 0.25});
    // In use, the symbol is a darker shade of the box instead of white, so it recedes behind the
    // tick.
    DrawSymbol(c, symbol, kIcon / 2.0, kIcon / 2.0 - 2, 62, inUse ? Shade(box, 0.7) : kWhite);
    if (inUse) {
        // A tick: this box is on a performer.
        c.Circle(kIcon - 26, 28, 17, Hex(0x3cb371));
        // The two strokes share the point (92, 35), where their round ends form a smooth corner.
        c.Line(kIcon - 35, 28, kIcon - 28, 35, 5, kWhite);
        c.Line(kIcon - 28, 35, kIcon - 16, 20, 5, kWhite);
    }
}

// ---- the stage ------------------------------------------------------------------

// The world behind the performers, at half resolution (50 pixels a unit).
// The wall and the boards behind the row of performers. The night keeps
// the same lines in the colours of the night stage.
struct BackdropColours {
    // `panel`, `board` and `shadow` are given with low alpha, so they tint whatever lies beneath
    // them and work on both the day and the night colours.
    Rgba wallTop, wallBottom, panel, boards, board, edge, shadow;
};

// The performers stand 200 px apart on the 1920 px screen, the first at 260:
// at half size, every 100 px from 130.
constexpr double kFirstPlace = 130.0;
// Eight places reach from 130 to 130 + 7 * 100 = 830. The floor shadows and the spotlights of the
// dark frame both use these values and so stay aligned.
constexpr double kPlaceSpacing = 100.0;

// 960 by 540 pixels at 50 a unit cover 19.2 by 10.8 units, as a 1920 by 1080 picture would at 100
// a unit.
bool WriteBackdrop(const std::filesystem::path& file, const BackdropColours& k) {
    Canvas c(960, 540);
    c.Gradient(k.wallTop, k.wallBottom);
    for (int i = 0; i < 12; ++i)
        c.RoundRect(i * 80 + 6, 40, i * 80 + 74, 262, 10, k.panel);
    c.RoundRect(-20, 266, 980, 560, 0, k.boards);  // the boards, from world height 0 down
    // The seams lean 90 pixels to the left on their way down. The thirteenth starts on the right
    // border at x = 960 and ends at 870, filling the corner that twelve would leave bare.
    for (int i = 0; i < 13; ++i)
        c.Line(i * 80.0, 266, i * 80.0 - 90, 540, 2, k.board);
    // Painted after the seams so that it covers their round upper ends; the contact shadows then
    // go on top of it.
    c.RoundRect(-20, 262, 980, 270, 0, k.edge);
    for (int i = 0; i < 8; ++i)
        c.Ellipse(kFirstPlace + i * kPlaceSpacing, 262, 40, 9, k.shadow);
    // The sidecar has the picture's name with another extension and refers to it by bare file
    // name, so the two must stay in the same folder.
    std::filesystem::path sidecar = file;
    sidecar.replace_extension(".json");
    return c.Write(file) && WriteText(sidecar, "{\"image\": \"" + file.filename().string() +
                                                   "\", \"pixelsPerUnit\": 50}\n");
}

// The day backdrop lies directly in the root and the night one in its "Night" folder, unlike the
// frames, where both versions have a folder.
bool WriteBackdrops(const std::filesystem::path& root) {
    const BackdropColours day{Hex(0xf6e7c8),      Hex(0xe8c99a),       Rgba{1, 1, 1, 0.08},
                              Hex(0xb07a4a),      Rgba{0, 0, 0, 0.12}, Hex(0x7a4a2a),
                              Rgba{0, 0, 0, 0.10}};
    const BackdropColours night{Hex(0x1d1f4a),      Hex(0x2e2f6e),       Rgba{0.6, 0.8, 1, 0.07},
                                Hex(0x3a3258),      Rgba{0, 0, 0, 0.25}, Hex(0x211b38),
                                Rgba{0, 0, 0, 0.22}};
    return WriteBackdrop(root / "Backdrop.png", day) &&
           WriteBackdrop(root / "Night" / "Backdrop.png", night);
}

// The interface frame over the stage: curtains, valance and the footer the
// music boxes sit on. The middle stays clear so the performers show.
void DrawFrame(Canvas& c, Rgba curtain, Rgba trim, Rgba footer, Rgba middle) {
    const double w = c.W();
    const double h = c.H();
    const double side = 75;    // curtains
    const double top = 45;     // valance
    const double bottom = 85;  // the footer the music boxes sit on
    // `middle` is laid over the whole picture first, and the opaque curtains, valance and footer
    // then cover it at the borders. With alpha 0 it changes nothing and the middle stays clear.
    c.RoundRect(0, 0, w, h, 0, middle);
    // Runs once for the left curtain at x = 0 and once for the right one at 960 - 75 = 885.
    for (int right : {0, 1}) {
        const double x0 = right ? w - side : 0;
        c.RoundRect(x0, 0, x0 + side, h - bottom, 0, curtain);
        for (int f = 0; f < 5; ++f)
            c.Line(x0 + 8 + f * 15, 0, x0 + 8 + f * 15, h - bottom, 3, Shade(curtain, 0.8));
    }
    // Comes after the curtains to hide the tops of their folds.
    c.RoundRect(0, 0, w, top, 0, curtain);
    // Scallops 40 pixels apart with a half-width of 21 overlap slightly, so no gap opens between
    // them; 24 of them span the 960 pixels.
    for (int i = 0; i < 24; ++i)
        c.Ellipse(20 + i * 40.0, top, 21, 12, curtain);
    c.RoundRect(0, top - 5, w, top - 1, 0, trim);
    c.RoundRect(0, h - bottom, w, h, 0, footer);
    // Straddles the footer's upper edge, two pixels either way, and so hides the seam between
    // curtain and footer.
    c.RoundRect(0, h - bottom - 2, w, h - bottom + 2, 0, trim);
}

bool WriteFrames(const std::filesystem::path& folder) {
    // Drawn at half size; the interface stretches them over the screen.
    Canvas day(960, 540);
    DrawFrame(day, Hex(0xb3263a), Hex(0xf2c14e), Hex(0x5a3a2a), Rgba{0, 0, 0, 0});
    Canvas night(960, 540);
    DrawFrame(night, Hex(0x2b2c6b), Hex(0x64d8ff), Hex(0x161630), Rgba{0, 0, 0, 0});
    // Lights down: the frame of the night, and a dim veil over the stage
    // with a spotlight on every performer's place.
    Canvas dark(960, 540);
    DrawFrame(dark, Hex(0x15152e), Hex(0x7f5cff), Hex(0x0b0b18), Rgba{0.02, 0.02, 0.08, 0.55});
    // The light is painted over the veil, so it brightens and warms the colour without thinning
    // the veil: alpha rises from 0.55 to about 0.60. With a half-width of 48 at a spacing of 100,
    // neighbouring spots stay four pixels apart.
    for (int i = 0; i < 8; ++i)
        dark.Ellipse(kFirstPlace + i * kPlaceSpacing, 190, 48, 105, Rgba{1, 0.95, 0.7, 0.12});
    return day.Write(folder / "Day" / "Frame.png") && night.Write(folder / "Night" / "Frame.png") &&
           dark.Write(folder / "DarkFrame.png");
}

// A round button with a pictogram.
enum class Glyph {
    Pause,
    Speaker,
    Muted,
    Broom,
    Record,
    Stop,
    Play,
    Back,
    Again,
    Solo,
    Cross,
    Keep,
    Gift
};

// Takes the unit, a tenth of the glyph's size, and not the size itself as DrawGlyph does.
void DrawSpeaker(Canvas& c, double cx, double cy, double u, Rgba ink) {
    c.Polygon({{cx - 4.5 * u, cy - 1.8 * u},
               {cx - 2 * u, cy - 1.8 * u},
               {cx + 1.5 * u, cy - 4.5 * u},
               {cx + 1.5 * u, cy + 4.5 * u},
               {cx - 2 * u, cy + 1.8 * u},
               {cx - 4.5 * u, cy + 1.8 * u}},
              ink);
}

// Uses the same ten-unit grid as DrawSymbol. Record, Keep, most of Gift and the cross of Muted
// have fixed reds, so `ink` has no effect on them.
void DrawGlyph(Canvas& c, Glyph g, double cx, double cy, double s, Rgba ink) {
    const double u = s / 10.0;
    switch (g) {
        case Glyph::Pause:
            c.RoundRect(cx - 3.5 * u, cy - 4 * u, cx - 1 * u, cy + 4 * u, 0.6 * u, ink);
            c.RoundRect(cx + 1 * u, cy - 4 * u, cx + 3.5 * u, cy + 4 * u, 0.6 * u, ink);
            break;
        case Glyph::Speaker:
            DrawSpeaker(c, cx, cy, u, ink);
            // A full ring centred on the speaker's mouth. Its left half mostly runs over the cone
            // in the same ink, so the right half reads as a sound wave.
            c.Ring(cx + 1.5 * u, cy, 4 * u, 0.8 * u, ink);
            break;
        case Glyph::Muted:
            // The speaker with its sound struck out.
            DrawSpeaker(c, cx - 0.8 * u, cy, u, ink);
            c.Line(cx + 2 * u, cy - 2.5 * u, cx + 5.5 * u, cy + 2.5 * u, 1.1 * u, Hex(0xe53935));
            c.Line(cx + 5.5 * u, cy - 2.5 * u, cx + 2 * u, cy + 2.5 * u, 1.1 * u, Hex(0xe53935));
            break;
        case Glyph::Broom:
            c.Line(cx + 3.5 * u, cy - 4.5 * u, cx - 0.5 * u, cy + 1 * u, 1.0 * u, ink);
            c.Polygon({{cx - 1.5 * u, cy},
                       {cx + 1 * u, cy + 1.8 * u},
                       {cx - 2 * u, cy + 5 * u},
                       {cx - 5 * u, cy + 3.5 * u}},
                      ink);
            break;
        case Glyph::Record:
            c.Circle(cx, cy, 3.8 * u, Hex(0xe53935));
            break;
        case Glyph::Stop:
            c.RoundRect(cx - 3.5 * u, cy - 3.5 * u, cx + 3.5 * u, cy + 3.5 * u, 0.8 * u, ink);
            break;
        case Glyph::Play:
            c.Polygon(
                {{cx - 2.8 * u, cy - 4.2 * u}, {cx + 4.2 * u, cy}, {cx - 2.8 * u, cy + 4.2 * u}},
                ink);
            break;
        case Glyph::Back:
            c.Polygon({{cx - 4.5 * u, cy}, {cx - 0.5 * u, cy - 4 * u}, {cx - 0.5 * u, cy + 4 * u}},
                      ink);
            c.RoundRect(cx - 1 * u, cy - 1.4 * u, cx + 4.5 * u, cy + 1.4 * u, 0.5 * u, ink);
            break;
        case Glyph::Again:
            c.Ring(cx, cy, 4 * u, 1.2 * u, ink);
            c.Polygon({{cx + 1.5 * u, cy - 5.8 * u},
                       {cx + 5.2 * u, cy - 3.4 * u},
                       {cx + 1.2 * u, cy - 1.6 * u}},
                      ink);
            break;
        case Glyph::Solo:
            c.Circle(cx, cy - 1.5 * u, 2.2 * u, ink);
            c.Ellipse(cx, cy + 3.2 * u, 3.8 * u, 2 * u, ink);
            break;
        case Glyph::Keep:
            // A heart: the take is kept.
            c.Circle(cx - 1.9 * u, cy - 1.2 * u, 2.3 * u, Hex(0xe53935));
            c.Circle(cx + 1.9 * u, cy - 1.2 * u, 2.3 * u, Hex(0xe53935));
            // The triangle's upper edge lies inside the two discs, joining them into one shape
            // that ends in a point.
            c.Polygon(
                {{cx - 4.1 * u, cy - 0.4 * u}, {cx + 4.1 * u, cy - 0.4 * u}, {cx, cy + 4.2 * u}},
                Hex(0xe53935));
            break;
        case Glyph::Cross:
            c.Line(cx - 3.5 * u, cy - 3.5 * u, cx + 3.5 * u, cy + 3.5 * u, 1.4 * u, ink);
            c.Line(cx + 3.5 * u, cy - 3.5 * u, cx - 3.5 * u, cy + 3.5 * u, 1.4 * u, ink);
            break;
        case Glyph::Gift:
            // A wrapped present with its bow.
            c.Ring(cx - 1.7 * u, cy - 3.4 * u, 1.5 * u, 0.8 * u, Hex(0xe53935));
            c.Ring(cx + 1.7 * u, cy - 3.4 * u, 1.5 * u, 0.8 * u, Hex(0xe53935));
            c.RoundRect(cx - 4.2 * u, cy - 0.2 * u, cx + 4.2 * u, cy + 4.6 * u, 0.6 * u,
                        Hex(0xe53935));
            c.RoundRect(cx - 4.8 * u, cy - 2.4 * u, cx + 4.8 * u, cy + 0.2 * u, 0.6 * u,
                        Hex(0xb3263a));
            // The ribbon goes last to run over both the box and its lid.
            c.RoundRect(cx - 0.8 * u, cy - 2.4 * u, cx + 0.8 * u, cy + 4.6 * u, 0.3 * u, ink);
            break;
    }
}

// The rim and shadow offsets are fixed in pixels while the radius follows `size`, so buttons of 64
// and 96 pixels have equally thick rims. The glyph scales: 35.2 pixels on the small ones, 52.8 on
// the large.
bool WriteButton(const std::filesystem::path& file, Glyph g, Rgba face, Rgba ink, int size = 96) {
    Canvas c(size, size);
    const double r = size / 2.0;
    // Lowered by three and three smaller than the half-size, so it just touches the bottom border
    // without being cut.
    c.Circle(r, r + 3, r - 3, Rgba{0, 0, 0, 0.25});
    c.Circle(r, r, r - 3, Shade(face, 0.7));
    // Raised by two pixels and four smaller than the rim, which leaves 2 pixels of rim at the top
    // and 6 at the bottom: the button looks raised.
    c.Circle(r, r - 2, r - 7, face);
    c.Ellipse(r, r * 0.6, r * 0.6, r * 0.3, Rgba{1, 1, 1, 0.22});
    DrawGlyph(c, g, r, r, size * 0.55, ink);
    return c.Write(file);
}

// The border is what remains of `edge` around the smaller `fill`, five pixels on each side. Since
// `edge` is painted under the whole fill, a fill of alpha 0.92 gives an opaque panel tinted 8% by
// the edge colour.
bool WritePanel(const std::filesystem::path& file, int w, int h, Rgba fill, Rgba edge) {
    Canvas c(w, h);
    c.RoundRect(2, 6, w - 2, h - 1, 22, Rgba{0, 0, 0, 0.3});
    c.RoundRect(2, 2, w - 2, h - 5, 22, edge);
    c.RoundRect(7, 7, w - 7, h - 10, 18, fill);
    return c.Write(file);
}

bool WriteRecord(const std::filesystem::path& file) {
    Canvas c(220, 220);
    c.Circle(110, 110, 106, Hex(0x151515));
    // Grooves at radii 30, 39 and so on up to 93. The innermost is later hidden by the label,
    // whose radius is 34.
    for (int r = 30; r < 100; r += 9)
        c.Ring(110, 110, r, 1.2, Rgba{1, 1, 1, 0.10});
    c.Polygon({{110, 8}, {135, 108}, {85, 108}},
              Rgba{1, 1, 1, 0.10});  // a glint that shows the turning
    c.Circle(110, 110, 34, Hex(0xf2c14e));
    c.Circle(110, 110, 30, Hex(0xe85d4a));
    // Deliberately off the centre, since a label symmetric about its middle would look still while
    // turning. It reaches 23.6 pixels from the centre and so stays within the red disc.
    c.Circle(100, 98, 8, Hex(0xf2c14e));
    c.Circle(110, 110, 5, Hex(0x151515));
    return c.Write(file);
}

// A gift of every locked box for one video: a gold button in both
// versions, with the locks' red video tag.
bool WriteGift(const std::filesystem::path& file) {
    Canvas c(96, 96);
    // These three discs repeat WriteButton's layout for size 96, so the gift matches the other
    // buttons; a change of the rim there has to be copied here.
    c.Circle(48, 51, 45, Rgba{0, 0, 0, 0.25});
    c.Circle(48, 48, 45, Shade(Hex(0xf2c14e), 0.7));
    c.Circle(48, 46, 41, Hex(0xf2c14e));
    // Shifted four pixels left of the centre to make room for the tag at the lower right, which
    // then overlaps it.
    DrawGlyph(c, Glyph::Gift, 44, 46, 52, Hex(0xfff4dc));
    c.RoundRect(58, 62, 94, 88, 7, Rgba{1, 1, 1, 0.9});
    c.RoundRect(61, 65, 91, 85, 5, Hex(0xe53935));
    c.Polygon({{71, 69}, {82, 75}, {71, 81}}, Rgba{1, 1, 1, 1});
    return c.Write(file);
}

// A locked box: dimmed, a padlock, and the red video tag that says how it
// opens (a tap offers a video).
bool WriteLock(const std::filesystem::path& file) {
    Canvas c(120, 120);
    c.RoundRect(4, 4, 116, 112, 20, Rgba{0.1, 0.1, 0.14, 0.55});
    c.Ring(52, 44, 18, 6.5, Hex(0xd8d8e0));
    // Covers the lower half of the ring, which is centred on this rectangle's top edge; what
    // remains is the padlock's arch.
    c.RoundRect(28, 44, 76, 80, 8, Hex(0xf2c14e));
    c.Circle(52, 58, 5.5, kInk);
    c.RoundRect(49.5, 58, 54.5, 70, 2, kInk);
    c.RoundRect(64, 76, 112, 108, 8, Rgba{1, 1, 1, 0.9});
    c.RoundRect(67, 79, 109, 105, 6, Hex(0xe53935));
    c.Polygon({{82, 84}, {97, 92}, {82, 100}}, Rgba{1, 1, 1, 1});
    return c.Write(file);
}

// Writes everything below "Stage/Sprites": first the pictures that differ between day and night,
// then the shared ones. Each write is guarded by `ok`, so after the first failure nothing more is
// written and the result is false, though files already written remain.
bool Run(const std::filesystem::path& resources) {
    const std::filesystem::path root = resources / "Stage" / "Sprites";
    bool ok = true;
    for (bool night : {false, true}) {
        const std::filesystem::path folder = root / (night ? "Night" : "Day");
        const Rgba empty = night ? Hex(0x5b5f7a) : Hex(0xb9b4ad);
        {
            Canvas c(kPerformerW, kPerformerH);
            DrawPerformer(c, empty, Symbol::Empty, Face::Sleeping, false, night);
            ok = ok && WritePerformer(folder / "Performers", "Empty", c);
        }
        {
            Canvas c(kPerformerW, kPerformerH);
            // The empty place's grey moved 40% towards a pale yellow, with the halo switched on,
            // so a selected place stands out from the other empty ones.
            DrawPerformer(c, Mix(empty, Hex(0xfff2a8), 0.4), Symbol::Empty, Face::Eager, true,
                          night);
            ok = ok && WritePerformer(folder / "Performers", "Selected", c);
        }
        // Each object gives one performer and two icons, free and in use, per version, all from
        // the same colour.
        for (const Object& o : kObjects) {
            const Rgba colour = Hex(night ? o.night : o.day);
            Canvas look(kPerformerW, kPerformerH);
            DrawPerformer(look, colour, o.symbol, Face::Singing, false, night);
            ok =
                ok && WritePerformer(folder / "Performers", std::string("Performer_") + o.id, look);
            for (bool inUse : {false, true}) {
                Canvas icon(kIcon, kIcon);
                DrawIcon(icon, colour, o.symbol, inUse, night);
                ok = ok && icon.Write(folder / "Icons" /
                                      (std::string(inUse ? "Box_Used_" : "Box_") + o.id + ".png"));
            }
        }
        // This box stands apart from the object table because it has icons but no performer; its
        // number is fixed in the file name.
        for (bool inUse : {false, true}) {
            Canvas icon(kIcon, kIcon);
            DrawIcon(icon, night ? Hex(0x1c1c3a) : Hex(0x34345c), Symbol::Moon, inUse, night);
            ok = ok && icon.Write(folder / "Icons" /
                                  (std::string(inUse ? "Box_Used_" : "Box_") + "20.png"));
        }
        const Rgba face = night ? Hex(0x3d3f8f) : Hex(0xf2c14e);
        const Rgba ink = night ? Hex(0xd8f4ff) : kInk;
        // A switch shows what it has done: play while paused, the speaker
        // struck out while all is muted.
        ok = ok && WriteButton(folder / "UI" / "Pause.png", Glyph::Pause, face, ink) &&
             WriteButton(folder / "UI" / "PauseOn.png", Glyph::Play, face, ink) &&
             WriteButton(folder / "UI" / "MuteAll.png", Glyph::Speaker, face, ink) &&
             WriteButton(folder / "UI" / "MuteAllOn.png", Glyph::Muted, face, ink) &&
             WriteButton(folder / "UI" / "ClearAll.png", Glyph::Broom, face, ink) &&
             WritePanel(folder / "UI" / "Panel.png", 320, 120,
                        night ? Hex(0x23244f, 0.92) : Hex(0xfff4dc, 0.92),
                        night ? Hex(0x64d8ff) : Hex(0xb3263a)) &&
             // The record panel carries a dark label: it stays light at night
             // too, in the night's colours.
             WritePanel(folder / "UI" / "RecordPanel.png", 320, 120,
                        night ? Hex(0xdff4ff, 0.95) : Hex(0xfff4dc, 0.92),
                        night ? Hex(0x64d8ff) : Hex(0xb3263a));
    }
    ok = ok && WriteBackdrops(root) && WriteFrames(root) && WriteRecord(root / "Record.png") &&
         WriteLock(root / "Lock.png");
    const Rgba button = Hex(0xfff4dc);
    // One set serves both versions. The six recorder buttons use the default 96 pixels, the tip
    // menu's five use 64.
    ok = ok && WriteButton(root / "Buttons" / "Record.png", Glyph::Record, button, kInk) &&
         WriteButton(root / "Buttons" / "Stop.png", Glyph::Stop, button, kInk) &&
         WriteButton(root / "Buttons" / "Replay.png", Glyph::Play, button, kInk) &&
         WriteButton(root / "Buttons" / "Return.png", Glyph::Back, button, kInk) &&
         WriteButton(root / "Buttons" / "Restart.png", Glyph::Again, button, kInk) &&
         WriteButton(root / "Buttons" / "Keep.png", Glyph::Keep, button, kInk) &&
         WriteButton(root / "Buttons" / "TipMute.png", Glyph::Speaker, button, kInk, 64) &&
         WriteButton(root / "Buttons" / "TipMuteOn.png", Glyph::Muted, button, kInk, 64) &&
         WriteButton(root / "Buttons" / "TipSolo.png", Glyph::Solo, button, kInk, 64) &&
         // Soloed: the same figure on a lit face.
         WriteButton(root / "Buttons" / "TipSoloOn.png", Glyph::Solo, Hex(0xf2c14e), kInk, 64) &&
         WriteButton(root / "Buttons" / "TipClear.png", Glyph::Cross, button, kInk, 64) &&
         WriteGift(root / "Buttons" / "Gift.png") &&
         WritePanel(root / "Buttons" / "TipPanel.png", 190, 72, Hex(0x2a2230, 0.85),
                    Hex(0xf2c14e)) &&
         WritePanel(root / "Buttons" / "RecorderPanel.png", 560, 360, Hex(0x2a2230, 0.92),
                    Hex(0xf2c14e));
    return ok;
}

// Constructing this object registers Run under the given name during start-up; nothing else in
// this file calls Run.
const assetgen::GeneratorRegistration reg("stage-sprites", &Run);

}  // namespace
