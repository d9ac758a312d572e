/*
 * Runs coroutines as entries, each with a state that says which nested coroutine is innermost and
 * what it waits for. An awaiter records the wait, and the frame or fixed-step pass resumes the
 * entry once it is over. Stopping or finishing only marks an entry. Compact frees marked entries
 * when depth_ is back at 0, so a running routine may itself start and stop routines.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    // A nested routine hands control straight back to the one awaiting it, which becomes current
    // again. The root has no continuation: it marks the whole entry finished, and the no-op handle
    // returns control to Resume.
    if (p.continuation) {
        if (p.state) p.state->current = p.continuation;
        return p.continuation;
    }
    if (p.state) p.state->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    // One error policy: nothing escapes the frame loop; the routine ends here.
    std::string message;
    try {
        throw;
    } catch (const std::exception& e) {
        message = std::string("routine stopped by an exception: ") + e.what();
    } catch (...) {
        message = "routine stopped by an unknown exception";
    }
    if (state)
        state->failure = std::move(message);
    else
        Log::Error(message);
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineState* st = h.promise().state;
    st->current = h;
    st->kind = kind;
    RoutineScheduler* s = st->scheduler;
    // Both passes need a later frame or step than the one stored here, so even wait(0) does not
    // resume in the same frame.
    st->sinceFrame = s->frame();
    st->sinceStep = s->step();
    if (kind == WaitKind::Seconds) st->wakeAt = s->gameTime() + seconds;
}

RoutineScheduler::~RoutineScheduler() {
    entries_.clear();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine r, bool isInvoke) {
    if (!r.valid() || r.done()) return {};
    auto e = std::make_unique<Entry>(Entry{nextId_++, owner, std::move(r), RoutineState{}, isInvoke});
    e->state.scheduler = this;
    e->state.current = e->root.handle();
    // The promise points into the entry, which is on the heap so that its address holds when
    // entries_ grows.
    e->root.handle().promise().state = &e->state;
    Entry* raw = e.get();
    entries_.push_back(std::move(e));
    // Copied out first, since Compact below may free the entry.
    RoutineHandle h{raw->id};
    Resume(*raw);
    if (raw->state.finished || raw->cancelled) {
        if (depth_ == 0) Compact();
    }
    return h;
}

void RoutineScheduler::Resume(Entry& e) {
    if (e.cancelled || e.state.finished) return;
    // Our awaitables set kind again when they suspend, so None after the resume means that none of
    // them did; the check at the end relies on this.
    e.state.kind = WaitKind::None;
    e.running = true;
    // A count rather than a flag, because a routine can start another and so resume inside this
    // call.
    ++depth_;
    e.state.current.resume();
    --depth_;
    e.running = false;
    if (!e.state.failure.empty()) {
        Log::Error((e.owner ? e.owner->gameObject().name() + ": " + ComponentTypeName(*e.owner) + " " : "") +
                   e.state.failure);
        e.state.failure.clear();
    }
    if (e.state.kind == WaitKind::None && !e.state.finished) {
        // Suspended on something that is not ours (a foreign awaitable): end it rather than leak it.
        e.state.finished = true;
    }
}

void RoutineScheduler::Cancel(Entry& e) {
    // Only a mark, as the routine may be cancelling itself and its frame is still executing.
    e.cancelled = true;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    for (auto& e : entries_)
        if (e->id == h.id) Cancel(*e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner) Cancel(*e);
    if (depth_ == 0) Compact();
}

void RoutineScheduler::StopInvokes(Component* owner) {
    for (auto& e : entries_)
        if (e->owner == owner && e->isInvoke) Cancel(*e);
    if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto& e : entries_)
        if (e->id == h.id) return !e->cancelled && !e->state.finished;
    return false;
}

size_t RoutineScheduler::Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += (!e->cancelled && !e->state.finished);
    return n;
}

void RoutineScheduler::Compact() {
    // Frames of ended or cancelled routines are destroyed here, never while they run.
    auto keep = [](const std::unique_ptr<Entry>& e) {
        // A running entry stays even when cancelled: destroying a coroutine that is not suspended
        // is undefined behaviour.
        return !(e->cancelled || e->state.finished) || e->running;
    };
    // Most frames end none: skip the partition (and its scratch buffer).
    if (std::all_of(entries_.begin(), entries_.end(), keep)) return;
    // Dead entries leave the list before they are destroyed, because destructors of a routine's
    // locals may call back into the scheduler and must find the list whole.
    std::vector<std::unique_ptr<Entry>> dead;
    auto it = std::stable_partition(entries_.begin(), entries_.end(), keep);
    for (auto j = it; j != entries_.end(); ++j) dead.push_back(std::move(*j));
    entries_.erase(it, entries_.end());
    dead.clear();
}

void RoutineScheduler::RunFrame(double gameTime, uint64_t frame, bool frozen) {
    gameTime_ = gameTime;
    frame_ = frame;
    ++depth_;
    // Routines started during this pass are appended beyond n; they have already run up to their
    // first wait.
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.cancelled || e.state.finished || e.running) continue;
        RoutineState& st = e.state;
        bool ready = false;
        switch (st.kind) {
            case WaitKind::Frame:
                ready = !frozen && frame > st.sinceFrame;
                break;
            case WaitKind::Seconds:
                // The small tolerance absorbs rounding in the summed time: a wakeAt of 1.2 is met
                // at 1.199995.
                ready = !frozen && frame > st.sinceFrame && gameTime + 1e-5 >= st.wakeAt;
                break;
            // Fixed-step waits are left to RunFixedStep.
            default:
                break;
        }
        if (ready) Resume(e);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

void RoutineScheduler::RunFixedStep(uint64_t step) {
    // Stored before resuming, so a routine woken in step 7 that waits again records 7 and goes on
    // in step 8.
    step_ = step;
    ++depth_;
    size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.cancelled || e.state.finished || e.running) continue;
        if (e.state.kind == WaitKind::FixedStep && step > e.state.sinceStep) Resume(e);
    }
    --depth_;
    if (depth_ == 0) Compact();
}

}  // namespace eng
