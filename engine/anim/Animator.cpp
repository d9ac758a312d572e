/*
 * Drives one clip at a time over a tree of objects. Play and PlayQueued resolve a name to a clip,
 * StartClip binds its tracks to objects and shows the first pose, and Advance then moves time on,
 * samples through Apply and fires events. Both Apply and the event handlers can run outside code
 * that calls back into Play or Stop, so generation_ is raised at each start, stop and end. Code
 * that has called out compares it with the value saved before and gives up if it differs, since
 * the members may then describe another clip.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/anim/AnimationClipLibrary.h"
#include "engine/anim/AnimationEventReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Tintable.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"

namespace eng {

REGISTER_COMPONENT(Animator, FIELD(clips), FIELD(defaultClip), FIELD(playOnAwake), FIELD(speed))

namespace {

// Bits for Target::touched. They record which channels a sample has written, so Apply commits just
// those and leaves the others alone.
enum Touched : uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kColor = 8 };

// A runaway chain of empty queued clips must not spin the frame.
constexpr int kMaxClipsPerAdvance = 64;

}  // namespace

std::string Animator::Where() const {
    return "animator on \"" + gameObject().name() + "\"";
}

void Animator::ReportOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a new key. The callers put a different word in front of each
    // kind of key, so an unknown clip and a missing path with the same text are still reported
    // separately.
    if (reported_.insert(key).second) Log::Error(Where() + ": " + message);
}

void Animator::Awake() {
    if (!std::isfinite(speed) || speed < 0) {
        Log::Error(Where() + ": speed " + std::to_string(speed) + " is not 0 or more; playing at 1");
        speed = 1;
    }
    // Load the clips now, so a missing one is reported with the scene rather than at its first play.
    for (const auto& name : clips) AnimationClipLibrary::Get(name);
    if (!defaultClip.empty()) {
        AnimationClipLibrary::Get(defaultClip);
        if (playOnAwake) Play(defaultClip);
    }
}

void Animator::Update() {
    Advance(Time::deltaTime() * speed);
}

bool Animator::HasClip(std::string_view name) const {
    if (name.empty()) return false;
    // The default clip counts without being listed, so AddClip does not add it to clips either.
    if (name == defaultClip) return true;
    return std::find(clips.begin(), clips.end(), name) != clips.end();
}

void Animator::AddClip(const std::string& name) {
    if (!HasClip(name)) clips.push_back(name);
}

Animator::ClipPtr Animator::Resolve(const std::string& name) {
    if (!HasClip(name)) {
        ReportOnce("unknown " + name, "no clip named \"" + name + "\"");
        return nullptr;
    }
    // The library reports a missing or bad file once for the whole game.
    return AnimationClipLibrary::Get(name);
}

bool Animator::Play(const std::string& name) {
    // Resolved before anything is changed, so a bad name leaves the current clip and the queue as
    // they were.
    ClipPtr clip = Resolve(name);
    if (!clip) return false;
    queue_.clear();
    StartClip(std::move(clip));
    return true;
}

bool Animator::PlayQueued(const std::string& name) {
    ClipPtr clip = Resolve(name);
    if (!clip) return false;
    // A clip that has run to its end is still held in clip_ but no longer counts as playing, so
    // the new one starts at once instead of waiting behind it.
    if (!IsPlaying()) {
        queue_.clear();
        StartClip(std::move(clip));
    } else {
        queue_.push_back(std::move(clip));
    }
    return true;
}

void Animator::Stop() {
    // Tells an Advance or FireEvents further up the call stack that its clip is gone, for example
    // when an event handler calls Stop.
    ++generation_;
    playing_ = false;
    clip_.reset();
    clipName_.clear();
    queue_.clear();
    targets_.clear();
    trackTarget_.clear();
    time_ = 0;
    laps_ = 0;
}

bool Animator::IsPlaying() const {
    return playing_ && clip_;
}

bool Animator::IsPlaying(std::string_view name) const {
    return IsPlaying() && clipName_ == name;
}

float Animator::normalizedTime() const {
    if (!clip_) return 0;
    // A clip without length cannot be divided by: it reads 0 while it loops as a held pose and 1
    // otherwise.
    if (clip_->length <= 0) return playing_ && clip_->loop ? 0.0f : 1.0f;
    // With a length of 2, two completed laps and time_ at 0.5 this gives 2.25.
    return static_cast<float>(laps_) + time_ / clip_->length;
}

int Animator::AddEventListener(std::function<void(const std::string&)> listener) {
    // Ids only count up and are not reused, so removing an old id twice cannot take away a newer
    // listener.
    int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Animator::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Animator::StartClip(ClipPtr clip) {
    ++generation_;
    clip_ = std::move(clip);
    clipName_ = clip_->name;
    time_ = 0;
    laps_ = 0;
    playing_ = true;
    Bind();
    // The first pose shows at once, even when time stands still.
    Apply(0);
}

void Animator::Bind() {
    targets_.clear();
    // A track whose path is not found keeps -1 and is skipped by Apply, while the rest of the clip
    // still plays.
    trackTarget_.assign(clip_->tracks.size(), -1);
    for (size_t i = 0; i < clip_->tracks.size(); ++i) {
        const std::string& path = clip_->tracks[i].path;
        Object* o = &gameObject();
        if (!path.empty()) {
            // Paths are looked up once per start. A child added later under a missing path is
            // picked up only when a clip is started again.
            Transform* t = transform().Find(path);
            if (!t) {
                ReportOnce("path " + clipName_ + "/" + path,
                           "clip \"" + clipName_ + "\" animates \"" + path + "\", which is not a child");
                continue;
            }
            o = &t->gameObject();
        }
        // Tracks of the same object share one Target, so separate X and Y tracks build up a single
        // position that is set once.
        auto same = std::find_if(targets_.begin(), targets_.end(),
                                 [o](const Target& t) { return t.object.get() == o; });
        if (same == targets_.end()) {
            targets_.emplace_back();
            targets_.back().object = o->ref();
            same = targets_.end() - 1;
        }
        // An index is stored, not a pointer, because targets_ may reallocate as it grows.
        trackTarget_[i] = static_cast<int>(same - targets_.begin());
    }
}

void Animator::Apply(float localTime) {
    if (!clip_) return;
    for (Target& t : targets_) {
        t.touched = 0;
        t.active = -1;
    }
    const auto& tracks = clip_->tracks;
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (trackTarget_[i] < 0) continue;
        Target& t = targets_[static_cast<size_t>(trackTarget_[i])];
        Object* o = t.object.get();
        if (!o) continue;
        float v = tracks[i].curve.Evaluate(localTime);
        Transform& tr = o->transform();
        switch (tracks[i].property) {
            case AnimProperty::LocalPositionX:
            case AnimProperty::LocalPositionY:
            case AnimProperty::LocalPositionZ: {
                // The first position track reads the current value, so axes without a track
                // survive. At (3, 5, 0), an X track giving 7 results in (7, 5, 0).
                if (!(t.touched & kPosition)) t.position = tr.localPosition();
                t.touched |= kPosition;
                // Relies on the X, Y and Z position properties being consecutive in AnimProperty.
                int axis =
                    static_cast<int>(tracks[i].property) - static_cast<int>(AnimProperty::LocalPositionX);
                (axis == 0 ? t.position.x : axis == 1 ? t.position.y : t.position.z) = v;
                break;
            }
            case AnimProperty::LocalRotation:
                t.rotation = v;
                t.touched |= kRotation;
                break;
            case AnimProperty::LocalScaleX:
            case AnimProperty::LocalScaleY:
                if (!(t.touched & kScale)) t.scale = tr.localScale();
                t.touched |= kScale;
                (tracks[i].property == AnimProperty::LocalScaleX ? t.scale.x : t.scale.y) = v;
                break;
            case AnimProperty::ColorR:
            case AnimProperty::ColorG:
            case AnimProperty::ColorB:
            case AnimProperty::ColorA: {
                // Without a coloured component the bit stays clear, so every colour track of this
                // object searches again. The report key holds the path but not the channel, which
                // still keeps it to one message.
                if (!(t.touched & kColor)) {
                    t.tintable = o->GetComponent<Tintable>();
                    if (!t.tintable) {
                        ReportOnce("tint " + clipName_ + "/" + tracks[i].path,
                                   "clip \"" + clipName_ + "\" animates the colour of \"" +
                                       (tracks[i].path.empty() ? o->name() : tracks[i].path) +
                                       "\", which has no coloured component");
                        continue;
                    }
                    // The raw component pointer is fetched anew in each sample and used below only
                    // when kColor is set, so one left from an earlier sample is not followed.
                    t.color = t.tintable->tint();
                    t.touched |= kColor;
                }
                switch (tracks[i].property) {
                    case AnimProperty::ColorR:
                        t.color.r = v;
                        break;
                    case AnimProperty::ColorG:
                        t.color.g = v;
                        break;
                    case AnimProperty::ColorB:
                        t.color.b = v;
                        break;
                    default:
                        t.color.a = v;
                        break;
                }
                break;
            }
            case AnimProperty::Active:
                // The curve is a float, so a smooth ramp from 0 to 1 switches the object on where
                // it reaches 0.5.
                t.active = v >= 0.5f ? 1 : 0;
                break;
        }
    }
    // Active changes run OnEnable/OnDisable, which may play another clip here: collect them first and touch
    // no member after.
    std::vector<std::pair<Ref<Object>, bool>> activeChanges;
    for (Target& t : targets_) {
        Object* o = t.object.get();
        if (!o) continue;
        Transform& tr = o->transform();
        if (t.touched & kPosition) tr.SetLocalPosition(t.position);
        if (t.touched & kRotation) tr.SetLocalRotation(t.rotation);
        if (t.touched & kScale) tr.SetLocalScale(t.scale);
        if (t.touched & kColor) t.tintable->SetTint(t.color);
        // Objects already in the wanted state are left out, so SetActive is not called again on
        // every frame.
        if (t.active >= 0 && o->activeSelf() != (t.active == 1))
            activeChanges.emplace_back(t.object, t.active == 1);
    }
    // Each reference is resolved again because an earlier change in this loop may have destroyed
    // the object.
    for (auto& [ref, on] : activeChanges)
        if (Object* o = ref.get()) o->SetActive(on);
}

bool Animator::FireEvents(const AnimationClip& clip, float from, float to) {
    if (clip.events.empty()) return true;
    // Comparing generations rather than clips also catches a handler that restarts the very same
    // clip. The events still left in names are then dropped.
    uint64_t gen = generation_;
    std::vector<std::string> names;
    clip.EventsBetween(from, to, [&](const AnimationEvent& e) { names.push_back(e.name); });
    for (const auto& n : names) {
        Dispatch(n);
        if (generation_ != gen) return false;
    }
    return true;
}

void Animator::Dispatch(const std::string& event) {
    // Handlers may add or remove listeners and components: walk copies.
    auto listeners = listeners_;
    // Because of the copy, a listener removed by an earlier one still receives this event.
    for (auto& [id, fn] : listeners)
        if (fn) fn(event);
    auto components = gameObject().components();
    for (auto& c : components) {
        // Checked at each component's turn, so one that an earlier handler destroyed or disabled
        // gets nothing.
        if (c->IsDestroyed() || !c->enabled()) continue;
        if (auto* r = dynamic_cast<AnimationEventReceiver*>(c.get())) r->OnAnimationEvent(event);
    }
}

void Animator::Advance(float dt) {
    // Written as !(dt > 0) so that NaN is turned away together with zero and negative steps.
    if (!IsPlaying() || !(dt > 0) || !std::isfinite(dt)) return;
    // Each pass plays one clip to its end and hands the remaining time to the next in the queue.
    // If the limit is reached, the time still left is dropped.
    for (int step = 0; step < kMaxClipsPerAdvance && IsPlaying(); ++step) {
        ClipPtr clip = clip_;  // kept alive while handlers run
        uint64_t gen = generation_;
        const float length = clip->length;
        const bool loops = clip->loop && length > 0;
        const float from = time_;
        const float to = time_ + dt;

        if (clip->loop && length <= 0 && queue_.empty()) {
            // A looping pose: it holds, and its events fire on the first advance only.
            Apply(0);
            // For a held pose laps_ serves as the mark that its events have fired. It is set
            // before they fire, because a handler that starts another clip resets it for that
            // clip.
            if (generation_ != gen || laps_ > 0) return;
            laps_ = 1;
            FireEvents(*clip, 0, std::nextafter(0.0f, 1.0f));
            return;
        }
        if (loops && queue_.empty()) {
            Apply(clip->LocalTime(to));
            if (generation_ != gen) return;  // an active change restarted us
            // time_ moves on only after the events here, so a handler that calls time() sees the
            // value from before this step.
            if (!FireEvents(*clip, from, to)) return;
            if (to >= length) {
                // One step may span several laps: with length 2, going from 1.5 to 4.5 adds two
                // laps and leaves time_ at 0.5.
                laps_ += static_cast<long>(std::floor(to / length));
                time_ = std::fmod(to, length);
            } else {
                time_ = to;
            }
            return;
        }

        // A single play ends at its length; a looping clip with a queue after it ends with its current lap.
        const float end = length <= 0 ? 0.0f : (loops ? (std::floor(from / length) + 1) * length : length);
        if (to < end) {
            time_ = to;
            Apply(clip->LocalTime(to));
            if (generation_ != gen) return;
            FireEvents(*clip, from, to);
            return;
        }
        time_ = loops ? length : end;
        Apply(length);  // the exact last pose, not the wrapped first one
        if (generation_ != gen) return;
        // An empty clip's events still fire once, although its time cannot advance.
        float eventsTo =
            loops ? end : std::max(to, std::nextafter(from, std::numeric_limits<float>::infinity()));
        if (!FireEvents(*clip, from, eventsTo)) return;
        if (loops) ++laps_;
        // The overshoot goes to the next clip: at 0.8 of a clip of length 1, a step of 0.5 leaves
        // 0.3.
        dt = to - end;
        // Looked at after the events have fired. The clip still counts as playing during them, so
        // a handler calling PlayQueued adds to this queue and playback goes straight on.
        if (queue_.empty()) {
            // clip_ and clipName_ are kept, so the finished clip can still be asked for its name
            // and normalised time.
            playing_ = false;
            time_ = length;
            ++generation_;
            return;
        }
        ClipPtr next = std::move(queue_.front());
        // Taken off before the start, since StartClip may run code that clears or refills the
        // queue.
        queue_.pop_front();
        StartClip(std::move(next));
        if (!(dt > 0)) return;
    }
}

}  // namespace eng
