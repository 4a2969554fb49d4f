/*
 * Checks how the host's settings are gathered from defaults, a TOML file, environment variables
 * and command-line flags, each later source overriding the earlier ones. Each test writes a
 * settings file into a temporary folder, fills a map that stands for the environment, and runs
 * both through one helper that loads first and parses flags second. Unusable values in the file or
 * environment leave a warning and the previous value, while an unusable flag makes the whole
 * command line fail. The map must name the temporary folder as the configuration home, or the file
 * written there is not found.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/HostSettings.h"

namespace KAV::Host {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A settings folder of the test's own, and an environment made of a map.
class HostSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-settings-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so the pattern must be a writable string and is
        // copied to dir only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        env["XDG_CONFIG_HOME"] = dir;
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::filesystem::remove_all(dir, ec);
    }
    // Replaces any earlier settings file, so a test can call this once per case. The temporary
    // stream closes at the end of its statement, which puts the text on disk before Load reads it.
    void WriteSettings(const std::string& text) {
        const std::filesystem::path path =
            std::filesystem::path(dir) / "kav-game" / "settings.toml";
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    HostSettings::Environment Environment() {
        // Answers like getenv, with null for an unset name. The lambda reads the fixture's map at
        // call time, so later changes to env are seen; a returned pointer lasts only until that
        // entry is changed or erased.
        return [this](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        };
    }
    // Loads file and environment, then parses `args` as a command line;
    // false when the command line is refused.
    bool LoadAndParse(HostSettings& settings, std::vector<std::string> args) {
        // Load has to come before the parse: flags are then written over what the file and
        // environment gave, which is what puts them on top.
        settings.Load(Environment());
        CLI::App app;
        settings.AddOptions(app);
        // CLI11 takes the first argument as the program's name and does not parse it, so the real
        // flags start at index 1. The pointers refer into args, which outlives the parse.
        std::vector<const char*> argv{"kav-game"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        try {
            app.parse(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
        } catch (const CLI::ParseError& e) {
            // Kept so that a test expecting success can print why the command line was refused.
            parseError = e.what();
            return false;
        }
        return true;
    }

    std::string dir;
    std::map<std::string, std::string> env;
    std::string parseError;
};

TEST_F(HostSettingsTest, WithoutFileEnvironmentOrFlagsTheDefaultsHold) {
    HostSettings settings;
    ASSERT_TRUE(LoadAndParse(settings, {}));
    EXPECT_EQ(settings.channel, 2);
    EXPECT_EQ(settings.serverType, "public_server");
    EXPECT_FALSE(settings.company.empty());
    EXPECT_FALSE(settings.contact.empty());
    EXPECT_DOUBLE_EQ(settings.answerLatency, 0.2);
    // An event that no source mentions answers with code 1.
    EXPECT_EQ(settings.AnswerCode(1), 1);
    EXPECT_EQ(settings.AnswerCode(5), 1);
    EXPECT_EQ(settings.switchUrl, "") << "no address is built in";
    EXPECT_THAT(settings.warnings, IsEmpty());
}

TEST_F(HostSettingsTest, TheFileLivesUnderXdgConfigHomeOrElseUnderHome) {
    EXPECT_EQ(HostSettings::DefaultPath(Environment()), dir + "/kav-game/settings.toml");
    // With the first variable gone, the path falls back to the .config folder under HOME.
    env.erase("XDG_CONFIG_HOME");
    env["HOME"] = "/home/player";
    EXPECT_EQ(HostSettings::DefaultPath(Environment()),
              "/home/player/.config/kav-game/settings.toml");
}

// Every value here differs from its default, so a key that was not read would show up as a failed
// expectation.
TEST_F(HostSettingsTest, TheFileSetsEveryValue) {
    WriteSettings(R"(
[platform]
channel = 3
server_type = "dev_server"
company = "某公司"
contact = "42"
answer_latency = 0.5
video_seconds = 1.5

[platform.answers]
5 = 0
7 = 2

[services]
switch_url = "http://127.0.0.1:8080/switch.json"
)");
    HostSettings settings;
    ASSERT_TRUE(LoadAndParse(settings, {}));
    EXPECT_EQ(settings.channel, 3);
    EXPECT_EQ(settings.serverType, "dev_server");
    EXPECT_EQ(settings.company, "某公司");
    EXPECT_EQ(settings.contact, "42");
    EXPECT_DOUBLE_EQ(settings.answerLatency, 0.5);
    EXPECT_DOUBLE_EQ(settings.videoSeconds, 1.5);
    EXPECT_EQ(settings.AnswerCode(5), 0);
    EXPECT_EQ(settings.AnswerCode(7), 2);
    // Listing events 5 and 7 leaves the unlisted event 1 at its default code.
    EXPECT_EQ(settings.AnswerCode(1), 1);
    EXPECT_EQ(settings.switchUrl, "http://127.0.0.1:8080/switch.json");
    EXPECT_THAT(settings.warnings, IsEmpty());
}

// Channel is set in all three places (3, 5, 1) and ends as 1; the other settings are each left out
// of at least one source, to show that a source overrides only what it names.
TEST_F(HostSettingsTest, TheEnvironmentOverridesTheFileAndFlagsOverrideBoth) {
    WriteSettings(
        "[platform]\nchannel = 3\nserver_type = \"dev_server\"\n[services]\nswitch_url = "
        "\"http://file/\"\n");
    env["KAV_CHANNEL"] = "5";
    env["KAV_SWITCH_URL"] = "http://env/";
    // The list is separated by commas, and the space after a comma is allowed.
    env["KAV_PLATFORM_ANSWERS"] = "1=0, 2=3";
    env["KAV_ANSWER_LATENCY"] = "0";
    HostSettings settings;
    ASSERT_TRUE(LoadAndParse(settings, {"--channel", "1", "--platform-answer", "2=9"}));
    EXPECT_EQ(settings.channel, 1) << "flag over environment over file";
    EXPECT_EQ(settings.serverType, "dev_server") << "from the file";
    EXPECT_EQ(settings.switchUrl, "http://env/") << "environment over file";
    // Answers merge event by event: the flag 2=9 replaces the environment's 2=3, but the
    // environment's 1=0 survives.
    EXPECT_EQ(settings.AnswerCode(1), 0);
    EXPECT_EQ(settings.AnswerCode(2), 9);
    EXPECT_DOUBLE_EQ(settings.answerLatency, 0.0);
    EXPECT_THAT(settings.warnings, IsEmpty());
}

// The answer flag may be repeated, one event each time, and a code may be negative. Channel 6 is
// the highest accepted, since 7 is refused below.
TEST_F(HostSettingsTest, TheFlagsSetChannelServerTypeAnswersAndSwitchAddress) {
    HostSettings settings;
    ASSERT_TRUE(LoadAndParse(
        settings, {"--channel", "6", "--server-type", "dev_server", "--platform-answer", "5=0",
                   "--platform-answer", "7=-1", "--switch-url", "https://switch.example/doc"}));
    EXPECT_EQ(settings.channel, 6);
    EXPECT_EQ(settings.serverType, "dev_server");
    EXPECT_EQ(settings.AnswerCode(5), 0);
    EXPECT_EQ(settings.AnswerCode(7), -1);
    EXPECT_EQ(settings.switchUrl, "https://switch.example/doc");
}

// One bad flag per row: a channel out of range or not a number, an unknown server type, an answer
// without a code, events 0 and 100 just outside 1 to 99, a code that is not a number, and an
// address that is not a web one.
TEST_F(HostSettingsTest, BadFlagsAreRefusedByTheCommandLine) {
    const std::vector<std::vector<std::string>> table = {
        {"--channel", "7"},
        {"--channel", "two"},
        {"--server-type", "staging"},
        {"--platform-answer", "5"},
        {"--platform-answer", "0=1"},
        {"--platform-answer", "100=1"},
        {"--platform-answer", "5=yes"},
        {"--switch-url", "file:///etc/passwd"},
    };
    for (const auto& args : table) {
        SCOPED_TRACE(::testing::PrintToString(args));
        HostSettings settings;
        EXPECT_FALSE(LoadAndParse(settings, args));
    }
}

TEST_F(HostSettingsTest, TheWindowSizeAndFullScreenComeFromFileEnvironmentAndFlags) {
    struct Case {
        const char* name;
        std::string file;
        std::map<std::string, std::string> environment;
        std::vector<std::string> flags;
        int width;
        int height;
        bool fullscreen;
        // How many warnings the case must leave; the last case has two bad values in the file and
        // two in the environment, so 4.
        std::size_t warnings;
    };
    // The environment case also shows that a capital X separates the sizes and that "0" turns full
    // screen off again after the file turned it on.
    const std::vector<Case> cases = {
        {"the defaults", "", {}, {}, 1280, 720, false, 0},
        {"the file",
         "[window]\nsize = \"1600x900\"\nfullscreen = true\n",
         {},
         {},
         1600,
         900,
         true,
         0},
        {"the environment over the file",
         "[window]\nsize = \"1600x900\"\nfullscreen = true\n",
         {{"KAV_WINDOW", "1024X768"}, {"KAV_FULLSCREEN", "0"}},
         {},
         1024,
         768,
         false,
         0},
        {"the flags over both",
         "[window]\nsize = \"1600x900\"\n",
         {{"KAV_WINDOW", "1024x768"}},
         {"--window", "800x600", "--fullscreen"},
         800,
         600,
         true,
         0},
        {"unusable values leave the defaults",
         "[window]\nsize = \"huge\"\nfullscreen = \"yes\"\n",
         {{"KAV_WINDOW", "20x20"}, {"KAV_FULLSCREEN", "maybe"}},
         {},
         1280,
         720,
         false,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.file);
        // Starting afresh drops the previous case's variables, which would otherwise leak into
        // this one.
        env = {{"XDG_CONFIG_HOME", dir}};
        env.insert(c.environment.begin(), c.environment.end());
        HostSettings settings;
        ASSERT_TRUE(LoadAndParse(settings, c.flags)) << parseError;
        EXPECT_EQ(settings.windowWidth, c.width);
        EXPECT_EQ(settings.windowHeight, c.height);
        EXPECT_EQ(settings.fullscreen, c.fullscreen);
        EXPECT_EQ(settings.warnings.size(), c.warnings)
            << ::testing::PrintToString(settings.warnings);
    }
}

TEST_F(HostSettingsTest, TheAudioLatencyComesFromFileEnvironmentAndFlags) {
    struct Case {
        const char* name;
        std::string file;
        std::map<std::string, std::string> environment;
        std::vector<std::string> flags;
        // Empty means that nobody asked for a latency, which is different from an explicit 0, as
        // the flag case shows.
        std::optional<double> latency;
        std::size_t warnings;
    };
    // 220.5 shows that fractions are kept. In the last case both the word in the file and the 5000
    // in the environment are refused, giving 2 warnings.
    const std::vector<Case> cases = {
        {"none: the sound card's own", "", {}, {}, std::nullopt, 0},
        {"the file", "[audio]\nlatency_ms = 150\n", {}, {}, 150.0, 0},
        {"the environment over the file",
         "[audio]\nlatency_ms = 150\n",
         {{"KAV_AUDIO_LATENCY_MS", "220.5"}},
         {},
         220.5,
         0},
        {"the flag over both",
         "[audio]\nlatency_ms = 150\n",
         {{"KAV_AUDIO_LATENCY_MS", "220"}},
         {"--audio-latency-ms", "0"},
         0.0,
         0},
        {"unusable values are left out",
         "[audio]\nlatency_ms = \"slow\"\n",
         {{"KAV_AUDIO_LATENCY_MS", "5000"}},
         {},
         std::nullopt,
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.file);
        env = {{"XDG_CONFIG_HOME", dir}};
        env.insert(c.environment.begin(), c.environment.end());
        HostSettings settings;
        ASSERT_TRUE(LoadAndParse(settings, c.flags)) << parseError;
        EXPECT_EQ(settings.audioLatencyMs, c.latency);
        EXPECT_EQ(settings.warnings.size(), c.warnings)
            << ::testing::PrintToString(settings.warnings);
    }
    // The last case's file and environment are still in place, but they only cause warnings, so
    // the refusal comes from the negative flag.
    HostSettings settings;
    EXPECT_FALSE(LoadAndParse(settings, {"--audio-latency-ms", "-3"}));
}

// The table sits on the edges: 160x90 and 16384x16384 are accepted, while one less or one more on
// a side is not. The long number does not fit even 64 bits and must give no value instead of
// wrapping round.
TEST_F(HostSettingsTest, AWindowSizeIsWidthByHeightWithinWhatAWindowCanBe) {
    const std::vector<std::pair<std::string, std::optional<std::pair<int, int>>>> table = {
        {"1280x720", std::pair{1280, 720}},
        {"160x90", std::pair{160, 90}},
        {"16384x16384", std::pair{16384, 16384}},
        {"159x90", std::nullopt},
        {"160x89", std::nullopt},
        {"16385x100", std::nullopt},
        {"1280", std::nullopt},
        {"x720", std::nullopt},
        {"-1280x720", std::nullopt},
        {"1280x720x3", std::nullopt},
        {"99999999999999999999x720", std::nullopt},
    };
    for (const auto& [text, expected] : table) {
        SCOPED_TRACE(text);
        EXPECT_EQ(HostSettings::ParseWindowSize(text), expected);
    }
}

TEST_F(HostSettingsTest, UnusableValuesAreLeftOutWithAWarningAndTheValueBeforeStays) {
    WriteSettings(R"(
[platform]
channel = 9
server_type = 3
company = 12
answer_latency = -1
video_seconds = "long"
[platform.answers]
5 = "no"
200 = 1
[services]
switch_url = "ftp://x"
)");
    env["KAV_CHANNEL"] = "three";
    env["KAV_SERVER_TYPE"] = "staging";
    env["KAV_VIDEO_SECONDS"] = "1e9";
    env["KAV_PLATFORM_ANSWERS"] = "5=0,bad";
    HostSettings settings;
    ASSERT_TRUE(LoadAndParse(settings, {}));
    // Compared with a fresh object, so this test keeps holding if a default changes.
    const HostSettings defaults;
    EXPECT_EQ(settings.channel, defaults.channel);
    EXPECT_EQ(settings.serverType, defaults.serverType);
    EXPECT_EQ(settings.company, defaults.company);
    EXPECT_DOUBLE_EQ(settings.answerLatency, defaults.answerLatency);
    EXPECT_DOUBLE_EQ(settings.videoSeconds, defaults.videoSeconds);
    EXPECT_EQ(settings.switchUrl, "");
    EXPECT_EQ(settings.AnswerCode(5), 0) << "the good item of the list is taken";
    // Eight from the file (five platform values, two answers, the address) and four from the
    // environment (channel, server type, video seconds, the item "bad").
    EXPECT_EQ(settings.warnings.size(), 12u) << ::testing::PrintToString(settings.warnings);
    for (const std::string& w : settings.warnings)
        EXPECT_THAT(w, HasSubstr("left out"));
}

// A syntax error costs the whole file, so there is one warning for it and not one per key.
TEST_F(HostSettingsTest, AFileThatIsNotTomlIsLeftOutWithAWarning) {
    WriteSettings("[platform\nchannel = = 3\n");
    HostSettings settings;
    ASSERT_TRUE(LoadAndParse(settings, {}));
    EXPECT_EQ(settings.channel, 2);
    ASSERT_EQ(settings.warnings.size(), 1u);
    EXPECT_THAT(settings.warnings[0], HasSubstr("not read as TOML"));
}

// Spaces around either number are ignored. The event must be 1 to 99 and the code must fit an int:
// 2147483647 is taken, 2147483648 is not.
TEST_F(HostSettingsTest, AnAnswerIsEventEqualsCode) {
    using Answer = std::optional<std::pair<int, int>>;
    EXPECT_EQ(HostSettings::ParseAnswer("5=0"), Answer(std::pair{5, 0}));
    EXPECT_EQ(HostSettings::ParseAnswer(" 7 = -3 "), Answer(std::pair{7, -3}));
    EXPECT_EQ(HostSettings::ParseAnswer("99=2147483647"), Answer(std::pair{99, 2147483647}));
    for (const char* bad :
         {"", "5", "=1", "5=", "a=1", "5=b", "0=1", "100=1", "-5=1", "5=2147483648", "5=1=2"})
        EXPECT_EQ(HostSettings::ParseAnswer(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace KAV::Host
