/*
 * Checks how the host settings gather three service addresses from a settings file, environment
 * variables and command-line flags, and what happens to values that are refused. Each test writes
 * a file or fills a map standing for the environment, then calls Load, which reads those first and
 * parses the flags over them. The file must be written and the map filled before Load, as it reads
 * both during the call.
 */
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "host/HostSettings.h"

namespace KAV::Host {
namespace {

// The addresses of the IP-location service, the remote switch service and
// the reporting server: file, then environment, then flags.
class ServiceAddressSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the folder's real name over the X's, so it needs a string it may change,
        // not a constant.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kav-services-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        // Points the settings at the temporary folder, so the file of whoever runs the tests is
        // not read. WriteSettings builds its path from the same folder.
        env["XDG_CONFIG_HOME"] = dir;
    }
    void TearDown() override {
        // With an error code passed in, a failed removal is not thrown out of the teardown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void WriteSettings(const std::string& text) {
        const auto path = std::filesystem::path(dir) / "kav-game" / "settings.toml";
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before Load reads it.
        std::ofstream(path) << text;
    }
    // False when the command line is refused.
    bool Load(HostSettings& settings, std::vector<std::string> args = {}) {
        // The lookup goes to the map and gives null for a name that is not there, as getenv does,
        // so the real environment is not consulted.
        settings.Load([this](const char* name) -> const char* {
            const auto it = env.find(name);
            return it == env.end() ? nullptr : it->second.c_str();
        });
        CLI::App app;
        settings.AddOptions(app);
        // The first argument is the program's name, which the parser does not treat as a flag.
        std::vector<const char*> argv{"kav-game"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        try {
            app.parse(static_cast<int>(argv.size()), const_cast<char**>(argv.data()));
        } catch (const CLI::ParseError&) {
            return false;
        }
        return true;
    }

    std::string dir;
    std::map<std::string, std::string> env;
};

TEST_F(ServiceAddressSettingsTest, TheAddressesAreEmptyByDefault) {
    HostSettings settings;
    ASSERT_TRUE(Load(settings));
    EXPECT_EQ(settings.ipLocationUrl, "");
    EXPECT_EQ(settings.switchServiceUrl, "");
    EXPECT_EQ(settings.reportUrl, "");
    EXPECT_TRUE(settings.warnings.empty());
}

TEST_F(ServiceAddressSettingsTest, FlagsWinOverTheEnvironmentWhichWinsOverTheFile) {
    WriteSettings(
        "[services]\n"
        "ip_location_url = \"http://file/ip\"\n"
        "switch_service_url = \"http://file/switch\"\n"
        "report_url = \"http://file/report\"\n");
    // Each address stops at a different level: the first is only in the file, the second also in
    // the environment, the third in all three.
    env["KAV_SWITCH_SERVICE_URL"] = "http://env/switch";
    env["KAV_REPORT_URL"] = "https://env/report";
    HostSettings settings;
    ASSERT_TRUE(Load(settings, {"--report-url", "http://127.0.0.1:9000"}));
    EXPECT_EQ(settings.ipLocationUrl, "http://file/ip");
    EXPECT_EQ(settings.switchServiceUrl, "http://env/switch");
    EXPECT_EQ(settings.reportUrl, "http://127.0.0.1:9000");
}

TEST_F(ServiceAddressSettingsTest, AValueThatIsNoAddressIsLeftOutWithAWarning) {
    WriteSettings("[services]\nip_location_url = 12\nreport_url = \"ftp://x\"\n");
    env["KAV_IP_LOCATION_URL"] = "file:///etc/passwd";
    HostSettings settings;
    ASSERT_TRUE(Load(settings));
    EXPECT_EQ(settings.ipLocationUrl, "");
    EXPECT_EQ(settings.reportUrl, "");
    // The number and the ftp address in the file give two warnings, the file address in the
    // environment the third.
    EXPECT_EQ(settings.warnings.size(), 3u);
    // The same file and environment only warned above, so it is the flag, an address without a
    // scheme, that makes this load fail.
    HostSettings flagged;
    EXPECT_FALSE(Load(flagged, {"--switch-service-url", "localhost:80"}));
}

}  // namespace
}  // namespace KAV::Host
