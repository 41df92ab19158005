/*
 * Turns key and pad presses into playback state that the caller asks about around each frame.
 * read_controls() sets the flags, take_step() then decides whether a frame runs, pace() how fast
 * frames are shown, and frame_done() ends a run to the next room. Such a run overrides both pause
 * and speed while it lasts.
 */
#include "runtime/theatre.h"

#include <cstdio>
#include <string>

#include "runtime/draw.h"

namespace rt {

namespace {

// The control on the keyboard or on any gamepad.
bool pressed(const Input& in, Key key, Button button) {
    if (in.key_pressed(key)) return true;
    for (int slot = 0; slot < kPadSlots; ++slot)
        if (in.pressed(slot, button)) return true;
    return false;
}

}  // namespace

void ReplayTheatre::read_controls(const Input& controls, int room) {
    if (pressed(controls, Key::space, Button::a)) {
        paused_ = !paused_;
        // Resuming also withdraws a request for the overlay frame that take_step() has not used
        // yet.
        show_pause_ = paused_;
    }
    if (pressed(controls, Key::right, Button::dpright) && paused_) step_ = true;
    // Relies on the digit keys having consecutive values: n1 + 3 selects index 3, the 4x speed.
    for (std::size_t i = 0; i < kSpeeds.size(); ++i)
        if (controls.key_pressed(static_cast<Key>(static_cast<int>(Key::n1) + static_cast<int>(i)))) speed_ = i;
    if (pressed(controls, Key::up, Button::rb) && speed_ + 1 < kSpeeds.size()) ++speed_;
    if (pressed(controls, Key::down, Button::lb) && speed_ > 0) --speed_;
    if (pressed(controls, Key::n, Button::y)) skip_from_room_ = room;
    if (pressed(controls, Key::escape, Button::back)) leave_ = true;
}

// A frame is only shown after it ran, so pausing runs one more frame: the one
// that shows the paused overlay.
bool ReplayTheatre::take_step() {
    // A run to the next room leaves paused_ alone, so a replay paused before it is paused again
    // once the room changes.
    if (skipping() || !paused_) return true;
    if (show_pause_ || step_) {
        show_pause_ = step_ = false;
        return true;
    }
    return false;
}

double ReplayTheatre::pace(double room_speed) const { return skipping() ? 0 : room_speed * speed(); }

void ReplayTheatre::frame_done(int room) {
    if (!skipping()) return;
    // Counted before the room is compared, so the frame that reached the new room is included.
    ++run_on_;
    if (room != skip_from_room_) skip_from_room_ = -1;
}

void ReplayTheatre::draw(Renderer& r, const FontBank& fonts, const Font& font, long long frame,
                         std::string_view room) const {
    char state[96];
    if (skipping()) std::snprintf(state, sizeof state, "to the next room   frame %lld", frame);
    else std::snprintf(state, sizeof state, "%s %gx   frame %lld", paused_ ? "paused" : "playing", speed(), frame);
    const std::string text =
        std::string(state) + "#" + std::string(room) + "#Space pause  Right step  1-5 speed  N next room  Esc leave";
    const TextLayout& layout = fonts.layout(font, text, -1, -1);
    const double margin = 12, pad = 8;
    const double right = r.screen_width() - margin, bottom = r.screen_height() - margin;
    // The box grows left and up from the corner: a layout 200 wide gives a box 216 wide.
    r.rect(right - layout.width - 2 * pad, bottom - layout.height - 2 * pad, right, bottom, colors::black, 0.7, false);
    r.text(font, layout, right - pad, bottom - pad, HAlign::right, VAlign::bottom, colors::white, 1, 0);
}

}  // namespace rt
