#pragma once
// Frame times of one scene and its physics steps, summed up as the trace's "frame" line.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class FrameStats {
public:
    // Starts a scene: drops the samples of the one before. `steps` is the world's physics step count now.
    void Begin(std::string scene, uint64_t steps);
    // A frame's wall time, the game time it ended at, the processor time its thread spent on it, and the
    // time since the frame before began (what the player sees between two pictures).
    void Add(double frameMs, double gameTime = 0, double cpuMs = 0, double intervalMs = 0) {
        samples_.push_back(frameMs);
        times_.push_back(gameTime);
        cpu_.push_back(cpuMs);
        intervals_.push_back(intervalMs);
    }
    // The calling thread's processor time so far, in milliseconds.
    static double ThreadCpuMs();
    // The scene was loaded outside its frames (between two of them, or behind the window's first card), in
    // `ms`: "load_ms" (0 when its first frame loaded it).
    void SetLoadMs(double ms) { loadMs_ = ms; }
    bool Empty() const { return samples_.empty(); }
    const std::string& scene() const { return scene_; }

    // The nearest-rank percentile `p` (0..100) of the samples; 0 without any.
    double Percentile(double p) const;
    // The "frame" line's fields; `steps` is the world's physics step count now. Besides the percentiles, the
    // hitches during play: frames after the scene's first (the one that loads it) longer than twice the
    // median ("slow_frames"), and the longest of them with the game time it ended at ("play_max_ms",
    // "play_max_t"), the game times of the first 16 hitches ("slow_t") with the processor time of each
    // ("slow_cpu_ms", against the median's "cpu_median_ms": a hitch whose thread did no more work than in
    // a usual frame waited, on the driver or the machine), and the load outside the frames. Then the
    // intervals between frames during play: their median and longest, and how many were over 1.5 times the
    // median ("late_frames": a picture that came a refresh late).
    nlohmann::ordered_json Fields(uint64_t steps) const;

private:
    std::string scene_;
    uint64_t stepsAtBegin_ = 0;
    double loadMs_ = 0;
    std::vector<double> samples_;
    std::vector<double> times_;
    std::vector<double> cpu_;
    std::vector<double> intervals_;
};
