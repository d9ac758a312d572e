/*
 * Tests the remote config store against a local HTTP server: typed defaults, fetched values,
 * failures, wrong types and cancellation. The fixture registers one route per server behaviour,
 * and its Fetch helper starts an asynchronous fetch and pumps the dispatcher until the callback
 * arrives, so the tests read as if fetching were synchronous. Handlers share a mutex, a condition
 * variable and atomics with the test body, so locking and teardown order matter. The closing test
 * exercises the HTTP client on its own, with its own server.
 */
#include "engine/platform/RemoteConfigStore.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <optional>

#include "tests/engine/platform/PlatformTestSupport.h"

using eng::ConfigSource;
using eng::RemoteConfigStore;
using nlohmann::json;

namespace {

// The tests repeat these values as literals, for example 10 for the gift and 3 for the reward
// value read as a whole number, so a change here has to be carried into the expectations.
RemoteConfigStore::Defaults GameDefaults() {
    return {{"amt_stars_for_time_gift", 10},
            {"myads_data", "[]"},
            {"myads_enabled", false},
            {"dt_enabling_reward_button", 3.0f},
            {"url_instagram", "https://example.org/page"}};
}

// The overridden values all differ from their defaults, so a read shows which layer answered.
// url_instagram is absent and extra is null, which covers both ways a fetch can leave a key
// without a value.
const char* kGood =
    R"({"amt_stars_for_time_gift": 40, "myads_enabled": true, "dt_enabling_reward_button": 5.5,
                       "myads_data": [{"id": "a"}], "extra": null})";

// A port on 127.0.0.1 that refuses connections: bound, never listening.
class ClosedPort {
public:
    // The zeroed address asks for port 0, so the system picks a free port and getsockname reads
    // back which one. The socket stays open until the destructor, which keeps the port reserved
    // while the object lives.
    ClosedPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~ClosedPort() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
};

class RemoteConfigStoreTest : public ::testing::Test {
protected:
    // All routes are registered before the server starts. They capture the fixture, so the members
    // they use must outlive the server.
    void SetUp() override {
        srv.server.Get("/good", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(kGood, "application/json");
        });
        // The body is valid JSON carrying 99, so a store that ignored the status would answer 99
        // instead of the expected 10 or 40.
        srv.server.Get("/error", [](const httplib::Request&, httplib::Response& r) {
            r.status = 500;
            r.set_content(R"({"amt_stars_for_time_gift": 99})", "application/json");
        });
        // The text breaks off after the comma, so parsing fails although the status and content
        // type look good.
        srv.server.Get("/malformed", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"amt_stars_for_time_gift": 99,)", "application/json");
        });
        // This parses as JSON, but its top level is an array, which separates the "not an object"
        // failure from the "not valid JSON" one.
        srv.server.Get("/array", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"([{"amt_stars_for_time_gift": 99}])", "application/json");
        });
        // Each known key arrives with a type other than its default's: text for a whole number, a
        // number for a boolean, numeric text for a float. unknown_default has no default to fall
        // back on.
        srv.server.Get("/wrongtype", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"amt_stars_for_time_gift": "lots", "myads_enabled": 1,
                              "dt_enabling_reward_button": "4.25", "unknown_default": "x"})",
                          "application/json");
        });
        // Holds its answer until ReleaseSlow or for five seconds, far beyond the 0.3 second limit
        // used by the failure cases. The wait gives up slowMutex while blocked, so ReleaseSlow can
        // take it. The cap keeps a forgotten release from blocking the handler forever.
        srv.server.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock<std::mutex> lock(slowMutex);
            slowWaiting = true;
            slowCv.wait_for(lock, std::chrono::seconds(5), [this] { return slowRelease; });
            slowWaiting = false;
            r.set_content(R"({"amt_stars_for_time_gift": 99})", "application/json");
        });
        // The answer carries the request's own number, so the value read from the store tells
        // which request produced it, and a reused answer would show up as a repeated number.
        srv.server.Get("/count", [this](const httplib::Request&, httplib::Response& r) {
            int n = ++hits;
            r.set_content(json{{"amt_stars_for_time_gift", n}}.dump(), "application/json");
        });
        ASSERT_TRUE(srv.Start());
    }
    // Runs before the members are destroyed, so a handler still held in /slow returns promptly
    // instead of sitting out its five seconds.
    void TearDown() override { ReleaseSlow(); }
    void ReleaseSlow() {
        {
            // The flag changes under the mutex, so a handler that has just tested it and is about
            // to sleep cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(slowMutex);
            slowRelease = true;
        }
        slowCv.notify_all();
    }

    // Fetches and pumps until the callback arrives; nullopt if it never does.
    std::optional<bool> Fetch(RemoteConfigStore& store, const std::string& address) {
        // Three outcomes stay distinct: empty for no callback, false for a failed fetch, true for
        // an activated one. Tests compare with a filled optional, so a lost callback is not
        // mistaken for a failed fetch.
        std::optional<bool> result;
        std::thread::id calledOn;
        store.FetchAndActivateAsync(address, [&](bool ok) {
            result = ok;
            calledOn = std::this_thread::get_id();
        });
        testsupport::PumpUntil(dispatcher, [&] { return result.has_value(); });
        if (result) {
            EXPECT_EQ(calledOn, std::this_thread::get_id()) << "callback must come on the pumping thread";
        }
        return result;
    }

    testsupport::LogCapture log;
    // Stores are locals of the test bodies, so they are gone before this dispatcher is destroyed.
    eng::MainThreadDispatcher dispatcher;
    std::mutex slowMutex;
    std::condition_variable slowCv;
    // Guarded by slowMutex and not reset, so after a release later /slow requests in the same test
    // answer at once.
    bool slowRelease = false;
    // Atomic because tests poll it without taking slowMutex.
    std::atomic<bool> slowWaiting{false};
    std::atomic<int> hits{0};
    testsupport::TempDir dir;
    // Last, so it is the first to go: a handler still answering reads the members above.
    testsupport::LocalServer srv;
};

TEST_F(RemoteConfigStoreTest, DefaultsAnswerTypedBeforeAnyFetch) {
    RemoteConfigStore store(GameDefaults(), dispatcher);
    EXPECT_EQ(store.LastFetchStatus(), eng::FetchStatus::None);
    auto gift = store.GetValue("amt_stars_for_time_gift");
    EXPECT_EQ(gift.Source(), ConfigSource::Default);
    EXPECT_EQ(gift.LongValue(), 10);
    EXPECT_DOUBLE_EQ(gift.DoubleValue(), 10.0);
    EXPECT_DOUBLE_EQ(store.GetValue("dt_enabling_reward_button").DoubleValue(), 3.0);
    EXPECT_FALSE(store.GetValue("myads_enabled").BooleanValue());
    EXPECT_EQ(store.GetValue("myads_data").StringValue(), "[]");
    EXPECT_EQ(store.GetValue("url_instagram").StringValue(), "https://example.org/page");

    auto none = store.GetValue("no_such_key");
    EXPECT_EQ(none.Source(), ConfigSource::StaticNone);
    EXPECT_EQ(none.LongValue(), 0);
    EXPECT_FALSE(none.BooleanValue());
    EXPECT_EQ(none.StringValue(), "");
    // Reading the whole number 10 as 10.0 and asking for an unknown key are both ordinary reads,
    // so neither may log.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(RemoteConfigStoreTest, FetchedValuesAnswerAfterActivation) {
    RemoteConfigStore store(GameDefaults(), dispatcher);
    ASSERT_EQ(Fetch(store, srv.Url("/good")), std::optional<bool>(true));
    EXPECT_EQ(store.LastFetchStatus(), eng::FetchStatus::Success);

    auto gift = store.GetValue("amt_stars_for_time_gift");
    EXPECT_EQ(gift.Source(), ConfigSource::Remote);
    EXPECT_EQ(gift.LongValue(), 40);
    EXPECT_TRUE(store.GetValue("myads_enabled").BooleanValue());
    EXPECT_DOUBLE_EQ(store.GetValue("dt_enabling_reward_button").DoubleValue(), 5.5);
    // A JSON array sent where text is read answers its JSON text.
    EXPECT_EQ(json::parse(store.GetValue("myads_data").StringValue()), json::parse(R"([{"id":"a"}])"));
    // Keys the fetch did not carry, or carried as null, keep answering their defaults.
    EXPECT_EQ(store.GetValue("url_instagram").Source(), ConfigSource::Default);
    EXPECT_EQ(store.GetValue("extra").Source(), ConfigSource::StaticNone);
    EXPECT_EQ(store.GetValue("extra_unknown").Source(), ConfigSource::StaticNone);
}

// The counter makes the sequence visible: the first two fetches answer 1 and 2 with two hits on
// the server, so the second was not served from a cache.
TEST_F(RemoteConfigStoreTest, EveryFetchReallyFetchesAndReplacesTheActiveValues) {
    RemoteConfigStore store(GameDefaults(), dispatcher);
    ASSERT_EQ(Fetch(store, srv.Url("/count")), std::optional<bool>(true));
    EXPECT_EQ(store.GetValue("amt_stars_for_time_gift").LongValue(), 1);
    ASSERT_EQ(Fetch(store, srv.Url("/count")), std::optional<bool>(true));
    EXPECT_EQ(store.GetValue("amt_stars_for_time_gift").LongValue(), 2);
    EXPECT_EQ(hits.load(), 2);
    ASSERT_EQ(Fetch(store, srv.Url("/good")), std::optional<bool>(true));
    ASSERT_EQ(Fetch(store, srv.Url("/count")), std::optional<bool>(true));
    // The last fetch replaced the whole set: the flag from /good is gone again.
    EXPECT_EQ(store.GetValue("myads_enabled").Source(), ConfigSource::Default);
}

// Each case fails twice, once on a fresh store, where the default 10 must remain, and once after a
// good fetch, where the fetched 40 must remain. The fragment "onnect" matches the word with or
// without a capital.
TEST_F(RemoteConfigStoreTest, FailedFetchKeepsThePreviousValuesWithOneLogLine) {
    ClosedPort closed;
    std::string missingFile = (dir.Path() / "missing.json").string();
    struct Case {
        std::string name, address, reason;  // reason: a fragment of the log line
    } cases[] = {
        {"server error", srv.Url("/error"), "HTTP 500"},
        {"timeout", srv.Url("/slow"), "timed out"},
        {"malformed JSON", srv.Url("/malformed"), "not valid JSON"},
        {"not an object", srv.Url("/array"), "not a JSON object"},
        {"unreachable", "http://127.0.0.1:" + std::to_string(closed.Port()) + "/good", "onnect"},
        {"missing file", "file://" + missingFile, "cannot read"},
        {"unsupported scheme", "ftp://127.0.0.1/config.json", "unsupported"},
        {"empty address", "", "no address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store per case keeps the 40 fetched in one round from reaching the next round's
        // check of the defaults.
        RemoteConfigStore store(GameDefaults(), dispatcher);
        eng::HttpOptions opts;
        // Short limits make /slow time out quickly. Its handler stays blocked after the client
        // gives up, so the /good fetch that follows relies on the server answering requests in
        // parallel.
        opts.connectTimeoutSeconds = 0.3;
        opts.totalTimeoutSeconds = 0.3;
        store.SetHttpOptions(opts);

        // Fresh store: the failure leaves the defaults.
        log.Clear();
        ASSERT_EQ(Fetch(store, c.address), std::optional<bool>(false));
        EXPECT_EQ(store.LastFetchStatus(), eng::FetchStatus::Failure);
        EXPECT_EQ(store.GetValue("amt_stars_for_time_gift").Source(), ConfigSource::Default);
        EXPECT_EQ(store.GetValue("amt_stars_for_time_gift").LongValue(), 10);
        // Asserted, not just expected, because the next line indexes the first log line.
        ASSERT_EQ(log.Count(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];

        // After a good fetch, a failure keeps the fetched values.
        ASSERT_EQ(Fetch(store, srv.Url("/good")), std::optional<bool>(true));
        log.Clear();
        ASSERT_EQ(Fetch(store, c.address), std::optional<bool>(false));
        EXPECT_EQ(store.GetValue("amt_stars_for_time_gift").LongValue(), 40);
        EXPECT_EQ(log.Count(), 1u);
    }
}

TEST_F(RemoteConfigStoreTest, WrongTypedRemoteValueAnswersTheDefaultWithOneLogLine) {
    RemoteConfigStore store(GameDefaults(), dispatcher);
    // The fetch itself succeeds: types are judged when a value is read, not when it is activated.
    ASSERT_EQ(Fetch(store, srv.Url("/wrongtype")), std::optional<bool>(true));
    log.Clear();

    auto gift = store.GetValue("amt_stars_for_time_gift");
    // The source tells which layer holds the key. It stays Remote even though the reading below
    // falls back to the default 10.
    EXPECT_EQ(gift.Source(), ConfigSource::Remote);
    EXPECT_EQ(gift.LongValue(), 10);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_NE(log.Lines().back().find("amt_stars_for_time_gift"), std::string::npos);
    EXPECT_DOUBLE_EQ(gift.DoubleValue(), 10.0);
    EXPECT_EQ(gift.StringValue(), "lots");  // any value reads as text

    // Drops whatever the further reads of the gift logged, so the count below belongs to the
    // boolean read alone.
    log.Clear();
    EXPECT_FALSE(store.GetValue("myads_enabled").BooleanValue());  // 1 is not a boolean
    EXPECT_EQ(log.Count(), 1u);

    // Numeric text reads as a number, as remote services carry values as text.
    log.Clear();
    EXPECT_DOUBLE_EQ(store.GetValue("dt_enabling_reward_button").DoubleValue(), 4.25);
    // ...but not as a whole number: 4.25 is not one, so the default's 3 answers.
    EXPECT_EQ(store.GetValue("dt_enabling_reward_button").LongValue(), 3);
    // Two reads but one line: "4.25" converts to a double quietly, and only the whole-number read
    // falls back.
    EXPECT_EQ(log.Count(), 1u);

    // A remote key without a default and of the wrong type answers the static value.
    EXPECT_EQ(store.GetValue("unknown_default").LongValue(), 0);
}

TEST_F(RemoteConfigStoreTest, FileAddressesWork) {
    auto file = dir.Write("remote config.json", R"({"amt_stars_for_time_gift": 77})");
    // No file has this literal name, so reading 77 through it shows that %20 is decoded to the
    // space in the real name.
    std::string encoded = (dir.Path() / "remote%20config.json").string();
    for (const std::string& address : {"file://" + file.string(), "file://" + encoded, file.string()}) {
        SCOPED_TRACE(address);
        RemoteConfigStore store(GameDefaults(), dispatcher);
        ASSERT_EQ(Fetch(store, address), std::optional<bool>(true));
        EXPECT_EQ(store.GetValue("amt_stars_for_time_gift").LongValue(), 77);
    }
}

// The flag is declared outside the inner block because the callback refers to it and the store is
// destroyed at the block's end.
TEST_F(RemoteConfigStoreTest, DestroyingTheStoreDuringAFetchCancelsItSafely) {
    bool called = false;
    {
        RemoteConfigStore store(GameDefaults(), dispatcher);
        store.FetchAndActivateAsync(srv.Url("/slow"), [&](bool) { called = true; });
        // Waits until the handler has been entered, so the request is truly in flight when the
        // store goes away. Without this the store could be destroyed before anything was sent.
        ASSERT_TRUE(testsupport::PumpUntil(dispatcher, [&] { return slowWaiting.load(); }));
    }
    // The destructor did not wait for the server's answer: the handler is still holding it back.
    EXPECT_TRUE(slowWaiting.load());
    // Gives a callback still queued in the dispatcher its chance to run, so the check below would
    // catch one that outlived its store.
    dispatcher.Pump(1e9);
    EXPECT_FALSE(called);
}

TEST(Http, KeepsStatusAndBodyOfErrorsAndRefusesOtherSchemes) {
    testsupport::LocalServer srv;
    srv.server.Get("/missing", [](const httplib::Request&, httplib::Response& r) {
        r.status = 404;
        r.set_content("nope", "text/plain");
    });
    srv.server.Get("/big", [](const httplib::Request&, httplib::Response& r) {
        r.set_content(std::string(4096, 'x'), "text/plain");
    });
    ASSERT_TRUE(srv.Start());

    auto missing = eng::Http::Get(srv.Url("/missing"));
    EXPECT_FALSE(missing.Ok());
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.body, "nope");
    EXPECT_EQ(missing.error, "HTTP 404");

    // The body of 4096 bytes exceeds the limit of 1000, so the request fails. The same address
    // succeeds with default options, which pins the failure on the limit.
    eng::HttpOptions small;
    small.maxBodyBytes = 1000;
    auto big = eng::Http::Get(srv.Url("/big"), small);
    EXPECT_FALSE(big.Ok());
    EXPECT_FALSE(big.error.empty());
    EXPECT_TRUE(eng::Http::Get(srv.Url("/big")).Ok());

    // The store accepts file addresses, but the HTTP client refuses the scheme and returns no
    // body.
    auto file = eng::Http::Get("file:///etc/hostname");
    EXPECT_FALSE(file.Ok());
    EXPECT_TRUE(file.body.empty());
}

}  // namespace
