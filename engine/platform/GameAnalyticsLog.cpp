/*
 * Turns analytics calls into JSON records, appends each to a file and passes it to subscribers.
 * The event methods lay out their fields in file order and hand them to Emit, which adds the time,
 * drops the record if Initialize() has not run, writes it and then notifies. The mutex covers the
 * flag and the append, so one object writes one record at a time; listeners run outside it, on the
 * reporting thread.
 */
#include "engine/platform/GameAnalyticsLog.h"

#include <chrono>

#include "engine/core/Log.h"
#include "engine/platform/AnalyticsLog.h"

namespace eng {

GameAnalyticsLog& GameAnalyticsLog::Instance() {
    // Allocated and never deleted, so an event reported while statics are being destroyed at exit
    // still finds a live object.
    static GameAnalyticsLog* log = new GameAnalyticsLog();
    return *log;
}

GameAnalyticsLog::GameAnalyticsLog(std::string fileName) : fileName_(std::move(fileName)) {}

void GameAnalyticsLog::Initialize() {
    bool first;
    {
        // Test and set share one lock, so when several threads initialise at once just one of them
        // logs.
        std::lock_guard<std::mutex> lock(mutex_);
        first = !initialized_;
        initialized_ = true;
    }
    if (first) Log::Info("game analytics: initialised");
}

bool GameAnalyticsLog::IsInitialized() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_;
}

const char* GameAnalyticsLog::FlowName(FlowType f) {
    switch (f) {
        case FlowType::Source:
            return "source";
        case FlowType::Sink:
            return "sink";
        default:
            return "undefined";
    }
}

const char* GameAnalyticsLog::StatusName(ProgressionStatus s) {
    switch (s) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
        default:
            return "undefined";
    }
}

bool GameAnalyticsLog::DesignEvent(const std::string& eventId, std::optional<double> value) {
    nlohmann::ordered_json line;
    line["category"] = "design";
    line["event_id"] = eventId;
    // A value of 0 is written; only an absent one leaves the key out.
    if (value) line["value"] = *value;
    return Emit(std::move(line));
}

bool GameAnalyticsLog::ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                        const std::string& progression02, const std::string& progression03,
                                        std::optional<int> score) {
    nlohmann::ordered_json line;
    line["category"] = "progression";
    line["status"] = StatusName(status);
    line["progression01"] = progression01;
    // Each level is tested on its own: "w1", "", "boss" gives progression01 and progression03
    // without progression02.
    if (!progression02.empty()) line["progression02"] = progression02;
    if (!progression03.empty()) line["progression03"] = progression03;
    if (score) line["score"] = *score;
    return Emit(std::move(line));
}

bool GameAnalyticsLog::ResourceEvent(FlowType flow, const std::string& currency, double amount,
                                     const std::string& itemType, const std::string& itemId) {
    nlohmann::ordered_json line;
    line["category"] = "resource";
    line["flow"] = FlowName(flow);
    line["currency"] = currency;
    line["amount"] = amount;
    line["item_type"] = itemType;
    line["item_id"] = itemId;
    return Emit(std::move(line));
}

bool GameAnalyticsLog::BusinessEvent(const std::string& currency, int amountCents,
                                     const std::string& itemType, const std::string& itemId,
                                     const std::string& cartType) {
    nlohmann::ordered_json line;
    line["category"] = "business";
    line["currency"] = currency;
    line["amount"] = amountCents;
    line["item_type"] = itemType;
    line["item_id"] = itemId;
    line["cart_type"] = cartType;
    return Emit(std::move(line));
}

bool GameAnalyticsLog::Emit(nlohmann::ordered_json line) {
    nlohmann::ordered_json full;
    full["time"] = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // ordered_json keeps insertion order, so copying into a new object is what puts "time" ahead
    // of "category".
    for (auto it = line.begin(); it != line.end(); ++it) full[it.key()] = it.value();
    bool ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!initialized_) return false;
        ok = AppendJsonLine(fileName_, full);
    }
    // Called after the lock is released, so a listener may report another event without
    // deadlocking on mutex_. It hears the record even when the append failed; only the caller
    // learns that, through ok.
    heard_.Emit(full);
    return ok;
}

}  // namespace eng
