#pragma once
// Collects the engine log's lines while it lives, and keeps them off stderr.
#include <string>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
    std::vector<std::string> lines;
    int id;
    LogCapture() {
        eng::Log::SetEcho(false);
        id = eng::Log::AddListener([this](eng::Severity, const std::string& m) { lines.push_back(m); });
    }
    ~LogCapture() {
        eng::Log::RemoveListener(id);
        eng::Log::SetEcho(true);
    }
};
