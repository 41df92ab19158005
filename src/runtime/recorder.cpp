/*
 * Turns each frame's latched input into script lines by keeping a copy of the last state written
 * and printing just what differs from it. capture applies the frame's pad notifications to that
 * copy first, then compares pads, keys and mouse against it. Writes go through line and check,
 * which store the first failure instead of throwing, so a caller learns of it from finish or
 * error. Once finish has closed the file, later writes and flushes do nothing.
 */
#include "runtime/recorder.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "runtime/errors.h"
#include "runtime/world.h"

namespace rt {

namespace {

constexpr auto kFlushEvery = std::chrono::milliseconds(500);

// A description is the rest of its script line: no comment mark, no line break.
std::string script_safe(std::string text) {
    for (char& c : text)
        if (c == '#' || c == '\n' || c == '\r' || c == '\t') c = ' ';
    // A description of nothing but blanks, or an empty one, would leave the connect line without
    // its last word, so a fixed one stands in.
    return text.find_first_not_of(' ') == std::string::npos ? std::string("Gamepad") : text;
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path, const std::string& header) : path_(path) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) throw ContentError(path + ": cannot write the recording: " + std::strerror(errno));
    check(std::fputs(header.c_str(), file_) >= 0, "write");
    last_flush_ = std::chrono::steady_clock::now();
}

InputRecorder::~InputRecorder() {
    // Reached with an open file when finish was not called: the buffered lines still go out, but
    // no "session end" line does.
    if (file_) std::fclose(file_);
}

void InputRecorder::check(bool ok, const char* what) {
    // Keeps the first error, as later ones tend to follow from it. errno is read here, so call
    // this right after the operation it judges.
    if (!ok && error_.empty()) error_ = path_ + ": cannot " + what + " the recording: " + std::strerror(errno);
}

void InputRecorder::line(const char* fmt, ...) {
    if (!file_) return;
    va_list args;
    va_start(args, fmt);
    check(std::vfprintf(file_, fmt, args) >= 0, "write");
    va_end(args);
}

void InputRecorder::capture(long long frame, const Input& input, const std::vector<AsyncEvent>& events) {
    for (const AsyncEvent& e : events) {
        if (e.pad_index < 0 || e.pad_index >= kPadSlots) continue;
        PadState& known = pads_[static_cast<std::size_t>(e.pad_index)];
        // Starting again from a fresh PadState makes capture_pad write whatever the new pad
        // already holds, in this same frame and after the connect line.
        known = PadState{};
        if (e.type == "gamepad lost") {
            line("%lld pad%d disconnect\n", frame, e.pad_index);
        } else {
            known.connected = true;
            line("%lld pad%d connect %s\n", frame, e.pad_index,
                 script_safe(input.latched_pad(e.pad_index).description).c_str());
        }
    }
    for (int slot = 0; slot < kPadSlots; ++slot) capture_pad(frame, slot, input.latched_pad(slot));
    capture_keys(frame, input);
    if (input.mouse_window_x() != mouse_x_ || input.mouse_window_y() != mouse_y_) {
        mouse_x_ = input.mouse_window_x();
        mouse_y_ = input.mouse_window_y();
        line("%lld mouse %.17g %.17g\n", frame, mouse_x_, mouse_y_);
    }
    if (std::chrono::steady_clock::now() - last_flush_ >= kFlushEvery) flush();
}

void InputRecorder::capture_pad(long long frame, int slot, const PadState& now) {
    PadState& known = pads_[static_cast<std::size_t>(slot)];
    // known.connected is set by a notification alone, so no button or axis line comes before its
    // pad's connect line.
    if (!now.connected || !known.connected) return;
    for (int b = 0; b < static_cast<int>(Button::count); ++b) {
        const std::string_view name = button_name(static_cast<Button>(b));
        if (name.empty() || now.raw[b] == known.raw[b]) continue;
        known.raw[b] = now.raw[b];
        line("%lld pad%d %.*s %d\n", frame, slot, static_cast<int>(name.size()), name.data(), now.raw[b] ? 1 : 0);
    }
    for (int a = 0; a < static_cast<int>(Axis::count); ++a) {
        if (now.axes[a] == known.axes[a]) continue;
        known.axes[a] = now.axes[a];
        const std::string_view name = axis_name(static_cast<Axis>(a));
        // 17 significant digits are enough to read the same double back.
        line("%lld pad%d %.*s %.17g\n", frame, slot, static_cast<int>(name.size()), name.data(), now.axes[a]);
    }
}

void InputRecorder::capture_keys(long long frame, const Input& input) {
    for (int k = 1; k < static_cast<int>(Key::count); ++k) {
        const bool down = input.key_held(static_cast<Key>(k));
        if (down == keys_.test(static_cast<std::size_t>(k))) continue;
        keys_.set(static_cast<std::size_t>(k), down);
        const std::string_view name = key_name(static_cast<Key>(k));
        line("%lld key %.*s %d\n", frame, static_cast<int>(name.size()), name.data(), down ? 1 : 0);
    }
}

void InputRecorder::flush() {
    if (!file_) return;
    check(std::fflush(file_) == 0, "write");
    last_flush_ = std::chrono::steady_clock::now();
}

bool InputRecorder::finish(long long last_frame) {
    if (!file_) return error_.empty();
    line("%lld session end\n", last_frame);
    // Flushing before the close lets a failed write be reported as such and not as a failed close.
    flush();
    check(std::fclose(file_) == 0, "close");
    // fclose gives up the stream even when it fails, so the destructor must not see it again.
    file_ = nullptr;
    return error_.empty();
}

}  // namespace rt
