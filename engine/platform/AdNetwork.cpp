/*
 * Plays an ad network as one small state machine per format: Idle, Loading, Loaded, Showing. Load
 * and Show queue delayed tasks on the dispatcher, and each task carries the slot's generation from
 * when it was queued; if the slot has moved on by then, the task does nothing. State changes
 * happen under mutex_, while listeners are called with it released. Tasks already running from the
 * dispatcher call Deliver directly, whereas Show and Close go through PostEvent.
 */
#include "engine/platform/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Trace.h"

namespace eng {

const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Banner:
            return "banner";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "?";
}

namespace {

// Called with mutex_ held, so the trace lines come in the order of the state changes. Trace::Write
// must therefore not call back into the network.
void TraceAd(AdFormat f, const char* action) {
    Trace::Write("ad", {{"format", ToString(f)}, {"action", action}});
}

// A setting clamped to [lo, hi], with one log line when it was outside.
double Clamped(const Settings& s, const char* key, double def, double lo, double hi) {
    const double v = s.GetDouble(key, def);
    // Has to come before the clamp: comparisons with NaN are false, so std::clamp would hand it
    // straight back. Infinities also get the default, not the nearer limit.
    if (!std::isfinite(v)) {
        Log::Warning(std::string("settings: ") + key + " is not a number; using " + std::to_string(def));
        return def;
    }
    const double c = std::clamp(v, lo, hi);
    if (c != v)
        Log::Warning(std::string("settings: ") + key + " " + std::to_string(v) + " clamped to " +
                     std::to_string(c));
    return c;
}

bool IsFullScreen(AdFormat f) {
    return f != AdFormat::Banner;
}

}  // namespace

AdNetwork& AdNetwork::Instance() {
    // Never destroyed: answers posted to the dispatcher may outlive every other static.
    static AdNetwork* n = new AdNetwork();
    return *n;
}

// Queued tasks keep a plain pointer to this object, so it must outlive everything it has posted.
AdNetwork::AdNetwork(MainThreadDispatcher& dispatcher) : dispatcher_(dispatcher) {}

void AdNetwork::Configure(const Settings& settings) {
    Knobs k;
    k.fillRate = Clamped(settings, "ads.fill_rate", 1.0, 0.0, 1.0);
    k.latencySeconds = Clamped(settings, "ads.latency_seconds", 0.5, 0.0, 3600.0);
    // Clamped before the cast, since converting a double too large for int64_t is undefined.
    // Fractions are cut off: 2.9 means two failures.
    k.failNext = static_cast<int64_t>(Clamped(settings, "ads.fail_next", 0, 0, 1e9));
    k.rewardSeconds = Clamped(settings, "ads.reward_seconds", 5.0, 0.0, 3600.0);
    k.closeSeconds = Clamped(settings, "ads.close_seconds", 6.0, 0.0, 3600.0);
    k.bannerHeightDp = Clamped(settings, "ads.banner_height_dp", 50.0, 0.0, 500.0);
    std::lock_guard<std::mutex> lock(mutex_);
    knobs_ = k;
    // The working count that Answer uses up; knobs() goes on showing the configured number.
    failNext_ = k.failNext;
}

void AdNetwork::Seed(uint64_t seed) {
    std::lock_guard<std::mutex> lock(mutex_);
    gen_.seed(seed);
}

void AdNetwork::SetAutoClose(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    autoClose_ = on;
}

void AdNetwork::Initialize(const std::string& appId) {
    std::lock_guard<std::mutex> lock(mutex_);
    initialized_ = true;
    Log::Info("ads: network started" + (appId.empty() ? std::string() : " for " + appId));
}

bool AdNetwork::initialized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

void AdNetwork::SetListener(AdFormat f, Listener l) {
    std::lock_guard<std::mutex> lock(mutex_);
    slots_[static_cast<int>(f)].listener = std::move(l);
}

void AdNetwork::Load(AdFormat f, const std::string& /*unitId*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& s = slots_[static_cast<int>(f)];
    // A format that is already Loaded is let through: its ad is given up, and IsLoaded is false
    // until the new answer arrives.
    if (s.state == State::Loading || s.state == State::Showing) return;
    s.state = State::Loading;
    const uint64_t g = ++s.generation;
    TraceAd(f, "load");
    // The dispatcher must queue this and return, because Answer locks mutex_, which is still held
    // here.
    dispatcher_.PostDelayed([this, f, g] { Answer(f, g); }, knobs_.latencySeconds);
}

void AdNetwork::Answer(AdFormat f, uint64_t generation) {
    bool ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Slot& s = slots_[static_cast<int>(f)];
        // If a load went out as generation 4 and Destroy made it 5, the late answer still carries
        // 4 and ends here.
        if (s.generation != generation || s.state != State::Loading) return;
        // A forced failure takes no number from gen_, so the random sequence waits until the
        // forced failures are used up.
        if (failNext_ > 0) {
            --failNext_;
            ok = false;
        } else {
            // Drawn even at fill rate 0 or 1, so one seed gives one sequence whatever the rate.
            ok = std::uniform_real_distribution<double>(0.0, 1.0)(gen_) < knobs_.fillRate;
        }
        s.state = ok ? State::Loaded : State::Idle;
        TraceAd(f, ok ? "loaded" : "failed");
    }
    // The state is already set and the lock released, so a listener may call Show or Load right
    // from this event.
    Deliver(f, ok ? Event::Loaded : Event::Failed);
}

bool AdNetwork::IsLoaded(AdFormat f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_[static_cast<int>(f)].state == State::Loaded;
}

bool AdNetwork::Show(AdFormat f) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Slot& s = slots_[static_cast<int>(f)];
        if (s.state != State::Loaded) return false;
        if (IsFullScreen(f)) {
            // The format's own slot is Loaded at this point, so only another full-screen ad can
            // match.
            for (int i = 0; i < 3; ++i)
                if (IsFullScreen(AdFormat(i)) && slots_[i].state == State::Showing) return false;
        }
        s.state = State::Showing;
        s.shownAt = dispatcher_.Now();
        s.rewarded = false;
        const uint64_t g = ++s.generation;
        TraceAd(f, "show");
        // Both timers carry this showing's generation. By default the reward comes at 5 seconds
        // and the automatic close at 6; with a close time shorter than the reward time, Close
        // bumps the generation first and the reward is never granted.
        if (f == AdFormat::Rewarded) dispatcher_.PostDelayed([this, g] { Earn(g); }, knobs_.rewardSeconds);
        if (IsFullScreen(f) && autoClose_)
            dispatcher_.PostDelayed([this, f, g] { AutoClose(f, g); }, knobs_.closeSeconds);
    }
    PostEvent(f, Event::Opened);
    return true;
}

void AdNetwork::Earn(uint64_t generation) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Slot& s = slots_[static_cast<int>(AdFormat::Rewarded)];
        if (s.generation != generation || s.state != State::Showing || s.rewarded) return;
        s.rewarded = true;
        TraceAd(AdFormat::Rewarded, "rewarded");
    }
    Deliver(AdFormat::Rewarded, Event::Rewarded);
}

void AdNetwork::AutoClose(AdFormat f, uint64_t generation) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const Slot& s = slots_[static_cast<int>(f)];
        if (s.generation != generation || s.state != State::Showing) return;
    }
    // Close locks mutex_ itself, so the lock of the check above must be gone by now.
    Close();
}

void AdNetwork::Hide(AdFormat f) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& s = slots_[static_cast<int>(f)];
    if (f != AdFormat::Banner || s.state != State::Showing) return;
    // Back to Loaded, so the banner can be shown again without a new load. The generation can
    // stay, as a banner has no timers running.
    s.state = State::Loaded;
    TraceAd(f, "close");
}

// Sends no Closed event, even for an ad on screen; only the trace shows it.
void AdNetwork::Destroy(AdFormat f) {
    std::lock_guard<std::mutex> lock(mutex_);
    Slot& s = slots_[static_cast<int>(f)];
    if (s.state == State::Showing) TraceAd(f, "close");
    s.state = State::Idle;
    ++s.generation;
}

bool AdNetwork::IsShowing(AdFormat f) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return slots_[static_cast<int>(f)].state == State::Showing;
}

bool AdNetwork::IsFullScreenOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // The indices are the values of Interstitial and Rewarded in AdFormat, so renumbering the enum
    // would break this, OpenFormat and Close.
    return slots_[1].state == State::Showing || slots_[2].state == State::Showing;
}

AdFormat AdNetwork::OpenFormat() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Also answers Interstitial when nothing is open, so ask IsFullScreenOpen first.
    return slots_[2].state == State::Showing ? AdFormat::Rewarded : AdFormat::Interstitial;
}

void AdNetwork::Close() {
    AdFormat closed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int open = slots_[1].state == State::Showing ? 1 : slots_[2].state == State::Showing ? 2 : -1;
        if (open < 0) return;
        closed = AdFormat(open);
        Slot& s = slots_[open];
        s.state = State::Idle;
        ++s.generation;  // a reward still counting down is forgotten
        TraceAd(closed, "close");
    }
    PostEvent(closed, Event::Closed);
}

double AdNetwork::RewardSecondsLeft() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot& s = slots_[static_cast<int>(AdFormat::Rewarded)];
    if (s.state != State::Showing || s.rewarded) return 0;
    // Shown at 10 with a 5 second reward, this gives 3 at time 12. The floor of 0 covers the
    // moment when the reward is due but Earn has not run yet.
    return std::max(0.0, s.shownAt + knobs_.rewardSeconds - dispatcher_.Now());
}

// False again once the ad is closed, even if the reward was earned.
bool AdNetwork::RewardEarned() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Slot& s = slots_[static_cast<int>(AdFormat::Rewarded)];
    return s.state == State::Showing && s.rewarded;
}

void AdNetwork::Deliver(AdFormat f, Event e) {
    Listener l;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The copy lets the listener replace itself or call the network while it runs. As it is
        // looked up only now, an event goes to whoever is set at delivery, not when it was posted.
        l = slots_[static_cast<int>(f)].listener;
    }
    if (l) l(e);
}

void AdNetwork::PostEvent(AdFormat f, Event e) {
    dispatcher_.Post([this, f, e] { Deliver(f, e); });
}

void AdNetwork::Reset() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (Slot& s : slots_) {
            s.state = State::Idle;
            // Bumped, not set back to zero, so tasks still queued from the earlier run cannot
            // match a new load.
            ++s.generation;
            s.listener = nullptr;
            s.rewarded = false;
        }
        autoClose_ = false;
        initialized_ = false;
        gen_.seed(1);
    }
    Configure();
}

}  // namespace eng
