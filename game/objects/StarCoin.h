#pragma once
// A collectible star coin. Its code (level id and position) is recorded when a won session credits it, so
// a coin taken once does not come back in later plays of that level.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class StarCoin : public eng::Component {
public:
    // The current level id, then the integer parts of 10 x and 10 y (towards zero, sign kept), no separator.
    std::string code() const;
    static std::string MakeCode(const std::string& levelId, eng::Vec2 position);

    bool IsFinished() const { return finished; }
    void End();
    // The coin's end burst on its child "ps_end".
    void RunEndPS();
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    bool finished = false;
};
