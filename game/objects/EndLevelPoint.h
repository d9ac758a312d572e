#pragma once
// The level's goal: closed until every checkpoint star is taken, then open; the blob entering it open wins.
#include "engine/core/Component.h"

class EndLevelPoint : public eng::Component {
public:
    // Opens the end point; the director calls it whenever no checkpoint is left open (maybe more than once).
    void Open();
    bool IsOpen() const { return open; }
    bool IsFinished() const { return finish; }

    void Start() override;
    void OnTriggerEnter2D(eng::Collider2D& other) override;

private:
    void Begin();

    bool finish = false;
    bool open = false;
    bool started = false;
};
