// The README and the scripting notes stay true to the game: every flag the
// game takes and every KAV_* setting variable is documented, and every
// script the documents name is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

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

std::set<std::string> Matches(const std::string& text, const std::regex& pattern) {
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[1].str());
    return found;
}

TEST(ReadmeTest, EveryFlagOfTheGameIsInTheReadme) {
    const std::string readme = ReadText(SourceDir() / "README.md");
    const RunResult help = RunGame("--help");
    ASSERT_EQ(help.exitCode, 0) << help.output;
    const std::set<std::string> flags = Matches(help.output, std::regex("(--[a-z][a-z-]+)"));
    ASSERT_GT(flags.size(), 10u) << help.output;
    for (const std::string& flag : flags)
        EXPECT_NE(readme.find("`" + flag), std::string::npos) << flag << " is not in README.md";
}

TEST(ReadmeTest, EverySettingsVariableIsInTheReadme) {
    const std::string readme = ReadText(SourceDir() / "README.md");
    const std::set<std::string> variables = Matches(
        ReadText(SourceDir() / "host" / "HostSettings.cpp"), std::regex("\"(KAV_[A-Z_]+)\""));
    ASSERT_FALSE(variables.empty());
    for (const std::string& variable : variables)
        EXPECT_NE(readme.find(variable), std::string::npos) << variable << " is not in README.md";
}

TEST(ReadmeTest, EveryScriptTheDocumentsNameIsThere) {
    for (const char* document : {"README.md", "docs/scripting.md"}) {
        SCOPED_TRACE(document);
        const std::set<std::string> scripts =
            Matches(ReadText(SourceDir() / document),
                    std::regex("(tests/e2e/scripts/[A-Za-z0-9_]+\\.txt)"));
        for (const std::string& script : scripts)
            EXPECT_TRUE(fs::is_regular_file(SourceDir() / script)) << script << " does not exist";
    }
    EXPECT_NE(ReadText(SourceDir() / "docs/scripting.md").find("tests/e2e/scripts/"),
              std::string::npos)
        << "the scripting notes show an example script";
}

}  // namespace
}  // namespace KAV::Host
