/*
 * Runs the HTTP clients against a real server on the loopback interface, so timeouts, redirects
 * and size limits are met as on a network. A request starts with Get, and its callback runs later
 * inside Poll, on the polling thread. The tests therefore poll in a loop and collect each result
 * in an Outcome. The callback points at that Outcome, so a client with requests still open must
 * not deliver once the Outcome is gone. NullHttp is held to the same rules of delivery without a
 * network.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/platform/NullHttp.h"
#include "engine/platform/curl/CurlHttp.h"
#include "support/LoopbackHttp.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpOptions;
using engine::HttpResponse;

// The body size that default HttpOptions allow. The expected error texts below spell it out as
// 65536, so the three have to change together.
constexpr size_t kLimit = 64 * 1024;

// The routes the client is tried against.
class LoopbackServer : public zintaro::test::LoopbackHttpServer {
public:
    // The routes are all in place before Start, so no request can arrive at a half-filled table.
    LoopbackServer() {
        Answer("/json", 200, R"({"countryCode":"DE"})");
        Answer("/missing", 404, "no such page", "text/plain");
        routes().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // An upper bound on the wait. It is longer than the timeouts that tests set for this
            // route, so the client gives up before the answer comes.
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (!_release && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        // The two sides of the limit: 65536 bytes are accepted and 65537 are not.
        Answer("/exact", 200, std::string(kLimit, 'e'), "text/plain");
        Answer("/big", 200, std::string(kLimit + 1, 'b'), "text/plain");
        routes().Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            // No Content-Length: the size shows only while the body arrives.
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                static const std::string chunk(4096, 'c');
                // Ends after 262144 bytes, so even a client that ignores the limit gets a finite
                // answer. Sixteen chunks of 4096 fill the limit exactly, and the seventeenth goes
                // over it.
                if (offset >= 4 * kLimit) {
                    sink.done();
                    return true;
                }
                return sink.write(chunk.data(), chunk.size());
            });
        });
        routes().Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // Leads from HTTP to a local file, which the client has to refuse instead of
            // following.
            res.set_redirect("file:///etc/passwd");
        });
        routes().Get("/to-json", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/json"); });
        Start();
    }
    // A slow answer is let go, and the loop ends while `_release` still exists.
    ~LoopbackServer() override {
        // Set before Stop, or a handler still waiting in /slow could hold up the shutdown for the
        // rest of its five seconds.
        _release = true;
        Stop();
    }

private:
    // Atomic, because the handler reads it on a server thread while the destructor writes it on
    // the test's.
    std::atomic<bool> _release{false};
};

using zintaro::test::ClosedLoopbackPort;

// Polls as a main loop would until `done` holds; false after `limit`.
bool PollUntil(engine::Http& http, const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto until = std::chrono::steady_clock::now() + limit;
    // `done` is asked before the time, so a condition that already holds returns true without a
    // Poll, and the result of the last Poll still counts when the limit has passed.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        http.Poll();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One request's outcome, as its callback saw it.
struct Outcome {
    // A count and not a flag, so that a second delivery would show.
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;
    engine::Http::Callback Callback() {
        // Holds `this`, so an Outcome must stay where it is until its request is delivered,
        // cancelled or dropped. The response is copied for checks made after the callback has
        // returned.
        return [this](const HttpResponse& r) {
            ++calls;
            response = r;
            thread = std::this_thread::get_id();
        };
    }
};

class CurlHttpTest : public testing::Test {
protected:
    // Declared before the client and so destroyed after it: open requests are dropped first, then
    // the server lets its waiting handler go.
    LoopbackServer server;
    engine::CurlHttp http;
};

TEST_F(CurlHttpTest, GoodAnswerArrivesOnThePollingThread) {
    Outcome got;
    const engine::RequestId id = http.Get(server.Url("/json"), got.Callback());
    EXPECT_NE(id, 0u);
    EXPECT_EQ(got.calls, 0);  // never from inside Get
    EXPECT_EQ(http.PendingCount(), 1u);
    ASSERT_TRUE(PollUntil(http, [&] { return got.calls > 0; }));
    EXPECT_TRUE(got.response.ok);
    EXPECT_EQ(got.response.status, 200);
    EXPECT_EQ(got.response.body, R"({"countryCode":"DE"})");
    EXPECT_EQ(got.response.error, "");
    EXPECT_EQ(got.thread, std::this_thread::get_id());
    EXPECT_EQ(http.PendingCount(), 0u);
    // Exactly once.
    for (int i = 0; i < 20; ++i) http.Poll();
    EXPECT_EQ(got.calls, 1);
}

// One way for a request to fail, and what the callback should then receive.
struct FailureCase {
    const char* name;
    // A function, because the cases are built when the tests are registered, before a server
    // exists to give its port.
    std::function<std::string(const LoopbackServer&)> url;
    HttpOptions options;
    // 0 when no answer came at all. An answer that is refused later keeps its status, such as 200
    // for an oversized body or 302 for the redirect to a file.
    long status;
    std::string body;
    // Only a part of the message is compared, which leaves room for wording that comes from curl.
    std::string errorPart;
    // GoogleTest finds this when it prints a parameter; without it the report would show raw
    // bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class CurlHttpFailure : public CurlHttpTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(CurlHttpFailure, FailsWithAClearError) {
    const FailureCase& c = GetParam();
    Outcome got;
    http.Get(c.url(server), c.options, got.Callback());
    ASSERT_TRUE(PollUntil(http, [&] { return got.calls > 0; }));
    EXPECT_FALSE(got.response.ok);
    EXPECT_EQ(got.response.status, c.status);
    EXPECT_EQ(got.response.body, c.body);
    EXPECT_NE(got.response.error.find(c.errorPart), std::string::npos) << got.response.error;
}

HttpOptions Timeout(std::chrono::milliseconds t) {
    // Starts from the defaults, so the size limit still applies.
    HttpOptions o;
    o.timeout = t;
    return o;
}

// The last argument turns `name` into a part of the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Requests, CurlHttpFailure,
    testing::Values(
        FailureCase{"NotFound", [](const LoopbackServer& s) { return s.Url("/missing"); }, {}, 404, "no such page",
                    "HTTP status 404"},
        FailureCase{"Timeout", [](const LoopbackServer& s) { return s.Url("/slow"); }, Timeout(200ms), 0, "",
                    "timed out after 200 ms"},
        FailureCase{"OverSize", [](const LoopbackServer& s) { return s.Url("/big"); }, {}, 200, "",
                    "larger than the limit of 65536 bytes"},
        FailureCase{"OverSizeWithoutLength", [](const LoopbackServer& s) { return s.Url("/big-chunked"); }, {}, 200,
                    "", "larger than the limit of 65536 bytes"},
        FailureCase{"ConnectionRefused",
                    [](const LoopbackServer&) { return "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/json"; },
                    {}, 0, "", "127.0.0.1"},
        FailureCase{"FileUrl", [](const LoopbackServer&) { return std::string("file:///etc/passwd"); }, {}, 0, "",
                    "file"},
        FailureCase{"RedirectToFile", [](const LoopbackServer& s) { return s.Url("/to-file"); }, {}, 302, "",
                    "file"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(CurlHttpTest, AnswerOfExactlyTheLimitAndRedirectsWithinHttpAreFine) {
    Outcome exact, redirected;
    http.Get(server.Url("/exact"), exact.Callback());
    http.Get(server.Url("/to-json"), redirected.Callback());
    ASSERT_TRUE(PollUntil(http, [&] { return exact.calls > 0 && redirected.calls > 0; }));
    EXPECT_TRUE(exact.response.ok) << exact.response.error;
    EXPECT_EQ(exact.response.body.size(), kLimit);
    EXPECT_TRUE(redirected.response.ok) << redirected.response.error;
    EXPECT_EQ(redirected.response.body, R"({"countryCode":"DE"})");
}

TEST_F(CurlHttpTest, SeveralRequestsRunTogether) {
    Outcome slow;
    Outcome fast[3];
    // The server would answer after 5 s and the timeout comes at 3 s, so the checks below hold
    // only if the fast requests finish well before either.
    http.Get(server.Url("/slow"), Timeout(3000ms), slow.Callback());
    for (auto& f : fast) http.Get(server.Url("/json"), f.Callback());
    // The slow answer does not hold up the others.
    ASSERT_TRUE(PollUntil(http, [&] { return fast[0].calls && fast[1].calls && fast[2].calls; }));
    for (auto& f : fast) EXPECT_TRUE(f.response.ok) << f.response.error;
    EXPECT_EQ(slow.calls, 0);
    EXPECT_EQ(http.PendingCount(), 1u);
}

TEST_F(CurlHttpTest, CancelledRequestIsNeverDelivered) {
    Outcome cancelled, other;
    const auto id = http.Get(server.Url("/slow"), Timeout(300ms), cancelled.Callback());
    // Lets the request get under way, so that Cancel meets more than a fresh entry.
    http.Poll();
    http.Cancel(id);
    http.Cancel(id);     // twice is harmless
    http.Cancel(9999);   // so is an unknown id
    EXPECT_EQ(http.PendingCount(), 0u);
    http.Get(server.Url("/json"), other.Callback());
    ASSERT_TRUE(PollUntil(http, [&] { return other.calls > 0; }));
    // Past the cancelled request's own timeout.
    PollUntil(http, [] { return false; }, 500ms);
    // The request had 300 ms, and the loop above polled for 500 ms more, so a timeout still being
    // tracked would have been delivered by now.
    EXPECT_EQ(cancelled.calls, 0);
}

TEST_F(CurlHttpTest, CallbackMayStartTheNextRequest) {
    Outcome second;
    int firstCalls = 0;
    // This Get runs inside Poll, in the middle of a delivery. The client's set of requests changes
    // at that moment, which must neither lose the new request nor repeat the first callback.
    http.Get(server.Url("/json"), [&](const HttpResponse& r) {
        ++firstCalls;
        EXPECT_TRUE(r.ok);
        http.Get(server.Url("/missing"), second.Callback());
    });
    ASSERT_TRUE(PollUntil(http, [&] { return second.calls > 0; }));
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second.response.status, 404);
}

TEST(CurlHttpLifetime, DestroyingTheClientDropsRunningRequests) {
    LoopbackServer server;
    Outcome got;
    {
        // The inner block ends the client while /slow is still waiting. `got` and the server both
        // outlive it, so a late callback would be counted rather than write to a dead object.
        engine::CurlHttp http;
        http.Get(server.Url("/slow"), got.Callback());
        for (int i = 0; i < 5; ++i) http.Poll();
    }
    EXPECT_EQ(got.calls, 0);
}

// ---- NullHttp ------------------------------------------------------------------

TEST(NullHttp, FailsEveryRequestOnTheNextPoll) {
    engine::NullHttp http;
    Outcome a, b;
    http.Get("https://example.invalid/json", a.Callback());
    http.Get("http://127.0.0.1/", b.Callback());
    EXPECT_EQ(a.calls + b.calls, 0);
    EXPECT_EQ(http.PendingCount(), 2u);
    http.Poll();
    for (const Outcome* o : {&a, &b}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_FALSE(o->response.ok);
        EXPECT_EQ(o->response.status, 0);
        EXPECT_EQ(o->response.error, "network disabled");
    }
    http.Poll();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(http.PendingCount(), 0u);
}

TEST(NullHttp, CancelWorksBeforeAndDuringDelivery) {
    engine::NullHttp http;
    Outcome cancelledEarly, cancelledByFirst, startedByFirst;
    const auto early = http.Get("u", cancelledEarly.Callback());
    // The callback below needs an id that exists only after the third Get, so it captures this
    // variable by reference and reads it during Poll.
    engine::RequestId sibling = 0;
    http.Get("u", [&](const HttpResponse&) {
        // The sibling is due in this same Poll. The check relies on delivery in the order of the
        // requests, with the one that cancels ahead of the one it cancels.
        http.Cancel(sibling);
        http.Get("u", startedByFirst.Callback());
    });
    sibling = http.Get("u", cancelledByFirst.Callback());
    http.Cancel(early);
    http.Poll();
    EXPECT_EQ(cancelledEarly.calls, 0);
    EXPECT_EQ(cancelledByFirst.calls, 0);
    // A request started by a callback waits for the next Poll.
    EXPECT_EQ(startedByFirst.calls, 0);
    http.Poll();
    EXPECT_EQ(startedByFirst.calls, 1);
}

}  // namespace
