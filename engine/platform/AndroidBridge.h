#pragma once
// The Android bridge stand-in: records every Java call the game makes (class, method, arguments) and
// answers them. The Play-services availability query answers 0 (available) unless the setting
// "play_services_available" is false. On a desktop machine, sharing text also copies it to the clipboard
// (when SDL video is up). Main thread only, like the Java calls it stands for.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct JavaCall {
    std::string cls;
    std::string method;
    std::vector<std::string> args;
    bool operator==(const JavaCall&) const = default;
};

class AndroidBridge {
public:
    static constexpr const char* kIntentClass = "android.content.Intent";
    static constexpr const char* kActionSend = "android.intent.action.SEND";
    static constexpr const char* kExtraText = "android.intent.extra.TEXT";
    static constexpr const char* kExtraSubject = "android.intent.extra.SUBJECT";
    static constexpr const char* kExtraStream = "android.intent.extra.STREAM";
    static constexpr const char* kAvailabilityClass = "com.google.android.gms.common.GoogleApiAvailability";
    static constexpr const char* kActivity = "currentActivity";
    static constexpr int kSuccess = 0;         // ConnectionResult.SUCCESS
    static constexpr int kServiceMissing = 1;  // ConnectionResult.SERVICE_MISSING

    // An intent built through the bridge; every call on it is recorded in order.
    class Intent {
    public:
        Intent& SetAction(const std::string& action);
        Intent& SetType(const std::string& type);
        Intent& PutExtra(const std::string& name, const std::string& value);
        const std::string& Action() const { return action_; }
        const std::string& Type() const { return type_; }
        std::optional<std::string> Extra(const std::string& name) const;

    private:
        friend class AndroidBridge;
        explicit Intent(AndroidBridge* bridge) : bridge_(bridge) {}
        AndroidBridge* bridge_;
        std::string action_, type_;
        std::vector<std::pair<std::string, std::string>> extras_;
    };

    static AndroidBridge& Instance();

    // GoogleApiAvailability.getInstance().isGooglePlayServicesAvailable(activity), asked anew every time.
    int IsGooglePlayServicesAvailable();
    Intent NewIntent();
    // android.net.Uri.parse(text): recorded; answers the text.
    std::string ParseUri(const std::string& text);
    // activity.startActivity(intent): recorded and kept; a plain-text send copies its text to the clipboard
    // on a desktop machine.
    void StartActivity(const Intent& intent);
    // Records any other call.
    void Record(std::string cls, std::string method, std::vector<std::string> args = {});

    std::vector<JavaCall> Calls() const { return calls_; }
    const std::vector<Intent>& StartedIntents() const { return started_; }
    // The last text this bridge put on the clipboard (empty when none).
    const std::string& ClipboardText() const { return clipboard_; }
    void Clear();

private:
    std::vector<JavaCall> calls_;
    std::vector<Intent> started_;
    std::string clipboard_;
};

}  // namespace eng
