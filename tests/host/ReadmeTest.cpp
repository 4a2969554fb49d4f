// The README and the scripting notes stay true to the game: every flag the
// game takes and every KAV_* setting variable is documented, and every
// script the documents name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

#include "AssetsFolderTest.h"

namespace KAV::Host {
namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
    return fs::path(KAV_TEST_ASSETS_DIR).parent_path();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool WordChar(char c, std::string_view extra) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           extra.find(c) != std::string_view::npos;
}

// Every word of `text` that starts with `prefix` and goes on with letters,
// digits and the characters of `extra` (and, when `suffix` is given, ends
// with it).
std::set<std::string> Words(const std::string& text, const std::string& prefix,
                            std::string_view extra, const std::string& suffix = {}) {
    std::set<std::string> found;
    for (std::size_t at = text.find(prefix); at != std::string::npos;
         at = text.find(prefix, at + 1)) {
        if (at > 0 && WordChar(text[at - 1], extra))
            continue;
        std::size_t end = at + prefix.size();
        while (end < text.size() && WordChar(text[end], extra))
            ++end;
        if (end == at + prefix.size())
            continue;
        if (!suffix.empty()) {
            if (text.compare(end, suffix.size(), suffix) != 0)
                continue;
            end += suffix.size();
        }
        found.insert(text.substr(at, end - at));
    }
    return found;
}

TEST(ReadmeTest, EveryFlagOfTheGameIsInTheReadme) {
    const std::string readme = ReadText(SourceDir() / "README.md");
    const RunResult help = RunGame("--help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    const std::set<std::string> flags = Words(help.output, "--", "-");
    ASSERT_GT(flags.size(), 10u) << help.output;
    for (const std::string& flag : flags)
        EXPECT_NE(readme.find("`" + flag), std::string::npos) << flag << " is not in README.md";
}

TEST(ReadmeTest, EverySettingsVariableIsInTheReadme) {
    const std::string readme = ReadText(SourceDir() / "README.md");
    const std::set<std::string> variables =
        Words(ReadText(SourceDir() / "host" / "HostSettings.cpp"), "KAV_", "_");
    ASSERT_FALSE(variables.empty());
    for (const std::string& variable : variables)
        EXPECT_NE(readme.find(variable), std::string::npos) << variable << " is not in README.md";
}

TEST(ReadmeTest, EveryScriptTheDocumentsNameIsThere) {
    for (const char* document : {"README.md", "docs/scripting.md"}) {
        SCOPED_TRACE(document);
        const std::set<std::string> scripts =
            Words(ReadText(SourceDir() / document), "tests/e2e/scripts/", "_", ".txt");
        if (std::string_view(document) == "docs/scripting.md") {
            EXPECT_FALSE(scripts.empty()) << "the scripting notes show an example script";
        }
        for (const std::string& script : scripts)
            EXPECT_TRUE(fs::is_regular_file(SourceDir() / script)) << script << " does not exist";
    }
}

}  // namespace
}  // namespace KAV::Host
