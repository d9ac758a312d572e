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
    void Add(double frameMs) { samples_.push_back(frameMs); }
    bool Empty() const { return samples_.empty(); }
    const std::string& scene() const { return scene_; }

    // The nearest-rank percentile `p` (0..100) of the samples; 0 without any.
    double Percentile(double p) const;
    // The "frame" line's fields; `steps` is the world's physics step count now.
    nlohmann::ordered_json Fields(uint64_t steps) const;

private:
    std::string scene_;
    uint64_t stepsAtBegin_ = 0;
    std::vector<double> samples_;
};
