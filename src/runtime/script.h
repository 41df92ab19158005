// Input scripts: one event a line, "FRAME DEVICE CONTROL [VALUE]".
// Frames count from 1; a state holds until changed and takes effect at the
// start of its frame; '#' starts a comment. A bad line refuses the script.
// "FRAME session end" closes a recorded session: its replay stops there.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "runtime/input.h"

namespace rt {

class World;
struct AsyncEvent;

struct ScriptEvent {
    long long frame = 0;
    enum class Kind { connect, disconnect, button, axis, key, mouse, end } kind = Kind::button;
    int slot = 0;
    Button button = Button::a;
    Axis axis = Axis::leftx;
    Key key = Key::unknown;
    double value = 0, value2 = 0;
    std::string text;
    int line = 0;
};

class InputScript {
public:
    // Longer scripts are refused: ten million lines (over three days of play
    // at 30 frames a second, one event a frame) parse in seconds, and any
    // script a test or a level author writes is far shorter.
    static constexpr std::size_t kMaxLines = 10'000'000;
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;
    // Throws ContentError "FILE:LINE: problem".
    static InputScript load(const std::string& path);
    static InputScript parse(const std::string& text, const std::string& name);
    // Applies the events of `frame` to the input's device state and queues notifications.
    void apply(long long frame, World& world);
    // The same into any input, its notifications appended to `events`.
    void apply(long long frame, Input& input, std::vector<AsyncEvent>& events);
    long long last_frame() const { return events_.empty() ? 0 : events_.back().frame; }
    // The frame of a "FRAME session end" line (a recorded session's last frame), or 0.
    long long end_frame() const { return end_frame_; }
    std::size_t size() const { return events_.size(); }

private:
    std::vector<ScriptEvent> events_;  // sorted by frame, stable
    std::size_t next_ = 0;
    long long end_frame_ = 0;
};

}  // namespace rt
