#pragma once
// Plays animation clips by name on its object and its descendants: one clip at a time, with a queue of clips
// to follow it. Each frame the current clip is sampled at its time and the values are written to the objects
// its tracks name: transform channels, the colour of the object's first Tintable component, the active flag.
// Channels a clip does not animate keep their values. Events of the clip go to the listeners added here and
// to components of this object that implement AnimationEventReceiver.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Tintable;

class Animator : public Component {
public:
    // Editor fields.
    std::vector<std::string> clips;  // the clips it can play, by name (assets/anim/<name>.json)
    std::string defaultClip;         // also playable; started on Awake when playOnAwake
    bool playOnAwake = true;
    float speed = 1;  // playback rate; 0 holds the pose

    void Awake() override;
    // Advances the current clip by Time::deltaTime() * speed, so a time scale of 0 freezes it.
    void Update() override;

    // Starts the clip from its beginning, replacing the current one and dropping the queue. Returns false
    // (and logs once per name) when the animator does not know the clip or it could not be loaded; the
    // current clip then plays on.
    bool Play(const std::string& name);
    // Plays the clip once the current one has ended (a looping one: at the end of its current lap). With
    // nothing playing it starts at once. Several queued clips play in turn.
    bool PlayQueued(const std::string& name);
    // Holds the current pose; the queue is dropped and no clip is current.
    void Stop();

    // A clip is current and has not reached its end (a looping clip plays until stopped or replaced).
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // The clip being played, or the last one played once it ended; "" after Stop or before any Play.
    const std::string& currentClip() const { return clipName_; }
    // Fraction of the current clip played: 0..1 for a single play; a looping clip adds its completed laps
    // (2.25 is a quarter into the third lap). 1 once a clip ended; 0 without a clip.
    float normalizedTime() const;
    // Seconds into the current lap of the current clip.
    float time() const { return time_; }
    size_t queuedCount() const { return queue_.size(); }

    // Whether the clip is among `clips` or is the default clip.
    bool HasClip(std::string_view name) const;
    void AddClip(const std::string& name);

    // Listeners get the name of each event of the playing clip. Returns an id for RemoveEventListener.
    int AddEventListener(std::function<void(const std::string&)> listener);
    void RemoveEventListener(int id);

    // Moves the current clip on by `dt` seconds of clip time and applies it (Update calls this).
    void Advance(float dt);

private:
    struct Target {
        Ref<Object> object;
        // Scratch of one sample: what the clip's tracks wrote, committed together.
        uint8_t touched = 0;
        Vec3 position{};
        float rotation = 0;
        Vec3 scale{1, 1, 1};
        Color color;
        Tintable* tintable = nullptr;
        int active = -1;
    };
    using ClipPtr = std::shared_ptr<const AnimationClip>;

    ClipPtr Resolve(const std::string& name);
    void StartClip(ClipPtr clip);
    void Bind();
    void Apply(float localTime);
    // Fires the clip's events in from..to; false when a handler replaced or stopped the clip.
    bool FireEvents(const AnimationClip& clip, float from, float to);
    void Dispatch(const std::string& event);
    void ReportOnce(const std::string& key, const std::string& message);
    std::string Where() const;

    ClipPtr clip_;
    std::string clipName_;
    float time_ = 0;  // seconds into the current lap
    long laps_ = 0;   // completed laps of a looping clip
    bool playing_ = false;
    uint64_t generation_ = 0;  // changes whenever a clip starts or stops
    std::deque<ClipPtr> queue_;
    std::vector<Target> targets_;
    std::vector<int> trackTarget_;  // per track of clip_: index into targets_, -1 when the path is missing
    std::vector<std::pair<int, std::function<void(const std::string&)>>> listeners_;
    int nextListener_ = 1;
    std::set<std::string> reported_;
};

}  // namespace eng
