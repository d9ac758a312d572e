#pragma once
// The on-screen log for testing on a device: a "LOG" button at the top left opens a draggable "Console"
// window listing the engine log's messages, coloured by severity, with "Clear" and "Collapse" (hide a
// message equal to the one before it). Drawn by the debug GUI for every live console of its world.
//
// Messages may be written on any thread (fetches, the music streamer): the listener only queues them, and
// the main thread moves them into the list at its next frame or GUI pass. The list keeps the newest
// kMaxLogs records.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace eng {

class DisplayLog : public Component {
public:
    struct Log {
        std::string message;
        std::string stackTrace;
        Severity type = Severity::Info;
    };
    static constexpr size_t kMaxLogs = 1000;
    static constexpr int margin = 20;

    ~DisplayLog() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    bool show = false;      // the window is open
    bool collapse = false;  // hide a message equal to the one before it

    // Moves what the listener queued into the list (main thread).
    void TakePending();
    const std::deque<Log>& logs() const { return logs_; }
    // The records the window lists, oldest first.
    std::vector<const Log*> Shown() const;
    void Clear() { logs_.clear(); }

    // The button and the window; only inside a debug GUI frame of a `screenW` x `screenH` pixel screen.
    void OnGUI(float screenW, float screenH);

private:
    // Shared with the listener, which may still run on a worker thread while the console goes away.
    struct Inbox {
        std::mutex mutex;
        std::deque<Log> pending;
    };
    void StopListening();

    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    int listener_ = 0;
    std::deque<Log> logs_;
    bool placed_ = false;
};

}  // namespace eng
