/*
 * Turns the text of an input script into events sorted by frame, then plays them into the input's
 * device state as frames go by. Each line is split into words and checked, and the first bad one
 * throws ContentError with the script's name and line number, so a script is accepted whole or not
 * at all. The session end line is kept as a number of its own, apart from the events. Playing
 * moves a cursor that only goes forward, so frames must be applied in rising order and a script
 * object plays once.
 */
#include "runtime/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

#include "runtime/errors.h"
#include "runtime/files.h"
#include "runtime/world.h"

namespace rt {

namespace {

// from_chars takes no leading plus, so one is skipped first. The whole word must be used up and
// the result finite: 1.5 and 1e3 pass, while 1.5x, inf, nan and an empty word are refused.
bool to_number(const std::string& s, double& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc{} && r.ptr == e && std::isfinite(out);
}

// A bare pad means slot 0, and pad0 to pad7 name their slot. Past the size test the word has
// exactly four characters, so device[3] exists; pad8 and pad12 are refused.
bool pad_slot(const std::string& device, int& slot) {
    if (device == "pad") return slot = 0, true;
    if (device.rfind("pad", 0) != 0 || device.size() > 4) return false;
    char c = device[3];
    if (c < '0' || c > '7') return false;
    slot = c - '0';
    return true;
}

std::vector<std::string> split_words(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) words.push_back(w);
    return words;
}

ScriptEvent parse_line(const std::string& raw, int line_no, const std::string& name) {
    auto fail = [&](const std::string& why) { return ContentError(name + ":" + std::to_string(line_no) + ": " + why); };
    std::vector<std::string> w = split_words(raw);
    if (w.size() < 3) throw fail("expected FRAME DEVICE CONTROL [VALUE]");
    ScriptEvent e;
    e.line = line_no;
    double frame;
    // 1e3 is a valid frame, 1.5 is not. The upper bound keeps the value where a double holds whole
    // numbers exactly and the cast to long long fits.
    if (!to_number(w[0], frame) || frame < 1 || frame != std::floor(frame) || frame > 1e12)
        throw fail("frame must be a whole number from 1");
    e.frame = static_cast<long long>(frame);
    const std::string& device = w[1];
    if (device == "key") {
        // Key names may hold a space ("left shift"): the value is the last word.
        if (w.size() < 4) throw fail("key needs a name and 1 or 0");
        std::string key_name = w[2];
        // For "5 key left shift 1" the loop adds only word 3, giving "left shift", and leaves the
        // last word as the state. Words are joined by one space however far apart they stood.
        for (std::size_t i = 3; i + 1 < w.size(); ++i) key_name += " " + w[i];
        e.kind = ScriptEvent::Kind::key;
        e.key = key_from_name(key_name);
        if (e.key == Key::unknown) throw fail("unknown key '" + key_name + "'");
        const std::string& v = w.back();
        if (v != "0" && v != "1") throw fail("key state must be 1 or 0");
        e.value = v == "1";
        return e;
    }
    if (device == "session") {
        if (w.size() != 3 || w[2] != "end") throw fail("expected FRAME session end");
        e.kind = ScriptEvent::Kind::end;
        return e;
    }
    if (device == "mouse") {
        if (w.size() != 4 || !to_number(w[2], e.value) || !to_number(w[3], e.value2)) throw fail("mouse needs X Y");
        e.kind = ScriptEvent::Kind::mouse;
        return e;
    }
    if (!pad_slot(device, e.slot)) throw fail("unknown device '" + device + "'");
    const std::string& control = w[2];
    if (control == "connect") {
        e.kind = ScriptEvent::Kind::connect;
        // The rest of the line is the pad's name, from which apply() later picks the pad's family.
        for (std::size_t i = 3; i < w.size(); ++i) e.text += (i > 3 ? " " : "") + w[i];
        if (e.text.empty()) e.text = "Virtual Gamepad";
        return e;
    }
    if (control == "disconnect") {
        if (w.size() != 3) throw fail("disconnect takes no value");
        e.kind = ScriptEvent::Kind::disconnect;
        return e;
    }
    if (w.size() != 4) throw fail("'" + control + "' needs one value");
    if (!to_number(w[3], e.value)) throw fail("value must be a number");
    if (button_from_name(control, e.button)) {
        if (e.value != 0 && e.value != 1) throw fail("button state must be 1 or 0");
        e.kind = ScriptEvent::Kind::button;
        return e;
    }
    if (axis_from_name(control, e.axis)) {
        bool trigger = e.axis == Axis::lt || e.axis == Axis::rt;
        if (e.value < (trigger ? 0 : -1) || e.value > 1)
            throw fail(trigger ? "trigger must be 0 to 1" : "axis must be -1 to 1");
        e.kind = ScriptEvent::Kind::axis;
        return e;
    }
    throw fail("unknown control '" + control + "'");
}

}  // namespace

namespace {

// Lines end in "\n", "\r\n" or a lone "\r" (old editors, a file that went
// through the wrong converter); a UTF-8 byte-order mark is skipped.
template <class Visit>
void each_line(std::string_view text, Visit&& visit) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
    // A closing line break adds no empty line: "a", break, "b", break is visited as two lines.
    // Empty lines in the middle are visited, which keeps the caller's line count right.
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        visit(text.substr(0, end));
        if (end == std::string_view::npos) return;
        const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
        text.remove_prefix(end + (crlf ? 2 : 1));
    }
}

}  // namespace

InputScript InputScript::parse(const std::string& text, const std::string& name) {
    // Counted first, so that an overlong script is refused before its events
    // take any memory.
    std::size_t lines = 0;
    each_line(text, [&](std::string_view) { ++lines; });
    if (lines > kMaxLines)
        throw ContentError(name + ": more than " + std::to_string(kMaxLines) +
                           " lines; an input script holds at most that many");
    InputScript script;
    // Blank and comment lines are counted too, so messages give the line's place in the file. The
    // kMaxLines check above keeps the cast to int in range.
    std::size_t n = 0;
    each_line(text, [&](std::string_view view) {
        ++n;
        std::string line(view.substr(0, view.find('#')));
        if (line.find_first_not_of(" \t") == std::string::npos) return;
        ScriptEvent e = parse_line(line, static_cast<int>(n), name);
        if (e.kind == ScriptEvent::Kind::end) {
            // Frames start at 1, so 0 can stand for no end line seen yet.
            if (script.end_frame_ != 0) throw ContentError(name + ":" + std::to_string(n) + ": a second session end");
            script.end_frame_ = e.frame;
            return;
        }
        script.events_.push_back(std::move(e));
    });
    // apply() and last_frame() rely on this order. Being stable, the sort keeps file order within
    // a frame, so a press and then a release on frame 5 leaves the button up.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return script;
}

InputScript InputScript::load(const std::string& path) {
    std::string text, why;
    if (!read_regular_file(path, text, why, kMaxBytes))
        throw ContentError(path + ": cannot read the input script: " + why);
    return parse(text, path);
}

void InputScript::apply(long long frame, World& world) {
    std::vector<AsyncEvent> events;
    apply(frame, world.input(), events);
    for (AsyncEvent& e : events) world.queue_async(std::move(e));
}

void InputScript::apply(long long frame, Input& input, std::vector<AsyncEvent>& events) {
    // Events of skipped frames are caught up: a call for frame 3 and then one for frame 6 applies
    // 4, 5 and 6 in order.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptEvent& e = events_[next_++];
        PadState& pad = input.pad_device(e.slot);
        switch (e.kind) {
            case ScriptEvent::Kind::connect:
                // Starting from a fresh state keeps buttons and axes held by an earlier pad in
                // this slot from carrying over.
                pad = PadState{};
                pad.connected = true;
                pad.description = e.text;
                pad.family = pad_family_from_name(e.text);
                events.push_back({"gamepad discovered", e.slot});
                break;
            case ScriptEvent::Kind::disconnect:
                pad = PadState{};
                events.push_back({"gamepad lost", e.slot});
                break;
            case ScriptEvent::Kind::button: pad.raw[static_cast<int>(e.button)] = e.value != 0; break;
            case ScriptEvent::Kind::axis: pad.axes[static_cast<int>(e.axis)] = e.value; break;
            case ScriptEvent::Kind::key: input.set_key(e.key, e.value != 0); break;
            case ScriptEvent::Kind::mouse: input.set_mouse(e.value, e.value2); break;
            case ScriptEvent::Kind::end: break;
        }
    }
}

}  // namespace rt
