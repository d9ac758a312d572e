/*
 * Callers need just the static methods: Init once, then events from anywhere, with no object to
 * create or own. The one piece of shared state is the initialized flag.
 */
#pragma once
// The second analytics service (a game-analytics client) behind the game's own enums. Every event is
// dropped until Init().
#include <string>

#include "engine/platform/GameAnalyticsLog.h"

class AnalyticsWrp {
public:
    // The cpp file maps these enums with a switch; a new name left out there is reported as
    // Undefined.
    enum class ResourceFlowType { Undefined = 0, Source = 1, Sink = 2 };
    enum class ProgressionStatus { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

    static void Init();
    static bool IsInitialized() { return isInitialized; }

    static eng::GameAnalyticsLog::FlowType getServiceResourceFlowType(ResourceFlowType type);
    static eng::GameAnalyticsLog::ProgressionStatus getServiceProgressionStatus(ProgressionStatus status);

    static void NewResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                 const std::string& itemType, const std::string& itemId);
    static void NewProgressionEvent(ProgressionStatus progressionStatus, const std::string& progression01,
                                    const std::string& progression02, const std::string& progression03,
                                    int score);
    static void NewDesignEvent(const std::string& event5parts, float value);
    // A separate overload and not a default value, so an event without a value stays distinct from
    // one with 0.
    static void NewDesignEvent(const std::string& event5parts);

    // Tests only.
    static void ResetForTests() { isInitialized = false; }

private:
    // Inline gives every file that includes this header the same single flag.
    inline static bool isInitialized = false;
};
