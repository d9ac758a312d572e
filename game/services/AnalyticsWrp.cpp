/*
 * Passes the game's resource, progression and design events to the analytics client. Init starts
 * the client and opens the gate that each event method tests first; events sent earlier are
 * dropped, not stored for later. The two enum converters keep the client's types out of the
 * callers' code.
 */
#include "game/services/AnalyticsWrp.h"

using GA = eng::GameAnalyticsLog;

void AnalyticsWrp::Init() {
    GA::Instance().Initialize();
    // Set after Initialize returns, so no event passes the gate before the client has been
    // started.
    isInitialized = true;
}

// Maps by name and not by cast, so the numbers of the two enums need not match.
GA::FlowType AnalyticsWrp::getServiceResourceFlowType(ResourceFlowType type) {
    switch (type) {
        case ResourceFlowType::Source:
            return GA::FlowType::Source;
        case ResourceFlowType::Sink:
            return GA::FlowType::Sink;
        default:
            // Catches Undefined and also any number cast to the enum that has no name.
            return GA::FlowType::Undefined;
    }
}

GA::ProgressionStatus AnalyticsWrp::getServiceProgressionStatus(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return GA::ProgressionStatus::Start;
        case ProgressionStatus::Complete:
            return GA::ProgressionStatus::Complete;
        case ProgressionStatus::Fail:
            return GA::ProgressionStatus::Fail;
        default:
            return GA::ProgressionStatus::Undefined;
    }
}

void AnalyticsWrp::NewResourceEvent(ResourceFlowType flowType, const std::string& currency, float amount,
                                    const std::string& itemType, const std::string& itemId) {
    if (!IsInitialized()) return;
    GA::Instance().ResourceEvent(getServiceResourceFlowType(flowType), currency, amount, itemType, itemId);
}

void AnalyticsWrp::NewProgressionEvent(ProgressionStatus progressionStatus, const std::string& progression01,
                                       const std::string& progression02, const std::string& progression03,
                                       int score) {
    if (!IsInitialized()) return;
    GA::Instance().ProgressionEvent(getServiceProgressionStatus(progressionStatus), progression01,
                                    progression02, progression03, score);
}

void AnalyticsWrp::NewDesignEvent(const std::string& event5parts, float value) {
    if (!IsInitialized()) return;
    GA::Instance().DesignEvent(event5parts, value);
}

// Uses the client's own form without a value, so the event is not sent as if its value were 0.
void AnalyticsWrp::NewDesignEvent(const std::string& event5parts) {
    if (!IsInitialized()) return;
    GA::Instance().DesignEvent(event5parts);
}
