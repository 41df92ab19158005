// The replay theatre: playback controls for a recorded session in the window.
// It reads its own controls from the real devices, which never reach the
// simulation (the session's input comes from its script alone), and draws a
// small overlay over the finished frame, after every handler has drawn.
//
//   Space / A          pause / play
//   Right / d-pad right one frame on, while paused
//   1 2 3 4 5          0.5x 1x 2x 4x 16x;  Up or RB / Down or LB: faster / slower
//   N / Y              run on to the next room change
//   Escape / Back      leave the replay
#pragma once
#include <array>
#include <string_view>

#include "runtime/input.h"

namespace rt {

class Renderer;
struct Font;
class FontBank;

class ReplayTheatre {
public:
    static constexpr std::array<double, 5> kSpeeds = {0.5, 1, 2, 4, 16};

    // Once a frame, with the controls' input latched; `room` is the room now shown.
    void read_controls(const Input& controls, int room);
    // Whether the next frame of the session runs now (false while paused).
    bool take_step();
    // Frames per second at which the frames are shown; 0 while running on to a room change.
    double pace(double room_speed) const;
    // After a frame ran: ends a run to the next room when the room changed.
    void frame_done(int room);

    bool paused() const { return paused_; }
    bool leaving() const { return leave_; }
    double speed() const { return kSpeeds[speed_]; }
    bool skipping() const { return skip_from_room_ >= 0; }
    // Frames shown unpaced while running on to a room change.
    long long frames_run_on() const { return run_on_; }
    void draw(Renderer& r, const FontBank& fonts, const Font& font, long long frame, std::string_view room) const;

private:
    std::size_t speed_ = 1;
    bool paused_ = false;
    bool step_ = false;
    bool show_pause_ = false;
    bool leave_ = false;  // the frame after a pause shows the paused overlay
    int skip_from_room_ = -1;
    long long run_on_ = 0;
};

}  // namespace rt
