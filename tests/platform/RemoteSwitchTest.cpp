/*
 * Runs the start-up's fetch of the switch document against a real local server and checks what
 * becomes of PlatformMessage::mNetSwitch and the log. A test puts the address in
 * PlatformMessage::url, may preset the switch, and calls RunEntry, which builds an entry with the
 * wanted channel and steps the engine until the HTTP client has nothing in flight. The channel
 * decides which member of the document counts. Address and switch are static and outlive the
 * entry, so a loop over cases sets the address anew and calls RemoveEntry before its next round.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "PlatformFixture.h"
#include "engine/net/HttpClient.h"

namespace KAV::test {
namespace {

// Frames run far faster than the network; between frames the test waits on
// the client's sockets. The limit only guards against a hang; nothing here
// measures time.
constexpr double kFrameLimitSeconds = 120.0;
constexpr auto kWaitPerFrame = std::chrono::milliseconds(20);

// The switch document with `key` set to `value` and every other member to
// the opposite, so only reading the right member gives `value`.
std::string Document(const std::string& key, bool value) {
    std::string doc;
    // The comparison gives the wanted member the value and the rest its opposite: "hw" with true
    // makes {"oppo": false, "vivo": false, "honor": false, "hw": true}, and with false the four
    // are reversed.
    for (const char* member : {"oppo", "vivo", "honor", "hw"})
        doc += std::string(doc.empty() ? "{" : ", ") + "\"" + member +
               "\": " + ((member == key) == value ? "true" : "false");
    return doc + "}";
}

// A port nothing listens on: bound, then closed again.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 in the zeroed address asks the system for a free port, which getsockname then reads
    // back; the result stays -1 if a step fails.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (fd >= 0)
        close(fd);
    return port;
}

// A local server answering /switch with `status` and `body`.
class SwitchServer : public LocalHttpServer {
public:
    SwitchServer(int status, std::string body, std::string type = "application/json") {
        // The handler runs later, on a thread of the server, so it holds copies of its three
        // values. The body is passed as a std::string with its length, so a zero byte inside it is
        // sent too.
        Routes().Get("/switch",
                     [status, body, type](const httplib::Request&, httplib::Response& res) {
                         res.status = status;
                         res.set_content(body, type.c_str());
                     });
    }
};

class RemoteSwitchTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The client has to be there before the entry starts, because the fetch begins in
        // RunEntry's first Step.
        http = &te.GetEngine().AddModule<engine::HttpClient>();
    }
    void TearDown() override {
        te->RemoveModule<engine::HttpClient>();
        PlatformTest::TearDown();
    }

    // An entry object with only its bridge, the platform reporting
    // `channel`; started, and run until its fetch has finished.
    void RunEntry(int channel) {
        activity.info = R"({"mServertype": "public_server", "mChannel": )" +
                        std::to_string(channel) + R"(, "mCompany": "c", "mQQ": "q"})";
        engine::Engine& e = te.GetEngine();
        e.BeginConstruction();
        probe = te.Create("GameEntry");
        probe->AddComponent<GameEntry>();
        te.Create("CommonSDK", probe)->AddComponent<CommonSDKComponent>();
        e.EndConstruction();
        te.Step();  // before the first frame: the platform info, then the fetch
        // The channel picks the member that is read, so a wrong one would make the later results
        // meaningless. ASSERT macros return from the function they stand in, which is why RunEntry
        // returns void; the calling test goes on after such a failure.
        ASSERT_EQ(PlatformMessage::mChannel, channel);
        ASSERT_TRUE(te.StepUntil(
            [&] {
                // Nothing in flight means finished, with success or failure alike, so a refused
                // connection ends the wait too.
                if (http->InFlightCount() == 0)
                    return true;
                http->WaitForActivity(kWaitPerFrame);
                return false;
            },
            kFrameLimitSeconds));
        te.Step();  // the task reads the finished request in a task phase
    }
    void RemoveEntry() {
        // The loops call this while the case's server still exists, so the next case starts with
        // no entry left over.
        te->Destroy(probe);
        te.Step();
    }
    bool Reported() {
        // rfind with position 0 tries only the start of the line, so this is a prefix test.
        for (const engine::LogLine& line : te.Log().Lines())
            if (line.text.rfind("Error While Sending: ", 0) == 0)
                return true;
        return false;
    }

    engine::HttpClient* http = nullptr;
    engine::SceneObject* probe = nullptr;
};

TEST_F(RemoteSwitchTest, TheChannelsMemberOfTheDocumentIsRead) {
    struct Case {
        int channel;
        std::string key;
    };
    const std::vector<Case> table = {
        {1, "oppo"}, {2, "vivo"}, {6, "honor"}, {3, "hw"}, {5, "hw"}, {0, "hw"}, {4, "hw"},
    };
    for (const Case& c : table) {
        for (const bool value : {true, false}) {
            SCOPED_TRACE("channel " + std::to_string(c.channel) + ", \"" + c.key +
                         "\": " + (value ? "true" : "false"));
            SwitchServer server(200, Document(c.key, value));
            ASSERT_TRUE(server.Start());
            PlatformMessage::url = server.Url("/switch");
            // Starts from the opposite value, so a fetch that changes nothing fails the test.
            PlatformMessage::mNetSwitch = !value;
            RunEntry(c.channel);
            EXPECT_EQ(PlatformMessage::mNetSwitch, value);
            EXPECT_EQ(server.Hits(), 1);
            EXPECT_FALSE(Reported());
            RemoveEntry();
        }
    }
}

TEST_F(RemoteSwitchTest, WithChannelFiveTheHwMemberIsReadNotAXiaoMiOne) {
    // The three XiaoMi-like names are true and "hw" is false; with the switch preset to true, it
    // goes off only if "hw" is what was read.
    SwitchServer server(200, R"({"xiaomi": true, "mi": true, "XiaoMi": true, "hw": false})");
    ASSERT_TRUE(server.Start());
    PlatformMessage::url = server.Url("/switch");
    PlatformMessage::mNetSwitch = true;
    RunEntry(5);
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
}

TEST_F(RemoteSwitchTest, AnHttpErrorWithABodyThatIsNotJsonLeavesTheSwitchFalse) {
    // The server does answer, so this is no failure to connect; the HTML body gives no value and
    // the switch keeps the false it began with.
    SwitchServer server(500, "<html><body>Internal Server Error</body></html>", "text/html");
    ASSERT_TRUE(server.Start());
    PlatformMessage::url = server.Url("/switch");
    RunEntry(3);
    EXPECT_EQ(server.Hits(), 1);
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
    EXPECT_FALSE(Reported()) << "only a failure to connect is reported";
}

TEST_F(RemoteSwitchTest, AnAnswerWithAnErrorStatusIsStillReadAsTheDocument) {
    // The body decides, not the status: a 404 whose document has "hw" true turns the switch on.
    SwitchServer server(404, R"({"hw": true})");
    ASSERT_TRUE(server.Start());
    PlatformMessage::url = server.Url("/switch");
    RunEntry(3);
    EXPECT_TRUE(PlatformMessage::mNetSwitch);
}

TEST_F(RemoteSwitchTest, ADocumentWithoutTheChannelsBooleanLeavesTheSwitchAsItWas) {
    struct Case {
        std::string what;
        std::string body;
    };
    // Only a JSON boolean counts. "true" as a text, 1 and null are not converted, and a document
    // that is no object has no member to read.
    const std::vector<Case> table = {
        {"no member", R"({"oppo": true, "vivo": true, "honor": true})"},
        {"a text", R"({"hw": "true"})"},
        {"a number", R"({"hw": 1})"},
        {"null", R"({"hw": null})"},
        {"an array", R"([true])"},
        {"not JSON", "hw=true"},
        {"an empty body", ""},
    };
    for (const Case& c : table) {
        // With a single starting value, a fetch that forced the switch to that same value would go
        // unseen.
        for (const bool before : {false, true}) {
            SCOPED_TRACE(c.what + (before ? ", switch on before" : ", switch off before"));
            SwitchServer server(200, c.body);
            ASSERT_TRUE(server.Start());
            PlatformMessage::url = server.Url("/switch");
            PlatformMessage::mNetSwitch = before;
            RunEntry(3);
            EXPECT_EQ(PlatformMessage::mNetSwitch, before);
            EXPECT_EQ(server.Hits(), 1);
            EXPECT_FALSE(Reported());
            RemoveEntry();
        }
    }
}

TEST_F(RemoteSwitchTest, ADocumentThatIsNotAJsonObjectIsReadWithOneWarningLine) {
    struct Case {
        std::string what;
        std::string body;
        std::string warning;
    };
    // "[true]" is valid JSON, so its line says "not a JSON object" where the other two say "not
    // JSON". The sizes are those of the bodies: 7, 0 and 6 bytes.
    const std::vector<Case> table = {
        {"words", "hw=true",
         "the remote switch document (7 bytes) is not JSON; mNetSwitch stays as it is"},
        {"an empty body", "",
         "the remote switch document (0 bytes) is not JSON; mNetSwitch stays as it is"},
        {"an array", "[true]",
         "the remote switch document (6 bytes) is not a JSON object; mNetSwitch stays as it is"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        SwitchServer server(200, c.body);
        ASSERT_TRUE(server.Start());
        PlatformMessage::url = server.Url("/switch");
        te.Log().Clear();
        RunEntry(3);
        EXPECT_EQ(te.Log().Count(c.warning), 1)
            << ::testing::PrintToString(Lines(engine::LogLevel::Warning));
        RemoveEntry();
    }
}

TEST_F(RemoteSwitchTest, AFailureToConnectIsReportedAndLeavesTheSwitchAsItWas) {
    PlatformMessage::url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/switch";
    RunEntry(3);
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
    ASSERT_TRUE(Reported());
    for (const engine::LogLine& line : te.Log().Lines()) {
        if (line.text.rfind("Error While Sending: ", 0) == 0) {
            EXPECT_GT(line.text.size(), std::string("Error While Sending: ").size())
                << "with the error text";
        }
    }
}

// Every way the fetch can fail gives one warning, and the one that says
// what was asked (the address) and what became of the answer.
TEST_F(RemoteSwitchTest, EachFailedFetchIsOneWarningLineWithTheAddress) {
    struct Case {
        std::string what;
        int status;  // 0: nothing listens
        std::string body;
        std::string warning;  // %URL% stands for the document's address
        bool after;           // mNetSwitch afterwards
    };
    // The error page is 6 + 21 + 7 = 34 bytes. The garbage has its length given as 4, because a
    // string built from the literal alone would stop at the zero byte after the first one.
    const std::vector<Case> table = {
        {"a refused connection", 0, "", "Error While Sending: GET %URL%: ", false},
        {"an error page", 500, "<html>Internal Server Error</html>",
         "the remote switch document (34 bytes) is not JSON (GET %URL%: the server answered "
         "HTTP 500); mNetSwitch stays as it is",
         false},
        {"a document with an error status", 404, R"({"hw": true})",
         "remote switch document read: \"hw\" gives mNetSwitch true, although it came with an "
         "error (GET %URL%: the server answered HTTP 404)",
         true},
        {"garbage", 200, std::string("\x89\0\xff{", 4),
         "the remote switch document (4 bytes) is not JSON; mNetSwitch stays as it is", false},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.what);
        // The row with status 0 starts a server all the same, but its address below names a closed
        // port instead.
        SwitchServer server(c.status == 0 ? 200 : c.status, c.body);
        ASSERT_TRUE(server.Start());
        PlatformMessage::url = c.status == 0
                                   ? "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/switch"
                                   : server.Url("/switch");
        PlatformMessage::mNetSwitch = false;
        te.Log().Clear();
        RunEntry(3);
        EXPECT_EQ(PlatformMessage::mNetSwitch, c.after);
        std::string expected = c.warning;
        // The port is known only at run time, so the address goes in here; 5 is the length of
        // "%URL%". The garbage row has no marker and stays as it is.
        if (const std::size_t at = expected.find("%URL%"); at != std::string::npos)
            expected.replace(at, 5, PlatformMessage::url);
        // The probe's own set-up (an entry object with only its bridge)
        // warns about the children it lacks; those are not the fetch's.
        std::vector<std::string> warnings = Lines(engine::LogLevel::Warning);
        std::erase_if(warnings, [](const std::string& w) { return w.starts_with("GameEntry: "); });
        EXPECT_EQ(Lines(engine::LogLevel::Error), std::vector<std::string>{});
        ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
        // After the address comes the connection error's own text, so that row is compared by its
        // beginning only; the others have to match in full.
        if (c.status == 0)
            EXPECT_EQ(warnings[0].rfind(expected, 0), 0u) << warnings[0];
        else
            EXPECT_EQ(warnings[0], expected);
        RemoveEntry();
    }
}

TEST_F(RemoteSwitchTest, AnAddressThatIsNoHttpAddressIsAFailureToConnect) {
    // No server is needed: an address with another scheme is reported with the same prefix as a
    // refused connection.
    PlatformMessage::url = "ftp://127.0.0.1/switch";
    RunEntry(3);
    EXPECT_TRUE(Reported());
    EXPECT_FALSE(PlatformMessage::mNetSwitch);
}

}  // namespace
}  // namespace KAV::test
