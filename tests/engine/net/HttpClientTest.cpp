/*
 * Runs the HTTP client against a real server on the loopback address and checks the result, the
 * error text and the lifetime of its requests. A test starts a request with Get and then steps the
 * engine until the request is done, because results arrive only as frames run. The fixture's
 * routes answer with a chosen status, size, delay or redirect chain. The echo route records what
 * it received, and since handlers run on the server's threads, that record is shared with the test
 * under a mutex. The client has to be removed before the server stops.
 */
#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestHttpServer.h"
#include "engine/core/Component.h"
#include "engine/core/Task.h"
#include "engine/net/HttpQuery.h"
#include "engine/testing/TestEngine.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using Kind = HttpResult::Kind;

// Frames in a test run far faster than the network. Between frames the test
// waits on the client's sockets, as the host's frame pacing would, so frames
// stand for real time passing. The frame-time limit only guards against a
// hang; nothing here measures time.
constexpr double kFrameLimitSeconds = 120.0;
constexpr auto kWaitPerFrame = std::chrono::milliseconds(20);

// Steps frames until `done` holds, with a wait on the client's sockets in each frame where it does
// not. The returned value is StepUntil's, and callers assert on it so that a hang ends the test at
// that point.
bool RunUntil(TestEngine& te, HttpClient& http, const std::function<bool()>& done) {
    return te.StepUntil(
        [&] {
            // Asked before the wait, so a condition that already holds costs no waiting time.
            if (done())
                return true;
            http.WaitForActivity(kWaitPerFrame);
            return false;
        },
        kFrameLimitSeconds);
}

// The request is taken by reference, so the caller has to hold it for the whole run.
bool RunUntilDone(TestEngine& te, HttpClient& http, const HttpRequest& request) {
    return RunUntil(te, http, [&] { return request.IsDone(); });
}

// A port nothing listens on: bound by us, then closed again.
int ClosedPort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port. getsockname then overwrites the address with the
    // one picked.
    address.sin_port = 0;
    // Goes in as the size of the buffer and comes back as the size written, so it has to be set
    // before the call.
    socklen_t length = sizeof(address);
    // Stays -1 when any step below fails, which is why callers assert that the port is above 0.
    int port = -1;
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    // Also reached when bind or getsockname failed, so the descriptor is closed on those paths
    // too. The socket never listened, so a connection to the port is refused.
    if (fd >= 0)
        close(fd);
    return port;
}

// One-second limits for tests that expect a failure, so that a stalled or dead peer ends the
// request soon. The other options keep their defaults, and callers may still change them on the
// returned copy.
HttpRequestOptions QuickOptions() {
    HttpRequestOptions options;
    options.connectTimeout = std::chrono::seconds(1);
    options.totalTimeout = std::chrono::seconds(1);
    return options;
}

// Holds the tasks of a test.
class TaskHost : public Component {};

// Starts a request from inside a task and stores its result. The parameters are values because a
// coroutine's frame copies those, while a reference could dangle once the task is suspended. The
// optional is shared with the test: empty means that the task has not got past its wait.
Task FetchInto(HttpClient* http, std::string url, HttpRequestOptions options,
               std::shared_ptr<std::optional<HttpResult>> out) {
    auto request = co_await WaitFor(http->Get(std::move(url), options));
    *out = request->Result();
}

// Like FetchInto, but for a request the test has already started, so the test can watch the
// request itself while the task waits on it.
Task AwaitInto(std::shared_ptr<HttpRequest> request,
               std::shared_ptr<std::optional<HttpResult>> out) {
    auto done = co_await WaitFor(std::move(request));
    *out = done->Result();
}

// GoogleTest builds a new fixture for each test, so no test sees the engine, client, server or
// recorded request of another.
class HttpClientTest : public ::testing::Test {
protected:
    // A stalled handler answers after its client hung up; that write must
    // fail with EPIPE instead of killing the test process.
    static void SetUpTestSuite() { std::signal(SIGPIPE, SIG_IGN); }

    // The routes are in place before the server starts, so no request can meet a half-filled
    // table.
    void SetUp() override {
        httplib::Server& routes = server_.Routes();
        routes.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello from the test server", "text/plain");
        });
        // The digits in the path choose the status and come back in the body: /status/404 answers
        // 404 with "body of 404".
        routes.Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.status = std::stoi(req.matches[1]);
            res.set_content("body of " + std::string(req.matches[1]), "text/plain");
        });
        // The path gives the exact body length, so /bytes/11 sends eleven characters. The size cap
        // tests rest on this.
        routes.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
        });
        // Holds its answer back far longer than the one second QuickOptions allows, so the client
        // gives up first. Tests watch StallCount to know that a request has reached this handler.
        routes.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            server_.Stall(std::chrono::seconds(20));
            res.set_content("too late", "text/plain");
        });
        // Counts down one redirect at a time: /redirect/3 leads to /2, /1 and /0, so the number in
        // the path is the number of redirects before "arrived".
        routes.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            const int left = std::stoi(req.matches[1]);
            if (left == 0)
                res.set_content("arrived", "text/plain");
            else
                res.set_redirect("/redirect/" + std::to_string(left - 1));
        });
        // Keeps both the raw target and the decoded parameters, so a test can check the encoding
        // and the values apart. They are stored before the response goes out, so they are there
        // once the request has succeeded.
        routes.Get("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(seenMutex_);
            seenTarget_ = req.target;
            seenParams_ = req.params;
            seenAgent_ = req.get_header_value("User-Agent");
            res.set_content("echo", "text/plain");
        });
        // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs.
        ASSERT_TRUE(server_.Start());
    }

    // The client goes first: its kept-alive connections close, so the
    // server's workers end at once instead of waiting out their keep-alive.
    void TearDown() override {
        // http_ must not be used after this. In the test that removes the client itself there is
        // no module left to remove here, and the result is ignored.
        te_->RemoveModule<HttpClient>();
        server_.Stop();
    }

    bool RunUntilDone(const HttpRequest& request) {
        // The namespace has to be named, because the member function hides the free function of
        // the same name. The same holds for RunUntil.
        return engine::RunUntilDone(te_, *http_, request);
    }
    bool RunUntil(const std::function<bool()>& done) { return engine::RunUntil(te_, *http_, done); }

    TestEngine te_;
    // Has to stay below te_: members are initialised in the order of their declaration, and this
    // initialiser uses the engine. The engine owns the client, so this is only a borrowed pointer.
    HttpClient* http_ = &te_.GetEngine().AddModule<HttpClient>();
    TestHttpServer server_;

    // Guards the three fields below, which a server thread writes and the test reads.
    std::mutex seenMutex_;
    std::string seenTarget_;
    httplib::Params seenParams_;
    std::string seenAgent_;
};

TEST_F(HttpClientTest, AnAnsweredRequestSucceedsWithItsStatusAndBody) {
    auto request = http_->Get(server_.Url("/hello"));
    ASSERT_TRUE(RunUntilDone(*request));

    const HttpResult& result = request->Result();
    EXPECT_EQ(result.kind, Kind::Success);
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "hello from the test server");
    // A success leaves the error empty, and by the time the request is done it no longer counts as
    // in flight.
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(http_->InFlightCount(), 0u);
}

TEST_F(HttpClientTest, StatusesFrom400OnAreProtocolErrorsThatKeepTheBody) {
    struct Row {
        int status;
        Kind kind;
    };
    // 399 and 400 sit on either side of the border between success and error. The 399 answer has
    // no Location header, so there is no redirect to follow and it counts as a success.
    const std::vector<Row> rows = {
        {200, Kind::Success},       {202, Kind::Success},       {399, Kind::Success},
        {400, Kind::ProtocolError}, {404, Kind::ProtocolError}, {500, Kind::ProtocolError},
        {503, Kind::ProtocolError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.status);
        const std::string code = std::to_string(row.status);
        const std::string url = server_.Url("/status/" + code);
        auto request = http_->Get(url);
        ASSERT_TRUE(RunUntilDone(*request));

        const HttpResult& result = request->Result();
        EXPECT_EQ(result.kind, row.kind);
        EXPECT_EQ(result.status, row.status);
        // A protocol error still hands over what the server sent, unlike a connection error, whose
        // body is empty.
        EXPECT_EQ(result.body, "body of " + code);
        if (row.kind == Kind::ProtocolError)
            EXPECT_EQ(result.error, "GET " + url + ": the server answered HTTP " + code);
        else
            EXPECT_EQ(result.error, "");
    }
}

TEST_F(HttpClientTest, ARefusedConnectionIsAConnectionErrorWithLibcurlsOwnText) {
    const int port = ClosedPort();
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/hello";
    auto request = http_->Get(url, QuickOptions());
    ASSERT_TRUE(RunUntilDone(*request));

    const HttpResult& result = request->Result();
    EXPECT_EQ(result.kind, Kind::ConnectionError);
    // No response arrived, so there is no status to report.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.body, "");
    // What was asked, then libcurl's detailed sentence, not just the short
    // text for the code.
    EXPECT_THAT(result.error, ::testing::StartsWith("GET " + url + ": "));
    // The address in the prefix has the port after a colon, so "port" followed by a space and the
    // number can only come from libcurl's part of the text.
    EXPECT_THAT(result.error, HasSubstr("port " + std::to_string(port)));
}

TEST_F(HttpClientTest, AStallingServerRunsIntoTheRequestsTotalTimeout) {
    // The whole request may take one second while the handler holds on for up to twenty, so the
    // timeout has to be what ends it.
    auto request = http_->Get(server_.Url("/stall"), QuickOptions());
    ASSERT_TRUE(RunUntilDone(*request));

    const HttpResult& result = request->Result();
    EXPECT_EQ(result.kind, Kind::ConnectionError);
    EXPECT_THAT(result.error, HasSubstr("timed out"));
    EXPECT_EQ(result.body, "");
    // The request did reach the handler: it was the wait that failed.
    EXPECT_EQ(server_.StallCount(), 1);
    EXPECT_EQ(http_->InFlightCount(), 0u);
    // TearDown then stops the server with the handler still stalled.
}

TEST_F(HttpClientTest, ABodyOverTheDefaultCapFailsWithTheCapInTheError) {
    // 2 * 1024 * 1024 is 2097152 bytes, twice the default cap of 1048576. No options are passed,
    // so that default applies.
    const std::string url = server_.Url("/bytes/" + std::to_string(2 * 1024 * 1024));
    auto request = http_->Get(url);
    ASSERT_TRUE(RunUntilDone(*request));

    const HttpResult& result = request->Result();
    EXPECT_EQ(result.kind, Kind::ConnectionError);
    EXPECT_EQ(result.error, "GET " + url + ": response body exceeds 1048576 bytes");
    // What had arrived before the cap was hit is not handed over as if it were the whole body.
    EXPECT_EQ(result.body, "");
}

TEST_F(HttpClientTest, TheBodyCapLetsExactlyItsSizeThroughAndNotOneByteMore) {
    struct Row {
        std::size_t bytes;
        bool fits;
    };
    // 1000 and 1001 pin the border: a body exactly as long as the cap passes and one more byte
    // fails. The zero row shows that an empty body is a success too.
    const std::vector<Row> rows = {
        {0, true}, {999, true}, {1000, true}, {1001, false}, {70000, false}};
    HttpRequestOptions options;
    options.maxBodyBytes = 1000;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes);
        const std::string url = server_.Url("/bytes/" + std::to_string(row.bytes));
        auto request = http_->Get(url, options);
        ASSERT_TRUE(RunUntilDone(*request));

        const HttpResult& result = request->Result();
        if (row.fits) {
            EXPECT_EQ(result.kind, Kind::Success);
            EXPECT_EQ(result.body, std::string(row.bytes, 'x'));
        } else {
            EXPECT_EQ(result.kind, Kind::ConnectionError);
            EXPECT_EQ(result.error, "GET " + url + ": response body exceeds 1000 bytes");
        }
    }
}

TEST_F(HttpClientTest, QueryValuesReachTheServerDecodedExactlyAndInOrder) {
    // Most of these values hold characters with a meaning of their own in a query. Left as it is,
    // the & in "fish & chips" would start a new pair and the + in "+1" would decode to a space.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"name", "two words"}, {"team", "fish & chips"},  {"expr", "a=b;c"},
        {"city", "中文城市"},  {"share", "100%"},         {"plus", "+1"},
        {"empty", ""},         {"player id", "id/7?x#y"}, {"lines", "tab\there\nnext"},
    };
    HttpQuery query(server_.Url("/echo"));
    for (const auto& [key, value] : pairs)
        query.Add(key, value);

    auto request = http_->Get(query.Url());
    ASSERT_TRUE(RunUntilDone(*request));
    ASSERT_EQ(request->Result().kind, Kind::Success);

    std::lock_guard lock(seenMutex_);
    // Catches a value that was split: an unescaped & would show up as an extra parameter.
    EXPECT_EQ(seenParams_.size(), pairs.size());
    for (const auto& [key, value] : pairs) {
        SCOPED_TRACE(key);
        // The parameters are a multimap sorted by key, so this loop checks the values but not
        // their order. The raw target below shows the order.
        ASSERT_EQ(seenParams_.count(key), 1u);
        EXPECT_EQ(seenParams_.find(key)->second, value);
    }
    EXPECT_THAT(seenTarget_, HasSubstr("?name=two%20words&team=fish%20%26%20chips&expr="));
    // Each UTF-8 byte is escaped by itself: the first character is E4 B8 AD and the second E6 96
    // 87.
    EXPECT_THAT(seenTarget_, HasSubstr("&city=%E4%B8%AD%E6%96%87"));
}

TEST_F(HttpClientTest, RequestsCarryTheGamesUserAgent) {
    auto request = http_->Get(server_.Url("/echo"));
    ASSERT_TRUE(RunUntilDone(*request));

    // The server's thread wrote the field, so the test takes the same lock to read it.
    std::lock_guard lock(seenMutex_);
    EXPECT_EQ(seenAgent_, "kav-game/0.1");
}

TEST_F(HttpClientTest, ATaskOnTheEngineAwaitsARequestToItsEnd) {
    auto* host = te_.Create("Fetcher")->AddComponent<TaskHost>();
    auto out = std::make_shared<std::optional<HttpResult>>();
    ASSERT_TRUE(host->StartTask(FetchInto(http_, server_.Url("/hello"), {}, out)));
    // Starting the task does not complete the request; the result can only come with later frames.
    EXPECT_FALSE(out->has_value());

    ASSERT_TRUE(RunUntil([&] { return out->has_value(); }));
    EXPECT_EQ((*out)->kind, Kind::Success);
    EXPECT_EQ((*out)->body, "hello from the test server");
}

TEST_F(HttpClientTest, RequestsRunSideBySideEachWithItsOwnBody) {
    std::vector<std::shared_ptr<HttpRequest>> requests;
    // The bodies are 1, 1001, 2001 and so on up to 5001 bytes long. No two lengths are equal, so a
    // body given to the wrong request shows in its size.
    for (int i = 0; i < 6; ++i)
        requests.push_back(http_->Get(server_.Url("/bytes/" + std::to_string(1000 * i + 1))));
    // No frame has run since the first Get, so none of the six can have finished yet.
    EXPECT_EQ(http_->InFlightCount(), requests.size());

    ASSERT_TRUE(RunUntil([&] { return http_->InFlightCount() == 0; }));
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(requests[i]->IsDone());
        EXPECT_EQ(requests[i]->Result().kind, Kind::Success);
        EXPECT_EQ(requests[i]->Result().body.size(), static_cast<std::size_t>(1000 * i + 1));
    }
}

TEST_F(HttpClientTest, RedirectsAreFollowedUpToTheLimitAndOneMoreFails) {
    struct Row {
        int hops;
        long maxRedirects;
        Kind kind;
    };
    // With a limit of 3, /redirect/3 uses up the three redirects and arrives, while /redirect/4
    // would need a fourth. A limit of 0 makes the very first redirect a failure instead of handing
    // back the redirect response.
    const std::vector<Row> rows = {
        {0, 3, Kind::Success},         {1, 3, Kind::Success},         {3, 3, Kind::Success},
        {4, 3, Kind::ConnectionError}, {1, 0, Kind::ConnectionError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.hops << " hops, limit " << row.maxRedirects);
        HttpRequestOptions options;
        options.maxRedirects = row.maxRedirects;
        auto request = http_->Get(server_.Url("/redirect/" + std::to_string(row.hops)), options);
        ASSERT_TRUE(RunUntilDone(*request));

        const HttpResult& result = request->Result();
        EXPECT_EQ(result.kind, row.kind);
        if (row.kind == Kind::Success) {
            EXPECT_EQ(result.body, "arrived");
        } else {
            EXPECT_THAT(result.error, HasSubstr("redirect"));
            // The redirect responses on the way are not passed off as the result.
            EXPECT_EQ(result.body, "");
        }
    }
}

TEST_F(HttpClientTest, AddressesThatAreNotHttpFailAsConnectionErrors) {
    // The file and the cut-off address would both succeed if let through.
    const std::vector<std::string> urls = {
        std::string("file://") + __FILE__,
        "ftp://127.0.0.1:" + std::to_string(server_.Port()) + "/hello",
        "gopher://127.0.0.1/",
        "not a url at all",
        "",
        "http://",
        "http://127.0.0.1:99999/hello",
        server_.Url("/hello") + std::string("\0/elsewhere", 11),
    };
    // Port 99999 is above 65535, the highest there is. The last address is built with an explicit
    // length of 11, the NUL and the ten characters after it, because a plain C string would end at
    // the NUL.
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // Get hands back a request even for an address that cannot be fetched, so callers meet
        // this failure in the same place as the others.
        auto request = http_->Get(url, QuickOptions());
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_EQ(request->Result().kind, Kind::ConnectionError);
        EXPECT_NE(request->Result().error, "");
        EXPECT_EQ(request->Result().body, "");
    }
    EXPECT_EQ(http_->InFlightCount(), 0u);
}

// The error text is what the caller's log line shows of a failure.
TEST_F(HttpClientTest, TheErrorTextShowsTheAddressButNeitherItsQueryNorItsPassword) {
    const int closed = ClosedPort();
    ASSERT_GT(closed, 0);
    struct Row {
        std::string hostAndPort;
        std::string path;
        Kind kind;
    };
    // The two rows take different ways to an error: one fails to connect, the other gets an answer
    // with status 500. Both have to shorten the address alike.
    const std::vector<Row> rows = {
        {"127.0.0.1:" + std::to_string(closed), "/scores", Kind::ConnectionError},
        {"127.0.0.1:" + std::to_string(server_.Port()), "/status/500", Kind::ProtocolError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        auto request = http_->Get(
            "http://player:pa55word@" + row.hostAndPort + row.path + "?token=s3cret#frag",
            QuickOptions());
        ASSERT_TRUE(RunUntilDone(*request));
        const std::string& error = request->Result().error;
        ASSERT_EQ(request->Result().kind, row.kind);

        // Scheme, host, port and path stay in the text. The user name, the password, the query and
        // the fragment are cut out.
        EXPECT_THAT(error,
                    ::testing::StartsWith("GET http://" + row.hostAndPort + row.path + ": "));
        // Looks through the whole text, so the part after the address must not bring any of these
        // back.
        for (const char* secret : {"s3cret", "pa55word", "player", "frag"})
            EXPECT_THAT(error, Not(HasSubstr(secret)));
    }
    // The log is not cleared between the rows, so this covers the lines of both requests.
    for (const LogLine& line : te_.Log().Lines()) {
        EXPECT_THAT(line.text, Not(HasSubstr("s3cret")));
        EXPECT_THAT(line.text, Not(HasSubstr("pa55word")));
    }
}

// Its caller reports a failure, once; a line of the client's own would make
// it two.
TEST_F(HttpClientTest, AFailedRequestWritesNoLogLineOfItsOwn) {
    const int closed = ClosedPort();
    ASSERT_GT(closed, 0);
    // With a cap of 10, the eleven bytes of /bytes/11 are one too many.
    HttpRequestOptions small = QuickOptions();
    small.maxBodyBytes = 10;
    struct Row {
        std::string what;
        std::string url;
        HttpRequestOptions options;
    };
    const std::vector<Row> rows = {
        {"refused", "http://127.0.0.1:" + std::to_string(closed) + "/x", QuickOptions()},
        {"an error status", server_.Url("/status/503"), QuickOptions()},
        {"too large", server_.Url("/bytes/11"), small},
        {"timed out", server_.Url("/stall"), QuickOptions()},
        {"not http", "ftp://127.0.0.1/x", QuickOptions()},
        {"a NUL byte", server_.Url("/hello") + std::string("\0x", 2), QuickOptions()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Lines from the setup or from an earlier row must not count against this one.
        te_.Log().Clear();
        auto request = http_->Get(row.url, row.options);
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_FALSE(request->Result().Ok());
        EXPECT_THAT(request->Result().error, ::testing::StartsWith("GET "));
        // The first line is read only when the check fails, and then there is at least one, so an
        // empty log is never asked for its front.
        EXPECT_EQ(te_.Log().Lines().size(), 0u) << te_.Log().Lines().front().text;
    }
}

TEST_F(HttpClientTest, CancellingFinishesTheRequestAtOnceAndTheClientCarriesOn) {
    // Uses the default options, since the one-second limit of QuickOptions could end the request
    // before the test cancels it.
    auto request = http_->Get(server_.Url("/stall"));
    // Waits until the handler has been entered, so the cancel hits a request the server is already
    // working on.
    ASSERT_TRUE(RunUntil([&] { return server_.StallCount() == 1; }));
    ASSERT_FALSE(request->IsDone());

    request->Cancel();
    // No frame runs between the cancel and these checks, so Cancel itself has to finish the
    // request and take it out of the count.
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result().kind, Kind::ConnectionError);
    EXPECT_EQ(request->Result().error, "GET " + server_.Url("/stall") + ": cancelled");
    EXPECT_EQ(http_->InFlightCount(), 0u);
    request->Cancel();  // a finished request stays as it is
    EXPECT_EQ(request->Result().error, "GET " + server_.Url("/stall") + ": cancelled");

    // The stalled handler may still be busy on the server while this one is served.
    auto next = http_->Get(server_.Url("/hello"));
    ASSERT_TRUE(RunUntilDone(*next));
    EXPECT_EQ(next->Result().kind, Kind::Success);
}

TEST_F(HttpClientTest, ARequestItsCallerDroppedStillRunsToTheEndAndIsFreed) {
    // The returned shared pointer is dropped at the end of this statement, and a weak one does not
    // keep the request alive.
    std::weak_ptr<HttpRequest> watch = http_->Get(server_.Url("/echo?dropped=1"));
    EXPECT_FALSE(watch.expired());  // the client keeps it while in flight

    ASSERT_TRUE(RunUntil([&] { return http_->InFlightCount() == 0; }));
    EXPECT_TRUE(watch.expired());
    std::lock_guard lock(seenMutex_);
    // Shows that the request was really sent and not just discarded with its handle.
    EXPECT_EQ(seenTarget_, "/echo?dropped=1");
}

TEST_F(HttpClientTest, DestroyingTheClientMidFlightFailsItsRequestsAndFreesThem) {
    EXPECT_EQ(te_->Module<HttpClient>(), http_);
    auto* host = te_.Create("Waiter")->AddComponent<TaskHost>();
    auto out = std::make_shared<std::optional<HttpResult>>();
    std::weak_ptr<HttpRequest> watch;
    {
        // The inner block ends the test's own hold on the request. Were it to last, the request
        // could not expire at the end of the test.
        auto request = http_->Get(server_.Url("/stall"));
        watch = request;
        ASSERT_TRUE(host->StartTask(AwaitInto(request, out)));
    }
    ASSERT_TRUE(RunUntil([&] { return server_.StallCount() == 1; }));
    ASSERT_FALSE(out->has_value());

    // Removing the client has to finish the request it still carries; otherwise the task would
    // wait on it for good.
    EXPECT_TRUE(te_->RemoveModule<HttpClient>());
    EXPECT_EQ(te_->Module<HttpClient>(), nullptr);
    te_.Step();  // the task sees the finished request in the next frame

    ASSERT_TRUE(out->has_value());
    EXPECT_EQ((*out)->kind, Kind::ConnectionError);
    EXPECT_EQ((*out)->error, "GET " + server_.Url("/stall") + ": HTTP client shut down");
    // Both holders have let go: the client when it was removed and the task when it ran to its
    // end.
    EXPECT_TRUE(watch.expired());
}

// Not on the fixture: this test brings its own engine down.
TEST(HttpClientShutdownTest, EngineShutdownWithARequestInFlightFreesEverything) {
    // The fixture's suite setup does not run for this suite, so the signal is ignored here again.
    std::signal(SIGPIPE, SIG_IGN);
    // Lives outside the engine's scope, because the handler refers to it and may still be stalled
    // when the engine is gone.
    TestHttpServer server;
    server.Routes().Get("/stall", [&](const httplib::Request&, httplib::Response& res) {
        server.Stall(std::chrono::seconds(20));
        res.set_content("too late", "text/plain");
    });
    ASSERT_TRUE(server.Start());

    std::weak_ptr<HttpRequest> watch;
    auto out = std::make_shared<std::optional<HttpResult>>();
    {
        TestEngine te;
        HttpClient& http = te.GetEngine().AddModule<HttpClient>();
        auto* host = te.Create("Waiter")->AddComponent<TaskHost>();
        auto request = http.Get(server.Url("/stall"));
        watch = request;
        // The local pointer is moved into the task, so the test keeps nothing but the weak one.
        ASSERT_TRUE(host->StartTask(AwaitInto(std::move(request), out)));
        ASSERT_TRUE(RunUntil(te, http, [&] { return server.StallCount() == 1; }));
        ASSERT_EQ(http.InFlightCount(), 1u);
        // Now only the client and the waiting task hold the request. Leaving
        // the scope takes the engine down: its objects with the task, then
        // its client.
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(out.use_count(), 1);   // the task's frame is gone
    EXPECT_FALSE(out->has_value());  // and it was stopped, not resumed
    server.Stop();
}

}  // namespace
}  // namespace engine
