/*
 * Writes analytics events and user properties as lines of JSON at the end of a file, and passes
 * the same data to the subscribers of heard_. LogEvent and SetUserProperty each build a line and a
 * matching record, and Append stores the one and then emits the other.
 */
#include "engine/platform/AnalyticsLog.h"

#include <chrono>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"

namespace eng {

namespace {
double UnixSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

bool AppendJsonLine(const std::string& fileName, const nlohmann::ordered_json& line) {
    auto path = DataFolder::PathOf(fileName);
    if (!path) {
        Log::Error("refusing to write outside the data folder: " + fileName);
        return false;
    }
    std::error_code ec;
    // The error is not checked here: if the folder is missing, fopen fails and reports it.
    std::filesystem::create_directories(path->parent_path(), ec);
    // Compact output escapes line breaks inside strings, so a record stays on one line. Invalid
    // UTF-8 is replaced, where the default handler would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    FILE* f = std::fopen(path->c_str(), "ab");
    if (!f) {
        Log::Error("cannot append to " + path->string());
        return false;
    }
    // One write of the whole line: an append-mode write is not interleaved with another one.
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose stands first so that it runs even after a short write; buffered data may only fail to
    // reach the file here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::Error("cannot append to " + path->string());
    return ok;
}

AnalyticsLog& AnalyticsLog::Instance() {
    static AnalyticsLog* log = new AnalyticsLog();
    return *log;
}

AnalyticsLog::AnalyticsLog(std::string fileName) : fileName_(std::move(fileName)) {}

bool AnalyticsLog::LogEvent(const std::string& name, const nlohmann::json& params) {
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::Event;
    r.name = name;
    // Null quietly becomes {}; an array such as [1, 2] becomes {} too, but with a warning.
    r.params = params.is_object() ? params : nlohmann::json::object();
    if (!params.is_null() && !params.is_object())
        Log::Warning("analytics: parameters of \"" + name + "\" are not an object; sent without them");
    nlohmann::ordered_json line;
    line["time"] = UnixSeconds();
    line["type"] = "event";
    line["name"] = name;
    line["params"] = r.params;
    return Append(line, r);
}

bool AnalyticsLog::SetUserProperty(const std::string& name, const std::string& value) {
    AnalyticsRecord r;
    r.kind = AnalyticsRecord::Kind::UserProperty;
    r.name = name;
    r.value = value;
    nlohmann::ordered_json line;
    line["time"] = UnixSeconds();
    line["type"] = "user_property";
    line["name"] = name;
    line["value"] = value;
    return Append(line, r);
}

bool AnalyticsLog::Append(const nlohmann::ordered_json& line, const AnalyticsRecord& record) {
    bool ok;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ok = AppendJsonLine(fileName_, line);
    }
    // Emitted outside the lock, so a subscriber may log in turn without a deadlock, and emitted
    // even if the write failed.
    heard_.Emit(record);
    return ok;
}

}  // namespace eng
