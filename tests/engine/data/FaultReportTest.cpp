/*
 * Feeds broken scenes, templates, data assets and manifests to their loaders and checks that each
 * is refused, with an error line naming the file, the place and the reason. BrokenFiles lists the
 * cases, built with small helpers that wrap a fault in otherwise sound JSON; Load writes a row to
 * disk and reads it by its kind, and Reported searches the log for the expected line. The log and
 * the resources are shared between rows, so both are cleared before each one. Two further tests
 * check that one reading finds several faults and that a refused template also refuses the scene
 * placing it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFilesFixture.h"
#include "DataTestTypes.h"
#include "engine/core/Engine.h"
#include "engine/data/ObjectTreeReader.h"
#include "engine/data/SceneManifestFile.h"
#include "engine/data/Template.h"

namespace engine::datatest {
namespace {

// Selects the branch of FaultReportTest::Load: where the text is written and which loader reads
// it.
enum class FileKind { Scene, Template, DataAsset, Manifest };

// One case of the table. Reported looks for a single matching error line and does not count the
// others, so a row states the fault it is about and not the whole log.
struct BrokenFile {
    const char* what;
    FileKind kind;
    std::string text;
    // List positions count from 0, so "/objects/1/name" is the name of the second root object. It
    // must match in full, not just as a beginning.
    std::string pointer;  // "" for the document as a whole
    // Matched as plain text after the pointer, so a distinctive fragment is enough and the rest of
    // the message can change freely.
    std::string reason;   // a part of the fault's reason
};

// A scene whose first object is sound, so that "creates nothing" means
// something, and whose second object carries the fault.
std::string Scene(const std::string& brokenObject) {
    // "Good" takes index 0, which is why the faults in scene rows sit under "/objects/1" or later.
    // The argument is pasted in as it is and may hold several objects separated by commas.
    return R"({"objects": [{"name": "Good", "components": [{"type": "Sampler", "fields": {"count": 1}}]}, )" +
           brokenObject + "]}";
}
// The second object, "Broken", with a Sampler holding `fields` and two
// children with receivers for paths to lead to.
std::string SamplerWith(const std::string& fields) {
    // "Left" has a Receiver and "Plain" has no component at all, so a path can lead to a fitting
    // component, to an object lacking one, or nowhere. The text in `fields` goes between the
    // braces, without braces of its own.
    return Scene(R"({"name": "Broken", "components": [{"type": "Sampler", "fields": {)" + fields +
                 R"(}}], "children": [{"name": "Left", "components": [{"type": "Receiver"}]},
                                     {"name": "Plain"}]})");
}
// Wraps one bound call as the only entry of onFire, so its faults are found under kFields +
// "/onFire/0".
std::string Call(const std::string& call) {
    return SamplerWith(R"("onFire": [)" + call + "]");
}
// Where the fields given to SamplerWith end up: second root object, first component. It must
// change together with Scene and SamplerWith if their layout does.
const std::string kFields = "/objects/1/components/0/fields";

// Objects nested `depth` levels below the scene's second root.
std::string Nested(int depth) {
    std::string open, close;
    // The loop runs depth + 1 times because the root itself is level 0. Nested(1) gives one "N"
    // holding another, and the inner one's "children" list is empty.
    for (int i = 0; i <= depth; ++i) {
        open += R"({"name": "N", "children": [)";
        // Each opened object and list is closed by the same number of "]}", so the text stays
        // valid JSON and depth is its only fault.
        close += "]}";
    }
    return Scene(open + close);
}
std::string NestedPointer(int depth) {
    // Must agree with Nested: the deepest object of Nested(2) is at
    // "/objects/1/children/0/children/0", one "/children/0" for each level below the root.
    std::string pointer = "/objects/1";
    for (int i = 0; i < depth; ++i)
        pointer += "/children/0";
    return pointer;
}

// Puts the entries into the "scenes" list. An empty string gives a list that is present but empty,
// which is a different fault from having no list.
std::string Manifest(const std::string& scenes) {
    return R"({"scenes": [)" + scenes + "]}";
}

// The table of faults. The pointers follow a pattern: an unknown key is reported at that key,
// while a missing one is reported at the object that lacks it, as there is nothing else to point
// to. So a call without its argument is reported at "/onFire/0", but one with a wrong argument at
// "/onFire/0/argument". A value used twice in the manifest is reported at the second entry.
std::vector<BrokenFile> BrokenFiles() {
    // Indices depend on what comes before the fault. In the row with two objects named "Twin",
    // "Good" is 0 and the twins are 1 and 2, so the Sampler with the ambiguous path is at
    // "/objects/3". The rows where a template or data asset refers to itself use the name "Broken"
    // because Load saves them as Broken.json; renaming that file would turn their loops into
    // missing resources.
    return {
        // What any data file can get wrong.
        {"not JSON", FileKind::Scene, R"({"objects": [)", "", "not JSON"},
        {"no objects list", FileKind::Scene, R"({"things": []})", "", "\"objects\" list"},
        {"objects not a list", FileKind::Scene, R"({"objects": {}})", "/objects",
         "expected a list of objects"},
        {"unknown object key", FileKind::Scene, Scene(R"({"name": "B", "colour": 1})"),
         "/objects/1/colour", "unknown key \"colour\""},
        {"object without a name", FileKind::Scene, Scene(R"({"tag": "x"})"), "/objects/1",
         "needs a \"name\""},
        {"name with a slash", FileKind::Scene, Scene(R"({"name": "a/b"})"), "/objects/1/name",
         "without \"/\""},
        {"objects nested too deep", FileKind::Scene, Nested(ObjectTreeReader::kMaxDepth + 1),
         NestedPointer(ObjectTreeReader::kMaxDepth + 1), "objects nest deeper than"},
        {"wrong transform value", FileKind::Scene,
         Scene(R"({"name": "B", "transform": {"position": "up"}})"),
         "/objects/1/transform/position", "a list of 3 numbers"},
        {"unknown component type", FileKind::Scene,
         Scene(R"({"name": "B", "components": [{"type": "Nope"}]})"),
         "/objects/1/components/0/type", "unknown component type \"Nope\""},
        {"a type that only lends fields", FileKind::Scene,
         Scene(R"({"name": "B", "components": [{"type": "Lender"}]})"),
         "/objects/1/components/0/type", "cannot be placed"},
        {"enabled not a bool", FileKind::Scene,
         Scene(R"({"name": "B", "components": [{"type": "Receiver", "enabled": "yes"}]})"),
         "/objects/1/components/0/enabled", "expected true or false"},
        {"unknown field", FileKind::Scene, SamplerWith(R"("nope": 1)"), kFields + "/nope",
         "unknown field \"nope\" of Sampler"},
        // Wrong value types.
        {"text for an integer", FileKind::Scene, SamplerWith(R"("count": "three")"),
         kFields + "/count", "expected an integer, found \"three\""},
        {"fraction for an integer", FileKind::Scene, SamplerWith(R"("count": 1.5)"),
         kFields + "/count", "expected an integer, found 1.5"},
        {"integer out of range", FileKind::Scene, SamplerWith(R"("count": 10000000000)"),
         kFields + "/count", "out of range"},
        {"bool for a number", FileKind::Scene, SamplerWith(R"("speed": true)"), kFields + "/speed",
         "expected a number"},
        {"number for a text", FileKind::Scene, SamplerWith(R"("label": 3)"), kFields + "/label",
         "expected a text"},
        {"short vector", FileKind::Scene, SamplerWith(R"("offset": [1, 2])"), kFields + "/offset",
         "a list of 3 numbers"},
        {"colour on 0..255", FileKind::Scene, SamplerWith(R"("tint": [255, 0, 0])"),
         kFields + "/tint/0", "go from 0 to 1"},
        {"bad hex colour", FileKind::Scene, SamplerWith(R"("hexTint": "#GG0000")"),
         kFields + "/hexTint", "\"#RRGGBB\""},
        {"list element of the wrong type", FileKind::Scene, SamplerWith(R"("weights": [1, "a"])"),
         kFields + "/weights/1", "expected a number"},
        {"bool list element", FileKind::Scene, SamplerWith(R"("switches": [true, 0])"),
         kFields + "/switches/1", "expected true or false"},
        {"unknown enum name", FileKind::Scene, SamplerWith(R"("mood": "开心")"), kFields + "/mood",
         "unknown name \"开心\" for Mood"},
        {"enum by number", FileKind::Scene, SamplerWith(R"("moods": [1])"), kFields + "/moods/0",
         "expected a name of Mood"},
        {"unknown record field", FileKind::Scene, SamplerWith(R"("reward": {"itme": "x"})"),
         kFields + "/reward/itme", "unknown field \"itme\" of Reward"},
        {"record in a list with a wrong value", FileKind::Scene,
         SamplerWith(R"("rewards": [{}, {"count": "many"}])"), kFields + "/rewards/1/count",
         "expected an integer"},
        // References.
        {"dangling path", FileKind::Scene, SamplerWith(R"("target": "Nowhere")"),
         kFields + "/target", "the file's root has no child named \"Nowhere\""},
        {"dangling deep path", FileKind::Scene, SamplerWith(R"("target": "Broken/Left/Nope")"),
         kFields + "/target", "\"Broken/Left\" has no child named \"Nope\""},
        {"path through a duplicate name", FileKind::Scene,
         Scene(R"({"name": "Twin"}, {"name": "Twin", "children": [{"name": "C"}]},
                  {"name": "X", "components": [{"type": "Sampler", "fields": {"target": "Twin/C"}}]})"),
         "/objects/3/components/0/fields/target",
         "ambiguous: the file's root has 2 children named \"Twin\""},
        {"dangling path in a list", FileKind::Scene,
         SamplerWith(R"("targets": ["Broken", "Gone"])"), kFields + "/targets/1",
         "no child named \"Gone\""},
        {"component that is not there", FileKind::Scene,
         SamplerWith(R"("receiver": "Broken/Plain")"), kFields + "/receiver",
         "has no component that is a Receiver"},
        {"component reference to an unknown type", FileKind::Scene,
         SamplerWith(R"("receiver": {"path": "Broken/Left", "component": "Nope"})"),
         kFields + "/receiver/component", "unknown component type \"Nope\""},
        {"component reference to the wrong type", FileKind::Scene,
         SamplerWith(R"("receiver": {"path": "Broken", "component": "Sampler"})"),
         kFields + "/receiver", "has no Sampler component that is a Receiver"},
        {"missing asset", FileKind::Scene, SamplerWith(R"("settings": "没有这个")"),
         kFields + "/settings", "no resource \"没有这个\""},
        {"asset path leaving the folder", FileKind::Scene,
         SamplerWith(R"("settings": "../secret")"), kFields + "/settings", "not a resource path"},
        {"missing template", FileKind::Scene, Scene(R"({"template": "UI/Nope"})"),
         "/objects/1/template", "no template \"UI/Nope\""},
        // Editor-bound events.
        {"unknown operation", FileKind::Scene,
         Call(R"({"target": "Broken/Left", "component": "Receiver", "operation": "Dance"})"),
         kFields + "/onFire/0/operation", "unknown operation \"Dance\" of Receiver"},
        {"unknown object operation", FileKind::Scene,
         Call(R"({"target": "Broken/Left", "operation": "Dance"})"),
         kFields + "/onFire/0/operation", "unknown operation \"Dance\" of an object"},
        {"call target missing", FileKind::Scene,
         Call(R"({"target": "Broken/Gone", "component": "Receiver", "operation": "Ping"})"),
         kFields + "/onFire/0/target", "no child named \"Gone\""},
        {"call on a component the target lacks", FileKind::Scene,
         Call(R"({"target": "Broken/Plain", "component": "Receiver", "operation": "Ping"})"),
         kFields + "/onFire/0/component", "\"Broken/Plain\" has no Receiver component"},
        {"argument of the wrong type", FileKind::Scene,
         Call(
             R"({"target": "Broken/Left", "component": "Receiver", "operation": "Count", "argument": "x"})"),
         kFields + "/onFire/0/argument", "\"Count\" takes an integer, found \"x\""},
        {"missing argument", FileKind::Scene,
         Call(R"({"target": "Broken/Left", "component": "Receiver", "operation": "Say"})"),
         kFields + "/onFire/0", "\"Say\" takes a text: give it as \"argument\""},
        {"argument to an operation that takes none", FileKind::Scene,
         Call(
             R"({"target": "Broken/Left", "component": "Receiver", "operation": "Ping", "argument": 1})"),
         kFields + "/onFire/0/argument", "\"Ping\" takes no argument"},
        {"object argument that dangles", FileKind::Scene,
         Call(
             R"({"target": "Broken/Left", "component": "Receiver", "operation": "Point", "argument": "Nope"})"),
         kFields + "/onFire/0/argument", "no child named \"Nope\""},
        {"object operation with the wrong argument", FileKind::Scene,
         Call(R"({"target": "Broken/Left", "operation": "SetActive", "argument": 1})"),
         kFields + "/onFire/0/argument", "\"SetActive\" takes true or false"},
        {"unknown call key", FileKind::Scene,
         Call(
             R"({"target": "Broken/Left", "component": "Receiver", "operation": "Ping", "when": 1})"),
         kFields + "/onFire/0/when", "unknown key \"when\""},
        // Templates.
        {"template without a root", FileKind::Template, R"({"objects": []})", "",
         "\"root\" object"},
        {"template with a wrong field", FileKind::Template,
         R"({"root": {"name": "T", "components": [{"type": "Sampler", "fields": {"count": "x"}}]}})",
         "/root/components/0/fields/count", "expected an integer"},
        {"template with a dangling path", FileKind::Template,
         R"({"root": {"name": "T", "components": [{"type": "Sampler", "fields": {"target": "Other/X"}}]}})",
         "/root/components/0/fields/target", "no child named \"Other\""},
        {"template that places itself", FileKind::Template, R"({"root": {"template": "Broken"}})",
         "", "places an instance of itself (Broken -> Broken)"},
        // Data assets.
        {"data asset of another type", FileKind::DataAsset, R"({"type": "Other", "fields": {}})",
         "/type", "it is asked for as a \"TestSettings\""},
        {"data asset with an unknown field", FileKind::DataAsset,
         R"({"type": "TestSettings", "fields": {"versio": 1}})", "/fields/versio",
         "unknown field \"versio\" of TestSettings"},
        {"data asset referring to an object", FileKind::DataAsset,
         R"({"type": "TestSettings", "fields": {"owner": "Canvas"}})", "/fields/owner",
         "cannot refer to scene objects"},
        {"data asset referring to itself", FileKind::DataAsset,
         R"({"type": "TestSettings", "fields": {"fallback": "Broken"}})", "",
         "refers back to itself"},
        {"data asset not JSON", FileKind::DataAsset, "{type: TestSettings}", "", "not JSON"},
        // The scene manifest.
        {"manifest not JSON", FileKind::Manifest, "[1, 2", "", "not JSON"},
        {"manifest without scenes", FileKind::Manifest, R"({"levels": []})", "", "\"scenes\" list"},
        {"manifest with no scene", FileKind::Manifest, Manifest(""), "/scenes", "lists no scene"},
        {"negative build index", FileKind::Manifest,
         Manifest(R"({"buildIndex": -1, "name": "A", "file": "Scenes/Ok.json"})"),
         "/scenes/0/buildIndex", "0 or more"},
        {"build index twice", FileKind::Manifest,
         Manifest(R"({"buildIndex": 0, "name": "A", "file": "Scenes/Ok.json"},
                     {"buildIndex": 0, "name": "B", "file": "Scenes/Ok.json"})"),
         "/scenes/1/buildIndex", "listed twice"},
        {"scene name twice", FileKind::Manifest,
         Manifest(R"({"buildIndex": 0, "name": "A", "file": "Scenes/Ok.json"},
                     {"buildIndex": 1, "name": "A", "file": "Scenes/Ok.json"})"),
         "/scenes/1/name", "listed twice"},
        {"scene file outside the assets", FileKind::Manifest,
         Manifest(R"({"buildIndex": 0, "name": "A", "file": "../Ok.json"})"), "/scenes/0/file",
         "not a file inside the assets folder"},
        {"scene file missing", FileKind::Manifest,
         Manifest(R"({"buildIndex": 0, "name": "A", "file": "Scenes/Gone.json"})"),
         "/scenes/0/file", "no scene file"},
        {"scene entry without a file", FileKind::Manifest,
         Manifest(R"({"buildIndex": 0, "name": "A"})"), "/scenes/0", "needs a \"file\""},
    };
}

// Adds to the fixture the steps that the table test shares: loading a row by kind, and searching
// or listing the errors logged since the last clear.
class FaultReportTest : public DataFilesFixture {
protected:
    // Loads `row`'s text as its kind of file; gives the file's path and
    // whether it was accepted.
    std::pair<std::string, bool> Load(const BrokenFile& row) {
        // Each branch returns the path that its write gave back, since the loaders put that path
        // at the start of their error lines.
        switch (row.kind) {
            case FileKind::Scene: {
                const std::string file = Write("Scenes/Broken.json", row.text);
                return {file, LoadScene(file)};
            }
            case FileKind::Template: {
                const std::string file = WriteResource("Broken.json", row.text);
                // A refused template comes back as null, which is turned into "not accepted" here;
                // data assets work the same way.
                return {file, Resources::Load<Template>("Broken") != nullptr};
            }
            case FileKind::DataAsset: {
                const std::string file = WriteResource("Broken.json", row.text);
                return {file, Resources::Load<Settings>("Broken") != nullptr};
            }
            case FileKind::Manifest: {
                // Manifest rows about other faults name this scene file, so it has to exist, or a
                // missing file would be reported as well.
                Write("Scenes/Ok.json", R"({"objects": []})");
                const std::string file = Write("scenes.json", row.text);
                SceneManifest manifest;
                // An entry from before the load. Index 7 is used by no row, so finding it
                // afterwards shows that the refused file did not clear or replace what the
                // manifest held.
                manifest.Add({7, "Kept", "kept.json", {}});
                const bool ok = SceneManifestFile::Load(file, assets_, manifest);
                EXPECT_NE(manifest.ByIndex(7), nullptr)
                    << "a refused manifest leaves the old entries";
                return {file, ok};
            }
        }
        // Reached only for a kind outside the enumeration. Saying "accepted" makes the calling
        // test fail instead of passing a row that loaded nothing.
        return {"", true};
    }

    // True if one error line starts with the file and pointer of `row` and gives its reason after
    // them. Lines of other levels do not count, even with the right text.
    bool Reported(const std::string& file, const BrokenFile& row) {
        // The closing ": " makes the pointer exact: a line about "/fields/count/0" does not pass
        // for "/fields/count". An empty pointer is logged as "(document)".
        const std::string where =
            file + ": " + (row.pointer.empty() ? "(document)" : row.pointer) + ": ";
        // rfind with position 0 can only match at the start of the line, and the search for the
        // reason begins after the prefix, so a word in the file's path or pointer cannot stand in
        // for the reason.
        for (const LogLine& line : test_.Log().Lines())
            if (line.level == LogLevel::Error && line.text.rfind(where, 0) == 0 &&
                line.text.find(row.reason, where.size()) != std::string::npos)
                return true;
        return false;
    }

    // Gives the logged errors, one to a line, for failure messages; empty when nothing was logged
    // as an error.
    std::string ErrorLines() {
        std::string out;
        for (const LogLine& line : test_.Log().Lines())
            if (line.level == LogLevel::Error)
                out += "  " + line.text + "\n";
        return out;
    }
};

// Runs the whole table in one test. The checks are EXPECTs, so a failing row does not stop the
// rows after it, and the trace names the row that failed.
TEST_F(FaultReportTest, EveryBrokenFileIsRefusedWithItsFaultReportedAndNothingBuilt) {
    for (const BrokenFile& row : BrokenFiles()) {
        SCOPED_TRACE(row.what);
        // Without this an error line from an earlier row could satisfy Reported, as many rows
        // write to the same file name.
        test_.Log().Clear();
        // Template and data asset rows all load "Broken", so a resource kept from one row must not
        // answer for the next.
        Resources::Clear();
        const auto [file, accepted] = Load(row);
        EXPECT_FALSE(accepted);
        EXPECT_TRUE(Reported(file, row)) << "expected an error line \"" << file << ": "
                                         << (row.pointer.empty() ? "(document)" : row.pointer)
                                         << ": ..." << row.reason << "...\"; the log has:\n"
                                         << ErrorLines();
        // The sound first object must be missing too: a file is built as a whole or not at all. As
        // no row may build anything, objects left by one row also fail the rows after it.
        EXPECT_TRUE(GetEngine().Objects().empty());
    }
}

// Reading goes on after a fault, so an author sees all of these in one go. The five are of
// different kinds: two wrong value types, an unknown field, a dangling path and an unknown
// operation.
TEST_F(FaultReportTest, OneReadingReportsEveryFaultOfAFile) {
    // The call's target and component do exist, so the operation is its only fault and the total
    // stays at five.
    const std::string file =
        Write("Scenes/Broken.json", SamplerWith(R"("count": "x", "speed": "y", "nope": 1,
        "target": "Gone", "onFire": [{"target": "Broken/Left", "component": "Receiver", "operation": "Dance"}])"));
    EXPECT_FALSE(LoadScene(file));
    // Each fault needs its own line with its own pointer; the summary alone would not show where
    // they are.
    for (const char* pointer : {"/count", "/speed", "/nope", "/target", "/onFire/0/operation"})
        EXPECT_TRUE(test_.Log().Contains(file + ": " + kFields + pointer + ": ")) << pointer << "\n"
                                                                                  << ErrorLines();
    // The exact count also catches a fault that is reported twice or an extra one that follows
    // from another.
    EXPECT_TRUE(test_.Log().Contains("refused (5 faults)"));
    EXPECT_TRUE(GetEngine().Objects().empty());
}

// Follows a fault across two files: the template is refused for its unknown component, and that in
// turn makes the scene's reference to it a fault.
TEST_F(FaultReportTest, ARefusedTemplateBuildsNothingWhereItIsPlaced) {
    WriteResource("UI/Bad.json", R"({"root": {"name": "Bad", "components": [{"type": "Nope"}]}})");
    const std::string file = Write("Scenes/Broken.json", Scene(R"({"template": "UI/Bad"})"));
    EXPECT_FALSE(LoadScene(file));
    // Logged against the template's own file, where the cause lies. Only the end of its path is
    // given, because the path returned by WriteResource is not kept.
    EXPECT_TRUE(test_.Log().Contains(
        "UI/Bad.json: /root/components/0/type: unknown component type \"Nope\""));
    // The scene gets a second line at the place that asks for the template, so both ends of the
    // failure can be found.
    EXPECT_TRUE(test_.Log().Contains(file + ": /objects/1/template: no template \"UI/Bad\""));
    EXPECT_TRUE(GetEngine().Objects().empty());
}

}  // namespace
}  // namespace engine::datatest
