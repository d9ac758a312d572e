#pragma once
// What the level's objects and the blob tell the running session (the game director implements it), so
// that they need not know the director. Reached by a typed look-up: Current() is the session in force, or
// null outside a level.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameSessionEvent.h"

class SessionEvents : public eng::Component {
public:
    virtual void AddGameSessionEvent(GameSessionEvent gameEvent) = 0;
    // A star coin was taken in this session (credited only if the session is won).
    virtual void TakenStarForSession(const std::string& code_star) = 0;
    // The blob left the playing field (a "Beyond" zone): the session cannot go on.
    virtual void BublLeftField() = 0;
    // The level is won and its end is on the way: leaving now would throw the win away.
    virtual bool WinPending() const { return false; }

    static SessionEvents* Current() { return current_.get(); }

protected:
    // The implementation makes itself the session in force when it wakes.
    void BecomeCurrent() { current_ = ref<SessionEvents>(); }

private:
    inline static eng::Ref<SessionEvents> current_;
};
