/*
 * Runs the house ads against a local web server that supplies both the remote configuration and
 * the pictures. A test fills the list, calls StartRun, which fetches the configuration and waits
 * until no download is pending, and then looks at the ads, the picture folder and the stored
 * record. Calling StartRun again plays a later launch of the game with the same data folder, which
 * shows what was remembered. The window tests go one step further, to pressing the ad and opening
 * its link.
 */
#include "game/promo/MyAds.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "engine/platform/Url.h"
#include "engine/render/ImageFile.h"
#include "game/persistence/GameData.h"
#include "game/promo/WindowMyAds.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/game/GameTestFixture.h"

namespace {

std::string PngBytes(int w, int h) {
    // Four bytes a pixel; the cast comes first so that the product is computed as size_t and not
    // as int.
    eng::ImagePixels px{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 200)};
    auto png = eng::ImageFile::EncodePng(px);
    EXPECT_TRUE(png);
    return png.value_or("");
}

// A PNG signature and header that claim a picture far larger than the file.
std::string ClaimedHugePng() {
    // The explicit length keeps the signature at 8 bytes.
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // PNG stores numbers with the highest byte first: 5000 is 0x1388 and goes out as 00 00 13 88.
    auto be32 = [&](uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    // The header chunk holds 13 bytes: two 4-byte sizes and the 5 single bytes added below.
    be32(13);
    s += "IHDR";
    // 5000 by 5000 is 25 million pixels, about 100 MB once decoded at four bytes each, claimed by
    // a file of a few dozen bytes.
    be32(5000);
    be32(5000);
    // Contains zero bytes, so the length has to be given or the string would end early.
    s += std::string("\x08\x06\x00\x00\x00", 5);
    be32(0);
    return s;
}

class MyAdsTest : public GameTestFixture {
protected:
    void SetUp() override {
        GameTestFixture::SetUp();
        eng::Url::ClearHistory();
        png = PngBytes(8, 4);
        srv.server.Get("/rc", [this](const httplib::Request&, httplib::Response& r) {
            // The list travels as a string holding JSON, not as a nested array. The handler reads
            // the members at the time of the request, so a test changes them before StartRun.
            nlohmann::json rc = {{"myads_enabled", enabled}, {"myads_data", list.dump()}};
            r.set_content(rc.dump(), "application/json");
        });
        srv.server.Get("/img/good.png", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(png, "image/png");
        });
        srv.server.Get("/img/huge_claim.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(ClaimedHugePng(), "image/png");
        });
        srv.server.Get("/img/big_file.png", [](const httplib::Request&, httplib::Response& r) {
            // Three times the max_bytes of 100000 that StartRun sets.
            r.set_content(std::string(300000, 'x'), "image/png");
        });
        srv.server.Get("/img/not_image.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("<html>nope</html>", "text/html");
        });
        srv.server.Get("/img/slow.png", [this](const httplib::Request&, httplib::Response& r) {
            std::unique_lock lock(slowMutex);
            // Waits for up to 5 seconds, far beyond the 0.5 second timeout of the downloads,
            // unless TearDown releases it earlier.
            slowCv.wait_for(lock, std::chrono::seconds(5), [this] { return slowRelease; });
            r.set_content(png, "image/png");
        });
        ASSERT_TRUE(srv.Start());
        saves = GameData::Written().Subscribe([this](std::string_view) { ++saved; });
    }
    void TearDown() override {
        {
            std::lock_guard lock(slowMutex);
            // Lets a waiting handler answer at once, so that stopping the server does not have to
            // sit out the rest of its 5 seconds. The flag is set under the lock because the
            // handler reads it on another thread.
            slowRelease = true;
        }
        slowCv.notify_all();
        saves.Reset();
        eng::Url::ClearHistory();
        GameTestFixture::TearDown();
    }
    static nlohmann::json Ad(const std::string& id, const std::string& image, int likeliness = 1) {
        return {{"id", id},
                {"url_image", image},
                {"link", "https://example.com/" + id},
                {"text", "Play " + id},
                {"likeliness", likeliness}};
    }
    // A run on Android whose remote configuration is the local server's; returns its house ads once the
    // fetch is in and every download has ended.
    MyAds& StartRun() {
        // Each reference returned by an earlier run is used only until the next StartRun.
        NewRun();
        eng::Platform::Set(eng::PlatformKind::Android);
        // The address has to be in the settings before the SDKs are created, since nothing after
        // that starts the fetch explicitly.
        eng::Settings::Instance().Merge({{"remote_config", {{"address", srv.Url("/rc")}}},
                                         {"house_ads", {{"timeout_seconds", 0.5}, {"max_bytes", 100000}}}});
        SDKs::Create();
        auto& rc = SDKs::Instance()->remoteConfig();
        EXPECT_TRUE(testsupport::PumpUntil(eng::MainThreadDispatcher::Instance(), [&] {
            auto st = rc.Store().LastFetchStatus();
            // Failure ends the wait as well, so a broken fetch shows up in the checks of the test
            // instead of as a timeout here.
            return st == eng::FetchStatus::Success || st == eng::FetchStatus::Failure;
        }));
        eng::MainThreadDispatcher::Instance().Pump();
        // Kept across scenes, as the main director keeps it.
        eng::Object* o = world->CreateObject("my_ads");
        world->DontDestroyOnLoad(o);
        MyAds* ads = o->AddComponent<MyAds>();
        Frame();
        Settle(*ads);
        return *ads;
    }
    void Settle(MyAds& ads) {
        EXPECT_TRUE(testsupport::PumpUntil(eng::MainThreadDispatcher::Instance(),
                                           [&] { return ads.DownloadsPending() == 0; }));
    }
    std::string Url(const std::string& path) { return srv.Url(path); }
    // In the order of the stored list, on which the choice of an ad depends.
    std::vector<std::string> Ids(const MyAds& ads) {
        std::vector<std::string> ids;
        for (const auto& [id, unit] : ads.data) ids.push_back(id);
        return ids;
    }

    std::string png;
    bool enabled = true;
    nlohmann::json list = nlohmann::json::array();
    std::mutex slowMutex;
    std::condition_variable slowCv;
    bool slowRelease = false;
    eng::Subscription saves;
    int saved = 0;
    // Last, so it is the first to go: a handler still answering (the released slow picture) reads the
    // members above.
    testsupport::LocalServer srv;
};

TEST_F(MyAdsTest, OnlySafeIdsBecomeFileNames) {
    list = {Ad("../../GDB", Url("/img/good.png")),
            Ad("a/b", Url("/img/good.png")),
            Ad("", Url("/img/good.png")),
            Ad(std::string(65, 'a'), Url("/img/good.png")),
            Ad("con sole", Url("/img/good.png")),
            Ad("Good_ad-1", Url("/img/good.png")),
            Ad(std::string(64, 'z'), Url("/img/good.png"))};
    MyAds& ads = StartRun();
    // 64 characters are accepted and 65 are not. The other refusals are for a path upwards, a
    // slash, an empty id and a space.
    EXPECT_EQ(Ids(ads), (std::vector<std::string>{"Good_ad-1", std::string(64, 'z')}));
    EXPECT_EQ(Logged("skipped 5 ads whose id"), 1);
    std::vector<std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(MyAds::fullPathFolderForImage()))
        files.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before comparing.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Good_ad-1.png", std::string(64, 'z') + ".png"}));
    EXPECT_TRUE(std::filesystem::exists(root / "GDB")) << "the save file is untouched";
}

TEST_F(MyAdsTest, PicturesAreDownloadedOnceWithinTheirLimits) {
    list = {Ad("good", Url("/img/good.png")),        Ad("claim", Url("/img/huge_claim.png")),
            Ad("bigfile", Url("/img/big_file.png")), Ad("html", Url("/img/not_image.png")),
            Ad("slow", Url("/img/slow.png")),        Ad("nohost", "http://127.0.0.1:1/x.png"),
            Ad("local", "file:///etc/passwd")};
    MyAds& ads = StartRun();
    // Failed ads stay in the list, just not marked as loaded.
    for (const auto& [id, unit] : ads.data) EXPECT_EQ(unit.loaded, id == "good") << id;
    EXPECT_TRUE(std::filesystem::is_regular_file(MyAds::fullPathToImage("good")));
    auto size = eng::ImageFile::SizeOf(MyAds::fullPathToImage("good"));
    ASSERT_TRUE(size);
    EXPECT_EQ(*size, (std::pair{8, 4}));
    EXPECT_EQ(Logged("more than"), 1) << "the claimed size is refused before decoding";
    // Seven ads and one good picture leave six failures with a line each: claimed size, file size,
    // not an image, timeout, no connection and a file address.
    EXPECT_EQ(Logged("house ads: picture of"), 6);

    // The stored list says which are in; the next run downloads only what is missing.
    MyAds& again = StartRun();
    EXPECT_TRUE(again.data.Find("good")->loaded);
    EXPECT_FALSE(again.data.Find("claim")->loaded);
}

TEST_F(MyAdsTest, TheListFollowsTheServerAndPicturesFollowTheList) {
    list = {Ad("one", Url("/img/good.png")), Ad("two", Url("/img/good.png"))};
    StartRun();
    ASSERT_TRUE(std::filesystem::exists(MyAds::fullPathToImage("one")));

    // A stored id keeps its stored record, whatever the server now says about it.
    list = {Ad("one", Url("/img/slow.png")), Ad("two", Url("/img/good.png"))};
    list[0]["text"] = "changed";
    MyAds& kept = StartRun();
    EXPECT_EQ(kept.data.Find("one")->data.text, "Play one");
    // The server now names the slow address for this ad, so being loaded shows that the picture
    // already on disk was used.
    EXPECT_TRUE(kept.data.Find("one")->loaded);

    // A picture deleted behind the game's back is fetched again.
    std::filesystem::remove(MyAds::fullPathToImage("two"));
    MyAds& refetched = StartRun();
    EXPECT_TRUE(refetched.data.Find("two")->loaded);
    EXPECT_TRUE(std::filesystem::exists(MyAds::fullPathToImage("two")));

    // Gone from the server: gone from the list, and its picture deleted.
    list = nlohmann::json::array();
    MyAds& emptied = StartRun();
    EXPECT_TRUE(Ids(emptied).empty());
    EXPECT_FALSE(std::filesystem::exists(MyAds::fullPathToImage("one")));
    EXPECT_FALSE(std::filesystem::exists(MyAds::fullPathToImage("two")));
}

TEST_F(MyAdsTest, TheChoiceFavoursEarlierAdsAndHonoursLikeliness) {
    list = {Ad("first", Url("/img/good.png")), Ad("second", Url("/img/good.png"))};
    MyAds& ads = StartRun();
    // With a likeliness of 1 the draw always succeeds, so the first ad that has not been clicked
    // is returned every time.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(ads.GetAdData()->data.id, "first");

    ads.SetClicked("first");
    EXPECT_EQ(ads.GetAdData()->data.id, "second");

    int hits = 0;
    // A likeliness of 3 offers the ad about one time in three; otherwise the call returns nothing.
    ads.data.Find("second")->data.likeliness = 3;
    for (int i = 0; i < 3000; ++i) hits += ads.GetAdData().has_value();
    // About 1000 hits are expected out of 3000, and 880 to 1120 pass. The margin is more than four
    // standard deviations, so chance rarely fails the test.
    EXPECT_NEAR(hits / 3000.0, 1.0 / 3, 0.04);

    ads.data.Find("second")->data.likeliness = -7;  // below 1 counts as 1
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(ads.GetAdData().has_value());
}

TEST_F(MyAdsTest, AClickedAdIsNeverOfferedAgainAndAnUnknownIdChangesNothing) {
    list = {Ad("only", Url("/img/good.png"))};
    MyAds& ads = StartRun();
    // Starts the count again, so that writes made during the run itself are left out.
    saved = 0;
    ads.SetClicked("nobody");
    EXPECT_EQ(saved, 0);
    ads.SetClicked("only");
    EXPECT_EQ(saved, 1);
    EXPECT_FALSE(ads.GetAdData().has_value());
    MyAds& next = StartRun();
    // The server's list says nothing about clicks, so this can only come from the stored record.
    EXPECT_TRUE(next.data.Find("only")->clicked);
    EXPECT_FALSE(next.GetAdData().has_value());
}

TEST_F(MyAdsTest, SwitchedOffNothingIsReadWrittenOrDownloadedAndTheWindowGoes) {
    enabled = false;
    // There is an ad to show, so the empty results below come from the switch and not from an
    // empty list.
    list = {Ad("only", Url("/img/good.png"))};
    MyAds& ads = StartRun();
    EXPECT_TRUE(Ids(ads).empty());
    EXPECT_FALSE(std::filesystem::exists(MyAds::fullPathFolderForImage()));
    EXPECT_EQ(GD::Instance().myads_data, "");
    eng::Object* w = world->CreateObject("window");
    w->AddComponent<WindowMyAds>();
    // The reference turns false once the object has been destroyed; the plain pointer w must not
    // be used by then.
    eng::Ref<eng::Object> window = w->ref();
    Frame();
    Frame();
    EXPECT_FALSE(window) << "the window removed itself";
}

TEST_F(MyAdsTest, TheWindowShowsTheAdAndAPressOpensItsLinkOnce) {
    list = {Ad("only", Url("/img/good.png"))};
    list[0]["link"] = "https://example.com/promo";
    StartRun();
    // The ads object survives this change of scene because StartRun marked it to be kept, and the
    // window in the new scene takes its ad from there.
    world->LoadScene("ui_start");
    Run(0.1);
    auto* w = world->FindObjectOfType<WindowMyAds>();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->Shown(), nullptr);
    EXPECT_EQ(w->txt_caption->text, "Play only");
    // The sprite name is the id of the ad behind a myads/ prefix.
    EXPECT_EQ(w->img_ads->sprite, "myads/only");
    w->button->Press();
    EXPECT_EQ(eng::Url::LastOpened(), "https://example.com/promo");
    // The press marks the ad as clicked as well as opening the link, so with no other ad in the
    // list the window has nothing left to show.
    EXPECT_TRUE(MyAds::Instance()->data.Find("only")->clicked);
    EXPECT_EQ(w->Shown(), nullptr);
    // Gives the window a full second in which it could pick an ad again.
    Run(1.0);
    EXPECT_EQ(w->Shown(), nullptr) << "a clicked ad is not shown again";
    EXPECT_EQ(eng::Url::OpenedCount(), 1);
}

TEST_F(MyAdsTest, ALinkThatIsNotAWebOrStoreAddressNeverOpens) {
    list = {Ad("only", Url("/img/good.png"))};
    list[0]["link"] = "file:///bin/sh";
    StartRun();
    world->LoadScene("ui_start");
    Run(0.1);
    auto* w = world->FindObjectOfType<WindowMyAds>();
    ASSERT_NE(w, nullptr);
    // The link does not keep the ad from being shown; it is turned down when the button is
    // pressed.
    ASSERT_NE(w->Shown(), nullptr);
    w->button->Press();
    EXPECT_EQ(eng::Url::OpenedCount(), 0);
}

}  // namespace
