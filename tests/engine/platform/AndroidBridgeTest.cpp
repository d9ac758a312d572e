/*
 * Drives the bridge and the platform identity the way game code would and compares what they
 * report. The bridge keeps a list of Java calls, so its tests make a few calls and then read that
 * list back, checking class, method and arguments in order. Settings and the platform identity are
 * shared by the whole process, so values set in one test stay in force until they are set again.
 * The share test starts SDL video first, because the desktop clipboard depends on it.
 */
#include "engine/platform/AndroidBridge.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "tests/engine/platform/PlatformTestSupport.h"

namespace {

using eng::AndroidBridge;
using eng::JavaCall;

TEST(AndroidBridge, AvailabilityQueryFollowsTheSettingAndIsAskedAnew) {
    AndroidBridge bridge;
    eng::Settings::Instance().Merge({{"play_services_available", true}});
    // An answer of 0 means available, as with the Play services result codes. The same bridge is
    // asked after each change of the setting, so an answer cached from the first query would fail
    // at the second.
    EXPECT_EQ(bridge.IsGooglePlayServicesAvailable(), 0);
    eng::Settings::Instance().Merge({{"play_services_available", false}});
    EXPECT_NE(bridge.IsGooglePlayServicesAvailable(), 0);
    eng::Settings::Instance().Merge({{"play_services_available", true}});
    EXPECT_EQ(bridge.IsGooglePlayServicesAvailable(), 0);

    auto calls = bridge.Calls();
    // Three queries at two recorded calls each, 3 x 2 = 6.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[0], (JavaCall{AndroidBridge::kAvailabilityClass, "getInstance", {}}));
    EXPECT_EQ(calls[1], (JavaCall{AndroidBridge::kAvailabilityClass,
                                  "isGooglePlayServicesAvailable",
                                  {AndroidBridge::kActivity}}));
}

TEST(AndroidBridge, ShareIntentIsRecordedInCallOrderAndCopiesTextOnTheDesktop) {
    testsupport::LogCapture quiet;
    // SDL returns 0 on success. The flag keeps the later quit paired with a successful init, and
    // lets the call list be checked even when video is not there.
    bool video = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    AndroidBridge bridge;
    auto intent = bridge.NewIntent();
    intent.SetAction(AndroidBridge::kActionSend)
        .SetType("text/plain")
        .PutExtra(AndroidBridge::kExtraSubject, "SUBJECT")
        .PutExtra(AndroidBridge::kExtraText, "I reached level 7!");
    bridge.StartActivity(intent);

    // NewIntent itself accounts for the "<init>" entry. The action and extra keys are spelled out
    // here instead of using the constants, so a wrong constant shows up as a mismatch.
    std::vector<JavaCall> expected = {
        {AndroidBridge::kIntentClass, "<init>", {}},
        {AndroidBridge::kIntentClass, "setAction", {"android.intent.action.SEND"}},
        {AndroidBridge::kIntentClass, "setType", {"text/plain"}},
        {AndroidBridge::kIntentClass, "putExtra", {"android.intent.extra.SUBJECT", "SUBJECT"}},
        {AndroidBridge::kIntentClass, "putExtra", {"android.intent.extra.TEXT", "I reached level 7!"}},
        {"android.app.Activity", "startActivity", {"intent:android.intent.action.SEND"}},
    };
    EXPECT_EQ(bridge.Calls(), expected);
    ASSERT_EQ(bridge.StartedIntents().size(), 1u);
    EXPECT_EQ(bridge.StartedIntents()[0].Extra(AndroidBridge::kExtraText), "I reached level 7!");

    // Tests run with the offscreen video driver, which has an SDL-side clipboard.
    EXPECT_TRUE(video) << SDL_GetError();
    if (video && eng::Platform::Real() == eng::PlatformKind::Desktop) {
        EXPECT_EQ(bridge.ClipboardText(), "I reached level 7!");
        // Asking SDL directly proves that the text left the bridge. SDL allocates the returned
        // string and the caller has to release it with SDL_free.
        char* clip = SDL_GetClipboardText();
        EXPECT_STREQ(clip, "I reached level 7!");
        SDL_free(clip);
    }
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);

    // Without video nothing reaches the clipboard; an image share is not text.
    AndroidBridge headless;
    // ParseUri runs as an argument, after SetAction but before the body of PutExtra. The list is
    // therefore 0 "<init>", 1 "setAction", 2 "parse", which is why index 2 is checked below.
    auto image = headless.NewIntent();
    image.SetAction(AndroidBridge::kActionSend)
        .PutExtra(AndroidBridge::kExtraStream, headless.ParseUri("file:///data/shot.jpg"))
        .SetType("image/jpeg");
    headless.StartActivity(image);
    EXPECT_EQ(headless.ClipboardText(), "");
    EXPECT_EQ(headless.Calls()[2], (JavaCall{"android.net.Uri", "parse", {"file:///data/shot.jpg"}}));
}

TEST(Platform, RealIdentityByDefaultAndSettableByName) {
    EXPECT_EQ(eng::Platform::Current(), eng::Platform::Real());
    EXPECT_EQ(eng::Platform::Real(), eng::PlatformKind::Desktop);
    EXPECT_FALSE(eng::Platform::IsMobile());
    EXPECT_STREQ(eng::Platform::Name(), "desktop");
    {
        testsupport::LogCapture log;
        // An unknown name is refused with one log line and leaves the identity as it was, which
        // the check after this block confirms.
        EXPECT_FALSE(eng::Platform::SetFromName("windows-phone"));
        EXPECT_EQ(log.Count(), 1u);
    }
    EXPECT_EQ(eng::Platform::Current(), eng::PlatformKind::Desktop);
    ASSERT_TRUE(eng::Platform::SetFromName("android"));
    EXPECT_TRUE(eng::Platform::IsAndroid());
    EXPECT_TRUE(eng::Platform::IsMobile());
    EXPECT_FALSE(eng::Platform::IsIOS());
    ASSERT_TRUE(eng::Platform::SetFromName("ios"));
    EXPECT_TRUE(eng::Platform::IsIOS());
    EXPECT_STREQ(eng::Platform::Name(), "ios");
    // Without this the process would go on as "ios" for the tests that follow.
    eng::Platform::Set(eng::Platform::Real());
}

}  // namespace
