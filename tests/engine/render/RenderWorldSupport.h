#pragma once
// A world with a RenderSystem on the shared offscreen device (or none), a pixel camera (one world unit per
// pixel, world (0, 0) at the bottom-left of a 200 x 200 screen) and code-made sprites.
#include <memory>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRef.h"

namespace rtest {

// A square texture: fully opaque white, or with the right half transparent.
inline std::shared_ptr<eng::Texture> SquareTexture(bool halfOpaque = false) {
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    if (halfOpaque)
        for (int y = 0; y < 16; ++y)
            for (int x = 8; x < 16; ++x) px[(y * 16 + x) * 4 + 3] = 0;
    return eng::Texture::FromPixels(16, 16, px.data());
}

class RenderWorld : public ::testing::Test {
protected:
    // withDevice false: visibility bookkeeping only, on a screen of the given size.
    void Start(bool withDevice = true) {
        if (withDevice) {
            dev = SharedDevice();
            if (!dev) GTEST_SKIP() << "no OpenGL ES context can be created here";
            dev->Resize(200, 200);
        }
        world = std::make_unique<eng::World>();
        eng::World::SetCurrent(world.get());
        rs = eng::RenderSystem::Install(*world, withDevice ? dev : nullptr);
        rs->SetScreenSize({200, 200});
        eng::SortingLayers::Set({"Back", "Default", "Middle", "Front"});
    }
    void TearDown() override {
        world.reset();
        eng::SortingLayers::LoadFromAssets();
    }
    eng::Camera* PixelCamera(eng::Color background = eng::Color::White()) {
        eng::Object* o = world->CreateObject("Main Camera");
        o->SetTag("MainCamera");
        o->transform().SetPosition(eng::Vec3(100, 100, -10));
        auto* c = o->AddComponent<eng::Camera>();
        c->orthographicSize = 100;
        c->backgroundColor = background;
        return c;
    }
    // A sprite `size` world units wide at pivot centre.
    eng::SpriteRef MakeSprite(float size, bool halfOpaque = false) {
        auto tex = SquareTexture(halfOpaque);
        textures.push_back(tex);
        return eng::SpriteRef(
            eng::Sprite::FromTexture("test_" + std::to_string(textures.size()), tex, 16.0f / size));
    }
    Frame RenderFrame() {
        world->Frame(1.0f / 60.0f);
        return dev ? Grab(*dev) : Frame{};
    }

    eng::GraphicsDevice* dev = nullptr;
    std::unique_ptr<eng::World> world;
    eng::RenderSystem* rs = nullptr;
    std::vector<std::shared_ptr<eng::Texture>> textures;
};

}  // namespace rtest
