// Records a session's input as an input script: every change of the state
// that a frame latched is written as the script line that sets it, so that
// replaying the script feeds every frame exactly what the session's frame saw.
// The file is flushed at least once a second and on every room change, so a
// session that is killed still leaves a script up to its last flush.
#pragma once
#include <array>
#include <bitset>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/input.h"

namespace rt {

struct AsyncEvent;

class InputRecorder {
public:
    // Throws ContentError when the file cannot be written.
    InputRecorder(const std::string& path, const std::string& header);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // After the frame's latch: writes the frame's gamepad notifications and
    // what changed since the last frame.
    void capture(long long frame, const Input& input, const std::vector<AsyncEvent>& events);
    // Writes out what is buffered; also called on a room change.
    void flush();
    // Marks the session's last frame and closes the file. False (with the
    // reason in `error()`) when any write failed.
    bool finish(long long last_frame);
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    void capture_pad(long long frame, int slot, const PadState& now);
    void capture_keys(long long frame, const Input& input);
    void line(const char* fmt, ...);
    void check(bool ok, const char* what);

    std::string path_;
    std::FILE* file_ = nullptr;
    std::string error_;
    std::array<PadState, kPadSlots> pads_{};
    std::bitset<static_cast<int>(Key::count)> keys_;
    double mouse_x_ = 0, mouse_y_ = 0;
    std::chrono::steady_clock::time_point last_flush_;
};

}  // namespace rt
