// The collect run's scenery pictures and its scenery sound: the water and
// conveyor belt textures that scroll (Textures/CollectRun/...), the floor
// tiles, and the chime that a flower arch rings when something walks through
// it (Audio/Chime).
//
// The textures scroll along their second axis (rows), so their pattern runs
// across the rows: waves for the water, chevrons for the belt.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

#include <algorithm>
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

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb x, Rgb y, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t};
}

Rgb Hex(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// A square picture that tiles: every pattern below repeats a whole number of
// times across it.
template <class Shader>
bool WritePicture(const std::filesystem::path& file, int size, Shader shade) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const Rgb c = shade(static_cast<double>(x) / size, static_cast<double>(y) / size);
            unsigned char* px = &bytes[static_cast<std::size_t>((y * size + x) * 4)];
            px[0] = static_cast<unsigned char>(std::lround(std::clamp(c.r, 0.0, 1.0) * 255));
            px[1] = static_cast<unsigned char>(std::lround(std::clamp(c.g, 0.0, 1.0) * 255));
            px[2] = static_cast<unsigned char>(std::lround(std::clamp(c.b, 0.0, 1.0) * 255));
            px[3] = 255;
        }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), size, size, 4, bytes.data(), size * 4)) {
        std::fprintf(stderr, "run-scenery: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// Water: deep blue with bright wave crests that wander sideways.
Rgb Water(double u, double v) {
    const double wave = std::sin(kTwoPi * (v * 4.0 + 0.12 * std::sin(kTwoPi * u * 2.0)));
    const double crest = std::pow(std::max(0.0, wave), 6.0);
    const double ripple = 0.5 + 0.5 * std::sin(kTwoPi * (u * 3.0 + v * 2.0));
    return Mix(Mix(Hex(0x1d6fa3), Hex(0x2a8cc4), ripple), Hex(0xd8f3ff), crest * 0.8);
}

// A conveyor belt: dark rubber with yellow chevrons pointing along the rows.
Rgb Belt(double u, double v) {
    const double across = std::abs(u - 0.5) * 2.0;  // 0 in the middle, 1 at the edges
    const double chevron = std::fmod(v * 4.0 + across * 0.5 + 8.0, 1.0);
    const bool stripe = chevron < 0.3 && across < 0.8;
    const bool edge = across > 0.9;
    if (edge)
        return Hex(0x5a5f66);
    return stripe ? Hex(0xf2c230)
                  : Mix(Hex(0x25282d), Hex(0x33373d), 0.5 + 0.5 * std::sin(kTwoPi * v * 16.0));
}

// Grass tiles: two greens in soft blotches, so a large floor does not look
// like one flat colour.
Rgb Grass(double u, double v) {
    const double blotch = 0.5 +
                          0.25 * std::sin(kTwoPi * (u * 2.0 + 0.3)) * std::sin(kTwoPi * (v * 3.0)) +
                          0.25 * std::sin(kTwoPi * (u * 5.0 + v * 4.0));
    return Mix(Hex(0x5aa845), Hex(0x78c259), blotch);
}

// Metal floor plates with seams.
Rgb Plate(double u, double v) {
    const double seam = std::min({u, 1.0 - u, v, 1.0 - v});
    const double dots = std::sin(kTwoPi * u * 8.0) * std::sin(kTwoPi * v * 8.0);
    Rgb base = Mix(Hex(0x8d949b), Hex(0x9aa1a8), 0.5 + 0.5 * dots);
    return seam < 0.03 ? Hex(0x5b6167) : base;
}

// Wooden planks running along the rows.
Rgb Planks(double u, double v) {
    const double plank = std::fmod(u * 4.0, 1.0);
    const double grain = 0.5 + 0.5 * std::sin(kTwoPi * (v * 6.0 + std::floor(u * 4.0) * 0.37));
    Rgb wood = Mix(Hex(0x9a6a3a), Hex(0xb07d48), grain);
    return plank < 0.06 ? Hex(0x5e3f20) : wood;
}

// --- Interface shapes ------------------------------------------------------

// White shapes with soft edges that the touch controls tint: a disk, a ring,
// and a rounded square for panels.
bool WriteShape(const std::filesystem::path& file, int size, double (*coverage)(double, double)) {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double u = (x + 0.5) / size * 2.0 - 1.0;
            const double v = (y + 0.5) / size * 2.0 - 1.0;
            unsigned char* px = &bytes[static_cast<std::size_t>((y * size + x) * 4)];
            px[0] = px[1] = px[2] = 255;
            px[3] =
                static_cast<unsigned char>(std::lround(std::clamp(coverage(u, v), 0.0, 1.0) * 255));
        }
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!stbi_write_png(file.c_str(), size, size, 4, bytes.data(), size * 4)) {
        std::fprintf(stderr, "run-scenery: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// How much of a pixel lies inside an edge `distance` away (negative: inside),
// over about one pixel of a 256-pixel picture.
double Edge(double distance) {
    return std::clamp(0.5 - distance * 128.0, 0.0, 1.0);
}

double Disk(double u, double v) {
    return Edge(std::sqrt(u * u + v * v) - 0.98);
}

double Ring(double u, double v) {
    const double r = std::sqrt(u * u + v * v);
    return std::min(Edge(r - 0.98), Edge(0.86 - r));
}

double RoundSquare(double u, double v) {
    const double corner = 0.3;
    const double dx = std::max(std::abs(u) - (0.98 - corner), 0.0);
    const double dy = std::max(std::abs(v) - (0.98 - corner), 0.0);
    return Edge(std::sqrt(dx * dx + dy * dy) - corner);
}

// --- The chime ----------------------------------------------------------

constexpr double kRate = 48000.0;

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    };
    const auto dataSize = static_cast<std::uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    put(36 + dataSize, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(48000, 4);
    put(48000 * 2, 4);
    put(2, 2);
    put(16, 2);
    bytes += "data";
    put(dataSize, 4);
    for (float v : samples)
        put(static_cast<std::uint16_t>(
                static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))),
            2);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "run-scenery: cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}

// Three bell notes rising (a major triad), each a few fading harmonics.
std::vector<float> Chime() {
    std::vector<float> out(static_cast<std::size_t>(kRate * 1.2), 0.0f);
    const double notes[] = {784.0, 988.0, 1175.0};
    for (int n = 0; n < 3; ++n) {
        const auto begin = static_cast<std::size_t>(kRate * 0.09 * n);
        for (std::size_t i = begin; i < out.size(); ++i) {
            const double t = static_cast<double>(i - begin) / kRate;
            const double attack = std::min(1.0, t / 0.003);
            double v = 0.0;
            v += 1.0 * std::sin(kTwoPi * notes[n] * t) * std::exp(-t / 0.35);
            v += 0.3 * std::sin(kTwoPi * notes[n] * 2.0 * t) * std::exp(-t / 0.18);
            v += 0.12 * std::sin(kTwoPi * notes[n] * 3.01 * t) * std::exp(-t / 0.1);
            out[i] += static_cast<float>(0.22 * attack * v);
        }
    }
    // Fade the tail so the clip never ends on a step.
    const std::size_t fade = static_cast<std::size_t>(kRate * 0.05);
    for (std::size_t i = 0; i < fade; ++i)
        out[out.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return out;
}

bool Run(const std::filesystem::path& resources) {
    const std::filesystem::path textures = resources / "Textures" / "CollectRun";
    bool ok = WritePicture(textures / "Water.png", 128, Water);
    ok = WritePicture(textures / "Belt.png", 64, Belt) && ok;
    ok = WritePicture(textures / "Grass.png", 128, Grass) && ok;
    ok = WritePicture(textures / "Plate.png", 64, Plate) && ok;
    ok = WritePicture(textures / "Planks.png", 64, Planks) && ok;
    const std::filesystem::path ui = resources / "CollectRun" / "UI";
    ok = WriteShape(ui / "Disk.png", 256, Disk) && ok;
    ok = WriteShape(ui / "Ring.png", 256, Ring) && ok;
    ok = WriteShape(ui / "RoundSquare.png", 256, RoundSquare) && ok;
    std::error_code ec;
    std::filesystem::create_directories(resources / "Audio", ec);
    ok = WriteWav(resources / "Audio" / "Chime.wav", Chime()) && ok;
    return ok;
}

}  // namespace

static assetgen::GeneratorRegistration reg("run-scenery", &Run);
