// scripts/play.sh hands its arguments to the game where the caller stands,
// so relative paths name the caller's files. Played in a copy of the
// script's surroundings with stand-ins for the set-up, the build and the
// game: the real ones take minutes and a release build.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AssetsFolderTest.h"

namespace KAV::Host {
namespace {

namespace fs = std::filesystem;

void WriteExecutable(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

TEST(PlayScriptTest, RelativeArgumentsAreResolvedWhereTheCallerStands) {
    std::string pattern = (fs::temp_directory_path() / "kav-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    const fs::path repo = root / "repo";
    const fs::path caller = root / "caller";
    fs::create_directories(caller);
    const fs::path source = fs::path(KAV_TEST_ASSETS_DIR).parent_path();
    fs::create_directories(repo / "scripts");
    fs::copy_file(source / "scripts" / "play.sh", repo / "scripts" / "play.sh");
    WriteExecutable(repo / "scripts" / "install-deps.sh", "#!/bin/sh\nexit 0\n");
    WriteExecutable(root / "bin" / "cmake", "#!/bin/sh\nexit 0\n");
    // The stand-in game says where it runs and what it was given.
    WriteExecutable(
        repo / "build" / "release" / "host" / "kav-game",
        "#!/bin/sh\necho \"ran in $PWD with $*\"\n[ -f \"$2\" ] && echo \"found $2\"\n");
    std::ofstream(caller / "mine.txt") << "quit\n";

    const std::string command = "cd '" + caller.string() + "' && PATH='" + (root / "bin").string() +
                                ":'\"$PATH\" '" + (repo / "scripts" / "play.sh").string() +
                                "' --script mine.txt 2>&1";
    RunResult run;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.output.append(buffer, n);
    run.exitCode = pclose(pipe);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ran in " + caller.string() + " with --script mine.txt"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("found mine.txt"), std::string::npos) << run.output;
    std::error_code ec;
    fs::remove_all(root, ec);
}

}  // namespace
}  // namespace KAV::Host
