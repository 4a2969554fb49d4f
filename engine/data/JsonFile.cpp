/*
 * Loads a file into memory and parses it, turning failures into faults. Read checks the file kind
 * and size before it touches the contents, then hands the text to Parse, which also works on text
 * from elsewhere.
 */
#include "engine/data/JsonFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

std::optional<nlohmann::json> JsonFile::Read(const std::string& file, FaultList& faults) {
    std::error_code ec;
    // A directory fails this test too, and the error-code overload keeps the check from throwing.
    if (!std::filesystem::is_regular_file(file, ec)) {
        faults.Add(file, "", "no such file");
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBytes) {
        faults.Add(
            file, "",
            "is larger than a data file can be (" + std::to_string(kMaxBytes >> 20) + " MiB)");
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Stream buffer iterators leave the stream's flags alone at end of file, so a failure here
    // comes from opening it.
    if (!in) {
        faults.Add(file, "", "cannot be read");
        return std::nullopt;
    }
    return Parse(text, file, faults);
}

std::optional<nlohmann::json> JsonFile::Parse(const std::string& text, const std::string& file,
                                              FaultList& faults) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // nlohmann's text starts with its own tag, "[json.exception.parse_error.101] ".
        std::string what = e.what();
        // Skipping two characters past the bracket drops "] " as well, leaving just the readable
        // message.
        if (const auto close = what.find("] ");
            what.rfind("[json.exception", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        faults.Add(file, "", "not JSON: " + what);
    } catch (const std::exception& e) {
        faults.Add(file, "", std::string("cannot be read: ") + e.what());
    }
    return std::nullopt;
}

}  // namespace engine
