/*
 * Pins the one log line that Require writes when the needed pointer is null, and the quiet path
 * where it hands back a pointer that is set. The line joins object name, component type and need,
 * for components added in code and through the registry alike.
 */
#include "engine/data/Require.h"

#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"
#include "tests/engine/LogCapture.h"

namespace {

TEST(RequireTest, AMissingPieceLogsOneLineNamingObjectComponentAndNeed) {
    LogCapture log;
    eng::World w;
    eng::Object* o = w.CreateObject("main camera");
    auto* cam = o->AddComponent<eng::Camera>();
    EXPECT_EQ(eng::Require(*cam, o->GetComponent<eng::Text>(), "Text for its label"), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "main camera: Camera needs a Text for its label");

    auto* text = o->AddComponent<eng::Text>();
    EXPECT_EQ(eng::Require(*cam, o->GetComponent<eng::Text>(), "Text for its label"), text);
    EXPECT_EQ(log.lines.size(), 1u);  // found: nothing logged
}

TEST(RequireTest, AComponentFromALoadedSceneGoesByItsRegisteredName) {
    LogCapture log;
    eng::World w;
    eng::Object* o = w.CreateObject("label");
    // The cast holds because the registered name asked for is that of eng::Text.
    auto* text = static_cast<eng::Text*>(eng::ComponentRegistry::Get().Add(*o, "Text"));
    ASSERT_NE(text, nullptr);
    eng::Require(*text, o->GetComponent<eng::Camera>(), "Camera");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "label: Text needs a Camera");
}

}  // namespace
