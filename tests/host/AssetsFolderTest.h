/*
 * Lets host tests run the game binary as a separate process against a throwaway assets folder and
 * look at its exit code and output. The fixture writes a minimal set of files before each test and
 * removes the folder afterwards.
 */
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace KAV::Host {

struct RunResult {
    // Stays -1 when the process could not be started or did not exit normally, for example when a
    // signal ended it.
    int exitCode = -1;
    std::string output;  // stdout and stderr together

    // Counts matches that do not overlap: "aa" is found twice in "aaaa". `text` must not be empty,
    // because the search moves on by its length.
    static int Count(const std::string& in, const std::string& text) {
        int count = 0;
        for (std::size_t at = in.find(text); at != std::string::npos;
             at = in.find(text, at + text.size()))
            ++count;
        return count;
    }
};

// Runs the real kav-game binary with `arguments`.
inline RunResult RunGame(const std::string& arguments) {
    // The shell splits `arguments` as written, so paths in it need quotes of their own, as
    // Quoted() gives.
    const std::string command = std::string("'") + KAV_GAME_BINARY + "' " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A small assets folder of the test's own.
class AssetsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-assets-XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string itself, so `pattern` holds the real folder
        // name afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The files form a chain: the scene list names Start.json, whose GameEntry object has a
        // child made from the template UI/Panel, found under Resources.
        Write("scenes.json",
              R"({"scenes": [{"buildIndex": 0, "name": "Start", "file": "Scenes/Start.json"}]})");
        Write("Scenes/Start.json",
              R"({"objects": [{"name": "GameEntry", "children": [{"template": "UI/Panel"}]}]})");
        Write("Resources/UI/Panel.json",
              R"({"root": {"name": "Panel", "children": [{"name": "Button"}]}})");
    }
    void TearDown() override {
        // With an error code remove_all reports failure without throwing, so a failed clean-up
        // does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = std::filesystem::path(dir_) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    std::string Quoted() const { return "'" + dir_ + "'"; }

    std::string dir_;
};

}  // namespace KAV::Host
