/*
 * Collects the engine log and draws it as an on-screen console. While the component is enabled, a
 * listener appends each message to an inbox under a mutex; Update and OnGUI empty that inbox into
 * the list, and the window reads the list through Shown. The list itself has no lock, so
 * everything except the listener belongs on one thread.
 */
#include "engine/debug/DisplayLog.h"

#include <imgui.h>

#include "engine/data/ComponentRegistry.h"

REGISTER_COMPONENT(eng::DisplayLog, FIELD(show), FIELD(collapse))

namespace eng {

namespace {
ImVec4 ColourOf(Severity s) {
    switch (s) {
        case Severity::Error:
            return {1, 0.25f, 0.25f, 1};
        case Severity::Warning:
            return {1, 0.92f, 0.016f, 1};
        case Severity::Info:
            break;
    }
    return {1, 1, 1, 1};
}

template <class Q>
void KeepNewest(Q& q, size_t n) {
    while (q.size() > n) q.pop_front();
}
}  // namespace

DisplayLog::~DisplayLog() {
    StopListening();
}

void DisplayLog::OnEnable() {
    if (listener_) return;
    std::weak_ptr<Inbox> weak = inbox_;
    // The listener captures a weak pointer to the inbox, not the console. Once the console is gone
    // the lock fails and the message is dropped; while it succeeds, the shared pointer keeps the
    // mutex alive until the push is done.
    listener_ = eng::Log::AddListener([weak](Severity s, const std::string& m) {
        auto inbox = weak.lock();
        if (!inbox) return;
        std::lock_guard<std::mutex> lock(inbox->mutex);
        inbox->pending.push_back({m, "", s});
        // Trimming here bounds the queue even when nothing drains it for a long time.
        KeepNewest(inbox->pending, kMaxLogs);
    });
}

void DisplayLog::OnDisable() {
    StopListening();
}

void DisplayLog::StopListening() {
    // Zero means not listening, so the destructor can run after OnDisable without removing the
    // listener twice.
    if (!listener_) return;
    eng::Log::RemoveListener(listener_);
    listener_ = 0;
}

void DisplayLog::Update() {
    TakePending();
}

void DisplayLog::TakePending() {
    std::deque<Log> taken;
    {
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        // Swapping holds the lock only briefly, so logging threads do not wait while records move.
        taken.swap(inbox_->pending);
    }
    for (auto& l : taken) logs_.push_back(std::move(l));
    KeepNewest(logs_, kMaxLogs);
}

std::vector<const DisplayLog::Log*> DisplayLog::Shown() const {
    std::vector<const Log*> out;
    const Log* before = nullptr;
    for (const Log& l : logs_) {
        // Each record is compared with its direct predecessor, hidden or not: A A A B A lists as A
        // B A. Severity is not compared. The returned pointers lead into the list and must not
        // outlive a change to it.
        if (!(collapse && before && before->message == l.message)) out.push_back(&l);
        before = &l;
    }
    return out;
}

void DisplayLog::OnGUI(float screenW, float screenH) {
    TakePending();
    ImGui::SetNextWindowPos(ImVec2(0, 0), ImGuiCond_Always);
    ImGui::SetNextWindowBgAlpha(0.6f);
    const ImGuiWindowFlags buttonFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove;
    if (ImGui::Begin("##display_log_button", nullptr, buttonFlags)) {
        if (ImGui::Button("LOG")) show = !show;
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("Show log.");
    }
    ImGui::End();
    if (show) {
        const float m = static_cast<float>(margin);
        // Placed once; afterwards it stays where the user dragged it.
        if (!placed_) {
            // With a margin of 20, a 1000 x 600 screen gives a 960 x 560 window.
            ImGui::SetNextWindowPos(ImVec2(m, m), ImGuiCond_Always);
            ImGui::SetNextWindowSize(ImVec2(screenW - 2 * m, screenH - 2 * m), ImGuiCond_Always);
            placed_ = true;
        }
        if (ImGui::Begin("Console###123456", &show, ImGuiWindowFlags_NoCollapse)) {
            const float row = ImGui::GetFrameHeightWithSpacing();
            // The negative height leaves one row free below the list for the buttons.
            ImGui::BeginChild("lines", ImVec2(0, -row), true, ImGuiWindowFlags_HorizontalScrollbar);
            for (const Log* l : Shown()) {
                ImGui::PushStyleColor(ImGuiCol_Text, ColourOf(l->type));
                if (l->stackTrace.empty())
                    ImGui::TextUnformatted(l->message.c_str());
                else
                    ImGui::TextUnformatted((l->message + " /// " + l->stackTrace).c_str());
                ImGui::PopStyleColor();
            }
            ImGui::EndChild();
            if (ImGui::Button("Clear")) Clear();
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Clear the contents of the console.");
            ImGui::SameLine();
            ImGui::Checkbox("Collapse", &collapse);
            if (ImGui::IsItemHovered()) ImGui::SetTooltip("Hide repeated messages.");
        }
        ImGui::End();
    }
}

}  // namespace eng
