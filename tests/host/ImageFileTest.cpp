// The renderer's reading of image files: good PNGs decode to RGBA; files
// that are not whole PNGs, or claim a size past the limit, are refused
// before anything is decoded, with the reason.
#include "host/ImageFile.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace KAV::Host {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk with the given stated length (the data's own length unless told)
// and a zero check sum, which the reader does not look at.
void Chunk(Bytes& out, const char* type, const Bytes& data, std::int64_t statedLength = -1) {
    Append(out, static_cast<std::uint32_t>(statedLength < 0 ? data.size() : statedLength));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Append(out, 0);
}

Bytes Header(std::uint32_t width, std::uint32_t height) {
    Bytes ihdr;
    Append(ihdr, width);
    Append(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, not interlaced
    Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Chunk(file, "IHDR", ihdr);
    return file;
}

// The rows of a 4 x 4 RGBA image of zeros (each a filter byte and 16 bytes)
// in zlib's stored form.
const Bytes kZeroRows = [] {
    Bytes z = {0x78, 0x01, 0x01, 68, 0, static_cast<std::uint8_t>(~68), 0xff};
    z.insert(z.end(), 68, 0);
    z.insert(z.end(), {0, 68, 0, 1});  // Adler-32 of 68 zeros
    return z;
}();

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kav-images-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string Write(const Bytes& bytes) {
        const std::string path = (dir_ / "image.png").string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path dir_;
};

TEST_F(ImageFileTest, AGoodPngDecodesToRgbaRowsFromTheTop) {
    // Two pixels wide, two high: red, green / blue, half-transparent white.
    const unsigned char pixels[] = {255, 0, 0,   255, 0,   255, 0,   255,
                                    0,   0, 255, 255, 255, 255, 255, 128};
    const std::string path = (dir_ / "good.png").string();
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 2, 4, pixels, 8), 0);
    std::string reason;
    const std::optional<ImageFile> image = ImageFile::Read(path, 8192, reason);
    ASSERT_TRUE(image) << reason;
    EXPECT_EQ(image->Width(), 2);
    EXPECT_EQ(image->Height(), 2);
    EXPECT_EQ(std::vector<unsigned char>(image->Pixels(), image->Pixels() + 16),
              std::vector<unsigned char>(pixels, pixels + 16));
}

TEST_F(ImageFileTest, AWholePngMadeByHandDecodes) {
    Bytes file = Header(4, 4);
    Chunk(file, "IDAT", kZeroRows);
    Chunk(file, "IEND", {});
    std::string reason;
    const std::optional<ImageFile> image = ImageFile::Read(Write(file), 8192, reason);
    ASSERT_TRUE(image) << reason;
    EXPECT_EQ(image->Width(), 4);
    EXPECT_EQ(image->Height(), 4);
    EXPECT_EQ(image->Pixels()[63], 0);
}

struct Refusal {
    const char* name;
    Bytes file;
    const char* reason;
};

class ImageFileRefusalTest : public ImageFileTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(ImageFileRefusalTest, IsRefusedBeforeDecodingWithTheReason) {
    std::string reason;
    EXPECT_FALSE(ImageFile::Read(Write(GetParam().file), 8192, reason));
    EXPECT_EQ(reason, GetParam().reason);
}

Bytes WithChunks(Bytes file, std::initializer_list<std::pair<const char*, std::int64_t>> chunks) {
    for (const auto& [type, stated] : chunks)
        Chunk(file, type, std::string_view(type) == "IDAT" ? kZeroRows : Bytes{}, stated);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayAFileIsRefused, ImageFileRefusalTest,
    ::testing::Values(
        // A tiny file that claims 16000 x 16000 pixels would have the decoder
        // reserve 1 GB for them.
        Refusal{"ClaimsASizePastTheLimit",
                WithChunks(Header(16000, 16000), {{"IDAT", -1}, {"IEND", -1}}),
                "larger than 8192 pixels a side"},
        Refusal{"OneSidePastTheLimit", WithChunks(Header(4, 8193), {{"IDAT", -1}, {"IEND", -1}}),
                "larger than 8192 pixels a side"},
        // A data chunk that states 1.2 GB: the decoder would reserve it all
        // before finding out the file ends.
        Refusal{"AChunkLongerThanTheFile",
                WithChunks(Header(4, 4), {{"IDAT", 0x49444154}, {"IEND", -1}}),
                "damaged PNG: a chunk runs past the end of the file"},
        Refusal{"NoEndChunk", WithChunks(Header(4, 4), {{"IDAT", -1}}),
                "damaged PNG: the file ends before its last chunk"},
        Refusal{"AnEmptyFile", Bytes{}, "not a PNG file"},
        // Other formats stb_image knows are not decoded for a PNG's name.
        Refusal{"ABitmapNamedPng", Bytes{'B', 'M', 0x3a, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0},
                "not a PNG file"},
        Refusal{"AGifNamedPng", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
                "not a PNG file"},
        Refusal{"AHeaderOfNoImage",
                WithChunks(Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}, {{"IEND", -1}}),
                "not a readable image"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST_F(ImageFileTest, AMissingFileIsRefused) {
    std::string reason;
    EXPECT_FALSE(ImageFile::Read((dir_ / "none.png").string(), 8192, reason));
    EXPECT_EQ(reason, "cannot be opened");
}

}  // namespace
}  // namespace KAV::Host
