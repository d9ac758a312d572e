#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include <sstream>
#include <system_error>
#include "engine/data/JsonNumbers.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {

std::nullopt_t Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

bool ReadFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    out = SafeFloat(j);
    return std::isfinite(out);
}

// Shortest text that reads back (through strtod, as the JSON reader does) to exactly this float.
std::string FormatFloat(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    if (static_cast<float>(std::strtod(s.c_str(), nullptr)) == f) return s;
    r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f));
    return std::string(buf, r.ptr);
}

// A hold: the short float text when it reads back well within the player's tolerance, else every digit.
std::string FormatHold(double d) {
    std::string s = FormatFloat(static_cast<float>(d));
    if (std::fabs(std::strtod(s.c_str(), nullptr) - d) <= 1e-6) return s;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view fileName,
                                              std::string* error) {
    const std::string file(fileName);
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // out_of_range too: "1e400" overflows a double
        std::string what = e.what();
        size_t cut = what.find("] ");
        return Fail(error,
                    file + ": not valid JSON: " + (cut == std::string::npos ? what : what.substr(cut + 2)));
    }
    if (!j.is_array()) return Fail(error, file + ": the script must be a JSON array of events");

    InputScript script;
    float previous = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        const std::string where = file + ": entry " + std::to_string(i) + ": ";
        if (!e.is_object()) return Fail(error, where + "not an object");
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& k = it.key();
            if (k != "t" && k != "touch" && k != "release" && k != "key" && k != "hold")
                return Fail(error, where + "unknown field \"" + k + "\"");
        }
        InputEvent ev;
        if (!e.contains("t")) return Fail(error, where + "\"t\" is missing");
        if (!ReadFloat(e.at("t"), ev.t) || ev.t < 0)
            return Fail(error, where + "\"t\" must be a number of seconds >= 0");
        if (ev.t < previous)
            return Fail(error, where + "\"t\" " + FormatFloat(ev.t) + " is earlier than the entry before (" +
                                   FormatFloat(previous) + ")");
        previous = ev.t;

        int kinds = int(e.contains("touch")) + int(e.contains("release")) + int(e.contains("key"));
        if (kinds == 0) return Fail(error, where + "needs one of \"touch\", \"release\" or \"key\"");
        if (kinds > 1) return Fail(error, where + "has more than one of \"touch\", \"release\" and \"key\"");
        if (e.contains("hold") && !e.contains("key")) return Fail(error, where + "\"hold\" is only for keys");

        if (e.contains("touch")) {
            const auto& p = e.at("touch");
            ev.kind = InputEvent::Kind::Touch;
            if (!p.is_array() || p.size() != 2 || !ReadFloat(p[0], ev.position.x) ||
                !ReadFloat(p[1], ev.position.y))
                return Fail(error, where + "\"touch\" must be [x, y] in pixels");
        } else if (e.contains("release")) {
            ev.kind = InputEvent::Kind::Release;
            if (e.at("release") != true) return Fail(error, where + "\"release\" must be true");
        } else {
            ev.kind = InputEvent::Kind::Key;
            const auto& k = e.at("key");
            auto key = k.is_string() ? InputKeyFromName(k.get<std::string>()) : std::nullopt;
            if (!key) return Fail(error, where + "\"key\" must be \"back\", \"left\" or \"right\"");
            ev.key = *key;
            if (e.contains("hold")) {
                const auto& h = e.at("hold");
                if (!h.is_number() || !std::isfinite(h.get<double>()) || h.get<double>() < 0)
                    return Fail(error, where + "\"hold\" must be a number of seconds >= 0");
                ev.hold = h.get<double>();
            }
        }
        script.events.push_back(ev);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, std::string* error) {
    auto text = ReadFileText(path);
    if (!text) return Fail(error, path.string() + ": cannot be read");
    return Parse(*text, path.string(), error);
}

std::string InputScript::ToText() const {
    std::string s = "[";
    for (size_t i = 0; i < events.size(); ++i) {
        const InputEvent& e = events[i];
        s += i ? ",\n " : "\n ";
        s += "{\"t\": " + FormatFloat(e.t) + ", ";
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                s += "\"touch\": [" + FormatFloat(e.position.x) + ", " + FormatFloat(e.position.y) + "]}";
                break;
            case InputEvent::Kind::Release:
                s += "\"release\": true}";
                break;
            case InputEvent::Kind::Key:
                s += "\"key\": \"" + std::string(InputKeyName(e.key)) + "\"";
                if (e.hold > 0) s += ", \"hold\": " + FormatHold(e.hold);
                s += "}";
                break;
        }
    }
    s += events.empty() ? "]\n" : "\n]\n";
    return s;
}

bool InputScript::Save(const std::filesystem::path& path, std::string* error) const {
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Fail(error, path.string() + ": cannot be written");
            return false;
        }
        out << ToText();
        out.close();
        if (!out) {
            Fail(error, path.string() + ": writing failed");
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        Fail(error, path.string() + ": cannot be replaced: " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

void InputScriptPlayer::Apply(float gameTime, InputState& state) {
    ++frame_;
    const double now = gameTime;
    // Releases first: a new press of the same key in this frame then shows as a fresh press next frame
    // instead of merging with the old one.
    for (int i = 0; i < kInputKeyCount; ++i) {
        HeldKey& k = keys_[i];
        if (k.held && frame_ > k.downFrame && now >= k.releaseAt - kTimeTolerance) {
            state.SetKey(static_cast<InputKey>(i), false);
            k.held = false;
        }
    }
    while (next_ < script_.events.size() && now >= double(script_.events[next_].t) - kTimeTolerance) {
        const InputEvent& e = script_.events[next_++];
        switch (e.kind) {
            case InputEvent::Kind::Touch:
                state.TouchDown(kFingerId, e.position);
                break;
            case InputEvent::Kind::Release:
                state.TouchUp(kFingerId);
                break;
            case InputEvent::Kind::Key: {
                HeldKey& k = keys_[static_cast<int>(e.key)];
                double until = double(e.t) + e.hold;
                k.releaseAt = k.held ? std::max(k.releaseAt, until) : until;
                k.held = true;
                k.downFrame = frame_;
                state.SetKey(e.key, true);
                break;
            }
        }
    }
}

bool InputScriptPlayer::Finished() const {
    if (next_ < script_.events.size()) return false;
    for (const HeldKey& k : keys_)
        if (k.held) return false;
    return true;
}

}  // namespace eng
