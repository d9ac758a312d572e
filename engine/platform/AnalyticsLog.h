#pragma once
// The analytics stand-in: named events and user properties appended as JSON lines to "analytics.jsonl" in
// the data folder, and handed to listeners (the program's trace prints them). Thread-safe.
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace eng {

struct AnalyticsRecord {
    enum class Kind { Event, UserProperty };
    Kind kind = Kind::Event;
    std::string name;
    nlohmann::json params;  // events: the parameters object (may be empty)
    std::string value;      // user properties: the value
};

class AnalyticsLog {
public:
    using Listener = std::function<void(const AnalyticsRecord&)>;

    static AnalyticsLog& Instance();
    explicit AnalyticsLog(std::string fileName = "analytics.jsonl");

    // params: an object of parameters, or null for none. Returns false when the line could not be written
    // (the listeners still hear of it).
    bool LogEvent(const std::string& name, const nlohmann::json& params = nullptr);
    bool SetUserProperty(const std::string& name, const std::string& value);

    // The listener hears every record until the subscription ends.
    [[nodiscard]] Subscription Subscribe(Listener listener) { return heard_.Subscribe(std::move(listener)); }
    const std::string& FileName() const { return fileName_; }

private:
    bool Append(const nlohmann::ordered_json& line, const AnalyticsRecord& record);

    std::string fileName_;
    std::mutex mutex_;
    Signal<const AnalyticsRecord&> heard_;
};

// Appends one whole JSON line to a file in the data folder; shared by the analytics sinks.
bool AppendJsonLine(const std::string& fileName, const nlohmann::ordered_json& line);

}  // namespace eng
