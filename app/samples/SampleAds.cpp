/*
 * Ties three ad formats of the shared ad network to log lines and two buttons. Start gives each
 * format its listener before asking for a load, so the listener is in place for whatever that load
 * reports. From then on the listener keeps things going: a loaded banner is shown, a closed ad is
 * loaded again. The buttons only ask for an ad to be shown, and a separate routine logs the
 * passing seconds.
 */
#include "app/samples/SampleAds.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

REGISTER_COMPONENT(SampleAds)

using eng::AdFormat;
using eng::AdNetwork;

namespace {

void Button(eng::World& w, eng::Object* canvas, const char* name, const char* label, float y,
            AdFormat format) {
    eng::Object* o = w.CreateObject(name, canvas);
    auto* rt = o->AddComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    rt->anchoredPosition = {0, y};
    rt->sizeDelta = {640, 160};
    o->AddComponent<eng::Image>()->color = eng::Color(0.25f, 0.45f, 0.85f, 1);
    // The format is captured by value because the listener runs after this function has returned.
    // A refused Show is only logged; pressing the button starts no load.
    o->AddComponent<eng::Button>()->AddListener([format] {
        if (!AdNetwork::Instance().Show(format))
            eng::Log::Info(std::string("sample_ads: no ") + eng::ToString(format) + " ready");
    });
    eng::Object* t = w.CreateObject("label", o);
    auto* trt = t->AddComponent<eng::RectTransform>();
    trt->anchorMin = {0, 0};
    trt->anchorMax = {1, 1};
    trt->sizeDelta = {0, 0};
    auto* text = t->AddComponent<eng::Text>();
    text->text = label;
    text->fontSize = 56;
}

}  // namespace

void SampleAds::Start() {
    AdNetwork& n = AdNetwork::Instance();
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        // Captures the format alone and not the component, so an event touches no member of this
        // object.
        n.SetListener(f, [f](AdNetwork::Event e) {
            AdNetwork& net = AdNetwork::Instance();
            const std::string name = eng::ToString(f);
            switch (e) {
                case AdNetwork::Event::Loaded:
                    // Only the banner shows itself; the other formats wait for their button.
                    if (f == AdFormat::Banner) net.Show(f);
                    break;
                case AdNetwork::Event::Failed:
                    eng::Log::Info("sample_ads: " + name + " failed");
                    break;
                case AdNetwork::Event::Rewarded:
                    eng::Log::Info("sample_ads: rewarded");
                    break;
                case AdNetwork::Event::Closed:
                    eng::Log::Info("sample_ads: " + name + " closed");
                    net.Load(f, "sample");
                    break;
                case AdNetwork::Event::Opened:
                    break;
            }
        });
        n.Load(f, "sample");
    }
    BuildButtons();
    StartRoutine(Tick());
}

void SampleAds::OnDestroy() {
    for (AdFormat f : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded}) {
        // The listener goes first: a Closed event during Destroy would otherwise start a new load.
        AdNetwork::Instance().SetListener(f, {});
        AdNetwork::Instance().Destroy(f);
    }
}

void SampleAds::BuildButtons() {
    eng::World& w = world();
    eng::Object* root = w.CreateObject("sample_ads_canvas", &gameObject());
    auto* c = root->AddComponent<eng::Canvas>();
    c->referenceResolution = {1080, 1920};
    // Centres 300 apart with a height of 160 leave a gap of 140 between the buttons.
    Button(w, root, "btn_show_interstitial", "Interstitial", 150, AdFormat::Interstitial);
    Button(w, root, "btn_show_rewarded", "Rewarded video", -150, AdFormat::Rewarded);
}

eng::Routine SampleAds::Tick() {
    for (int s = 1;; ++s) {
        co_await eng::wait(1.0f);
        eng::Log::Info("sample_ads: game time " + std::to_string(s) + " s");
    }
}
