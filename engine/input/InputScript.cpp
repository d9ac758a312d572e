/*
 * Converts timed input events to JSON text and back, and feeds them frame by frame into the input
 * state. Loading passes a file's text to Parse, which checks each entry before adding it; saving
 * builds the text with ToText and swaps it in through a temporary file. The player walks the
 * events with one index that only moves forward, so it relies on the time order Parse enforces. It
 * also tracks the keys it holds, since a key's release is not an event of its own.
 */
#include "engine/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include <sstream>
#include <system_error>
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/data/JsonNumbers.h"
#include "engine/platform/FileText.h"

namespace eng {

namespace {

std::nullopt_t Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return std::nullopt;
}

// Shortest text that reads back (through strtod, as the JSON reader does) to exactly this float.
std::string FormatFloat(float f) {
    // to_chars gives the shortest digits for a float, but strtod reads them as a double and the
    // cast rounds again, which could land on a neighbouring float. If so, the digits of the same
    // value as a double are used. For 0.1f the text "0.1" passes.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    std::string s(buf, r.ptr);
    if (static_cast<float>(std::strtod(s.c_str(), nullptr)) == f) return s;
    r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(f));
    return std::string(buf, r.ptr);
}

// A hold: the short float text when it reads back well within the player's tolerance, else every digit.
std::string FormatHold(double d) {
    // A hold of 0.5 comes out as "0.5". For 100.000003 the nearest float is about 3e-6 away, more
    // than 1e-6, so the double's own digits are written.
    std::string s = FormatFloat(static_cast<float>(d));
    if (std::fabs(std::strtod(s.c_str(), nullptr) - d) <= 1e-6) return s;
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string_view fileName,
                                              std::string* error) {
    return ReadJson(text, fileName, error, [](const JsonReader& r) {
        r.RequireArray("a JSON array of events");
        InputScript script;
        // Starting at 0 also refuses a negative first time. Equal times pass, so several events
        // can share a moment.
        float previous = 0;
        for (size_t i = 0; i < r.size(); ++i) {
            const JsonReader e = r[i];
            e.RequireObject().AllowKeys({"t", "touch", "release", "key", "press", "focus", "hold"});
            InputEvent ev;
            ev.t = e.Float("t", 0);
            if (ev.t < previous)
                e.FailMember("t", FormatFloat(ev.t) + " is earlier than the entry before (" +
                                      FormatFloat(previous) + ")");
            previous = ev.t;

            // Exactly one kind may be present, so the else-if chain below cannot silently pick one
            // of two, and its last branch can count on "key" being there.
            int kinds = int(e.Has("touch")) + int(e.Has("release")) + int(e.Has("key")) +
                        int(e.Has("press")) + int(e.Has("focus"));
            if (kinds == 0) e.Fail("needs one of \"touch\", \"release\", \"key\", \"press\" or \"focus\"");
            if (kinds > 1)
                e.Fail("has more than one of \"touch\", \"release\", \"key\", \"press\" and \"focus\"");
            if (e.Has("hold") && !e.Has("key")) e.Fail("\"hold\" is only for keys");

            if (e.Has("touch")) {
                const JsonReader p = e["touch"];
                ev.kind = InputEvent::Kind::Touch;
                if (!p.json().is_array() || p.size() != 2)
                    p.Fail("expected [x, y] in pixels, " + JsonFound(p.json()));
                ev.position = {p[0].AsFloat(), p[1].AsFloat()};
            } else if (e.Has("release")) {
                ev.kind = InputEvent::Kind::Release;
                if (!e["release"].AsBool()) e.FailMember("release", "must be true");
            } else if (e.Has("focus")) {
                ev.kind = InputEvent::Kind::Focus;
                ev.focus = e["focus"].AsBool();
            } else if (e.Has("press")) {
                ev.kind = InputEvent::Kind::Press;
                const JsonReader n = e["press"];
                // The type test has to come first: get_ref throws its own type error on a value
                // that is not a string.
                if (!n.json().is_string() || n.json().get_ref<const std::string&>().empty())
                    n.Fail("expected the object name of a UI element, " + JsonFound(n.json()));
                ev.press = n.json().get<std::string>();
            } else {
                ev.kind = InputEvent::Kind::Key;
                const JsonReader k = e["key"];
                auto key =
                    k.json().is_string() ? InputKeyFromName(k.json().get<std::string>()) : std::nullopt;
                if (!key) k.Fail("expected \"back\", \"left\" or \"right\", " + JsonFound(k.json()));
                ev.key = *key;
                ev.hold = e.Number("hold", 0, JsonReader::kInf, 0);
            }
            script.events.push_back(ev);
        }
        return script;
    });
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& path, std::string* error) {
    std::string why;
    auto text = ReadFileText(path, &why);
    if (!text) return Fail(error, path.string() + ": cannot be read: " + why);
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
            case InputEvent::Kind::Focus:
                s += std::string("\"focus\": ") + (e.focus ? "true" : "false") + "}";
                break;
            case InputEvent::Kind::Press:
                // dump quotes and escapes the name. With the replace handler, bytes that are not
                // valid UTF-8 become U+FFFD, where the default handler would throw.
                s += "\"press\": " +
                     nlohmann::json(e.press).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                     "}";
                break;
        }
    }
    s += events.empty() ? "]\n" : "\n]\n";
    return s;
}

bool InputScript::Save(const std::filesystem::path& path, std::string* error) const {
    std::filesystem::path tmp = path;
    // Appending gives "run.json.tmp" for "run.json", in the same directory, so a failed write
    // leaves the old file as it was.
    tmp += ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) {
            Fail(error, path.string() + ": cannot be written");
            return false;
        }
        out << ToText();
        // Closing flushes what is still buffered, so the test after it also sees an error that
        // shows up only then. Windows can also refuse to rename a file that is still open.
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
        // The message is taken before remove, which reuses ec and would overwrite it.
        Fail(error, path.string() + ": cannot be replaced: " + ec.message());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

void InputScriptPlayer::Apply(float gameTime, InputState& state, PressResolver* presses) {
    ++frame_;
    const double now = gameTime;
    // Releases first: a new press of the same key in this frame then shows as a fresh press next frame
    // instead of merging with the old one.
    for (int i = 0; i < kInputKeyCount; ++i) {
        HeldKey& k = keys_[i];
        // Events are applied after this loop, so a key pressed in one call is first looked at in
        // the next. A tap at t=3 with hold 0 has releaseAt 3: it goes down in the first frame that
        // reaches 3 and lifts in the following one.
        if (k.held && frame_ > k.downFrame && now >= k.releaseAt - kTimeTolerance) {
            state.SetKey(static_cast<InputKey>(i), false);
            k.held = false;
        }
    }
    // Everything due is applied in one call, so a long frame catches up. An event at 1.5 fires
    // from 1.4999 on.
    while (next_ < script_.events.size() && now >= double(script_.events[next_].t) - kTimeTolerance) {
        // The index moves before the event runs, so a press that finds no element is skipped for
        // good and not tried again.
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
                // A key already held keeps the later of two ends: held from 3 for 0.5, then
                // pressed again at 3.2 for 0.1, it stays down until 3.5, not 3.3.
                k.releaseAt = k.held ? std::max(k.releaseAt, until) : until;
                k.held = true;
                k.downFrame = frame_;
                state.SetKey(e.key, true);
                break;
            }
            // ReleaseAll lifts keys in the state only; keys_ still marks them held until
            // releaseAt, so Finished() goes on waiting for them.
            case InputEvent::Kind::Focus:
                // As the window would: losing focus lets go of everything first.
                if (!e.focus) state.ReleaseAll();
                state.SetFocus(e.focus);
                break;
            case InputEvent::Kind::Press: {
                std::optional<Vec2> at = presses ? presses->PressPoint(e.press) : std::nullopt;
                if (!at) {
                    Log::Info("input: no active UI element \"" + e.press +
                              "\" to press at t=" + FormatFloat(e.t));
                    break;
                }
                // Down and up in one frame: the state holds the lift back a frame, so this is a tap.
                state.TouchDown(kPressFingerId, *at);
                state.TouchUp(kPressFingerId);
                break;
            }
        }
    }
}

// After a last key event at least one more Apply is needed, to lift the key. A finger the script
// leaves down does not hold this back.
bool InputScriptPlayer::Finished() const {
    if (next_ < script_.events.size()) return false;
    for (const HeldKey& k : keys_)
        if (k.held) return false;
    return true;
}

}  // namespace eng
