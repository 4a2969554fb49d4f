/*
 * Holds the installed exporter and works out where an export is written. A take's name is turned
 * into a legal file name, then numbered if that file already exists.
 */
#include "music_stage/TakeExporter.h"

#include <system_error>

namespace KAV {

namespace {

// Only a pointer is kept: installing neither takes ownership nor deletes the previous exporter,
// and null means there is none.
TakeExporter*& InstalledExporter() {
    static TakeExporter* exporter = nullptr;
    return exporter;
}

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Characters a file name cannot hold somewhere: separators, the reserved
// ones of FAT and NTFS, control characters.
bool Refused(unsigned char c) {
    // Bytes from 0x80 up pass, so Chinese names survive.
    return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
           c == '"' || c == '<' || c == '>' || c == '|';
}

}  // namespace

void TakeExporter::Install(TakeExporter* exporter) {
    InstalledExporter() = exporter;
}

TakeExporter* TakeExporter::Installed() {
    return InstalledExporter();
}

std::filesystem::path TakeExporter::FolderFor(const std::string& storePath) {
    return std::filesystem::path(storePath).parent_path() / "exports";
}

std::string TakeExporter::FileNameFor(std::string_view takeName) {
    std::string out;
    for (char ch : takeName) {
        const auto c = static_cast<unsigned char>(ch);
        out += Refused(c) ? '_' : ch;
    }
    // No hidden file, no "." or "..", nothing ending in a dot or a space
    // (which some file systems drop).
    const std::size_t first = out.find_first_not_of(". ");
    out.erase(0, first == std::string::npos ? out.size() : first);
    if (out.size() > kLongestFileName) {
        // If byte 120 lies inside a character, the cut moves back to that character's first byte
        // and drops it whole.
        std::size_t cut = kLongestFileName;
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(out[cut])))
            --cut;
        out.resize(cut);
    }
    // Trimmed after the cut, which may itself leave a dot or space at the end.
    while (!out.empty() && (out.back() == '.' || out.back() == ' '))
        out.pop_back();
    if (out.empty())
        out = "take";
    return out + ".wav";
}

std::filesystem::path TakeExporter::FreeFileIn(const std::filesystem::path& folder,
                                               std::string_view takeName) {
    const std::string name = FileNameFor(takeName);
    const std::string stem = name.substr(0, name.size() - 4);
    std::error_code ec;
    std::filesystem::path file = folder / name;
    // For a taken "a.wav" this tries "a (2).wav", then "a (3).wav", up to 999. An error while
    // checking counts as not existing.
    for (int n = 2; std::filesystem::exists(file, ec) && n < 1000; ++n)
        file = folder / (stem + " (" + std::to_string(n) + ").wav");
    return file;
}

}  // namespace KAV
