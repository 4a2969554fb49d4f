// Resources by path: found under the roots in order, kept once loaded, and
// "none" with a log line when missing, broken or outside the folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/CaptureLogSink.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

namespace {

namespace fs = std::filesystem;
using engine::Asset;
using engine::Resources;

// Serves as the type key that ties a loader to Load. The text is the file's first line without its
// newline, because the loader reads it with getline.
class TextAsset : public Asset {
public:
    std::string text;
};

// Roots, loaders and loaded resources belong to Resources as a whole and not to an instance, so
// they would leak from one test into the next. SetUp swaps in two temporary roots and a counting
// loader; TearDown undoes both.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before SetRoot replaces the list, or TearDown would have nothing to
        // restore.
        savedRoots = Resources::Roots();
        // The process id keeps test programs running side by side out of each other's folder; the
        // removal clears what an aborted run with the same id left.
        base = fs::temp_directory_path() / ("kav-resources-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "authored" / "UI");
        fs::create_directories(base / "generated" / "Audio");
        Resources::SetRoot((base / "authored").string());
        Resources::AddRoot((base / "generated").string());
        Resources::RegisterLoader<TextAsset>({".txt"},
                                             [this](const std::string& file, std::string_view) {
                                                 // Counted before the file is opened, so a refused
                                                 // read counts as much as a good one.
                                                 ++loads;
                                                 std::ifstream in(file);
                                                 std::string text;
                                                 std::getline(in, text);
                                                 // A null asset is how a loader refuses. This one
                                                 // logs nothing itself, so the "could not be read"
                                                 // line comes from Resources.
                                                 if (text == "broken")
                                                     return std::shared_ptr<Asset>();
                                                 auto asset = std::make_shared<TextAsset>();
                                                 asset->text = text;
                                                 return std::shared_ptr<Asset>(asset);
                                             });
        // The sink is a member handed over by address, so it has to be removed before the fixture
        // is destroyed.
        engine::Log::AddSink(&log);
    }

    void TearDown() override {
        engine::Log::RemoveSink(&log);
        // The registered lambda captures this fixture, so the loaders go as well as the resources;
        // a later Load would otherwise call into a dead object.
        Resources::Clear(/*loaders=*/true);
        // Relies on at least one saved root. SetRoot starts the list afresh and the loop appends
        // the rest, which keeps the search order.
        Resources::SetRoot(savedRoots.front());
        for (std::size_t i = 1; i < savedRoots.size(); ++i)
            Resources::AddRoot(savedRoots[i]);
        fs::remove_all(base);
    }

    void Write(const fs::path& relative, const std::string& text) {
        std::ofstream(base / relative) << text << "\n";
    }

    std::vector<std::string> savedRoots;
    fs::path base;
    // Runs of the SetUp loader. A Load answered from memory leaves it unchanged.
    int loads = 0;
    engine::CaptureLogSink log;
};

TEST_F(ResourcesTest, AResourceIsReadOnceFromTheFirstRootThatHasItAndKept) {
    Write("authored/UI/Title.txt", "authored");
    Write("generated/UI/Title.txt", "generated");
    Write("generated/Audio/Get.txt", "only generated");

    auto title = Resources::Load<TextAsset>("UI/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text, "authored");
    EXPECT_EQ(title->ResourcePath(), "UI/Title");
    // Comparing shared pointers compares addresses, so this asks for the very same object and not
    // merely equal text.
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Title"), title);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(Resources::Load<TextAsset>("Audio/Get")->text, "only generated");
}

TEST_F(ResourcesTest, MissingBrokenAndEscapingResourcesAreNoneWithALogLine) {
    Write("authored/UI/Broken.txt", "broken");
    fs::create_directories(base / "outside");
    // The file exists beside the roots, so authored/../outside/Secret.txt would open. The null
    // result below therefore comes from refusing the path, not from a missing file.
    Write("outside/Secret.txt", "secret");

    EXPECT_EQ(Resources::Load<TextAsset>("UI/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("\"UI/Missing\" not found"));
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("could not be read"));
    for (const char* escaping :
         {"../outside/Secret", "/etc/passwd", "UI/../../outside/Secret", "UI//Title", ""}) {
        SCOPED_TRACE(escaping);
        // Without this, the line logged for one path would satisfy the check for the next.
        log.Clear();
        EXPECT_EQ(Resources::Load<TextAsset>(escaping), nullptr);
        EXPECT_TRUE(log.Contains("not a resource path"));
    }
    EXPECT_EQ(Resources::Load<Asset>("UI/Title"), nullptr);  // a type nobody registered
    EXPECT_TRUE(log.Contains("no loader"));
}

TEST_F(ResourcesTest, ARefusedResourceIsReadAndReportedOnceUntilRefusalsAreForgotten) {
    Write("authored/UI/Broken.txt", "broken");
    // The first pass runs the loader and logs; the other 113 are answered from the remembered
    // refusal.
    for (int i = 0; i < 114; ++i)
        EXPECT_EQ(Resources::Load<TextAsset>("UI/Broken"), nullptr);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(log.Lines().size(), 1u);

    // The next scene load gives it another chance: the file may be mended.
    Write("authored/UI/Broken.txt", "mended");
    // Needed even though the file has changed: a remembered refusal is answered without looking at
    // the file again.
    Resources::ForgetRefusals();
    const auto mended = Resources::Load<TextAsset>("UI/Broken");
    ASSERT_NE(mended, nullptr);
    EXPECT_EQ(mended->text, "mended");
    EXPECT_EQ(loads, 2);
}

TEST_F(ResourcesTest, ALoaderThatSaysWhyItRefusedIsNotEchoed) {
    Write("authored/UI/Loud.txt", "loud");
    // Takes the place of the SetUp loader for the same type and extension, which would have
    // accepted this text.
    Resources::RegisterLoader<TextAsset>({".txt"}, [](const std::string& file, std::string_view) {
        engine::Log::Error(file + ": line 1: not a text asset");
        return std::shared_ptr<Asset>();
    });
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Loud"), nullptr);
    // Exactly one line: Resources adds its own message when a loader refuses silently, as for
    // "broken", but not when the loader has already logged.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find("not a text asset"), std::string::npos);
}

TEST_F(ResourcesTest, UnloadingDropsOnlyResourcesNothingElseHolds) {
    Write("authored/UI/Held.txt", "held");
    Write("authored/UI/Dropped.txt", "dropped");
    auto held = Resources::Load<TextAsset>("UI/Held");
    // The result is thrown away, so no one outside Resources holds this asset when UnloadUnused
    // runs.
    Resources::Load<TextAsset>("UI/Dropped");
    auto added = std::make_shared<TextAsset>();
    // Added without a file or a loader run, which is why loads stays at 2. It survives unloading
    // because the local pointer still holds it.
    Resources::Add("Generated/Thing", added);
    EXPECT_EQ(added->ResourcePath(), "Generated/Thing");
    EXPECT_EQ(loads, 2);

    Resources::UnloadUnused();
    EXPECT_EQ(Resources::Load<TextAsset>("UI/Held"), held);
    EXPECT_EQ(Resources::Load<TextAsset>("Generated/Thing"), added);
    EXPECT_EQ(loads, 2);
    Resources::Load<TextAsset>("UI/Dropped");
    EXPECT_EQ(loads, 3);  // read again from its file
}

}  // namespace
