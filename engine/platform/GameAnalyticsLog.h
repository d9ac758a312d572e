#pragma once
// The second analytics service's stand-in (a game-analytics client): design, progression, resource and
// business events appended as JSON lines to "gameanalytics.jsonl" in the data folder. Events before
// Initialize() are dropped. Thread-safe.
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

namespace eng {

class GameAnalyticsLog {
public:
    // The service's own numbering.
    enum class FlowType { Undefined = 0, Source = 1, Sink = 2 };
    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
    using Listener = std::function<void(const nlohmann::ordered_json& line)>;

    static GameAnalyticsLog& Instance();
    explicit GameAnalyticsLog(std::string fileName = "gameanalytics.jsonl");

    void Initialize();
    bool IsInitialized() const;

    // Each returns false when the event was dropped (not initialised) or could not be written.
    // Design event ids have up to five parts joined by ':'.
    bool DesignEvent(const std::string& eventId, std::optional<double> value = std::nullopt);
    // Progression levels after the first may be empty (then left out).
    bool ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                          const std::string& progression02 = {}, const std::string& progression03 = {},
                          std::optional<int> score = std::nullopt);
    bool ResourceEvent(FlowType flow, const std::string& currency, double amount, const std::string& itemType,
                       const std::string& itemId);
    bool BusinessEvent(const std::string& currency, int amountCents, const std::string& itemType,
                       const std::string& itemId, const std::string& cartType);

    // The listener hears every record until the subscription ends.
    [[nodiscard]] Subscription Subscribe(Listener listener) { return heard_.Subscribe(std::move(listener)); }

    static const char* FlowName(FlowType f);
    static const char* StatusName(ProgressionStatus s);

private:
    bool Emit(nlohmann::ordered_json line);

    std::string fileName_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    Signal<const nlohmann::ordered_json&> heard_;
};

}  // namespace eng
