// Input state of one frame: gamepad slots, keyboard and mouse. Backends and
// input scripts write the "current" state; latch() turns it into held and
// pressed-this-frame values at the start of each frame. A device that
// reports its presses as events also hands them over one by one, so that a
// press released again before the next frame still counts in that frame.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

enum class Button : std::uint8_t { a, b, x, y, start, back, lb, rb, dpup, dpdown, dpleft, dpright, lt, rt, count };
enum class Axis : std::uint8_t { leftx, lefty, rightx, righty, lt, rt, count };

enum class Key : std::uint16_t {
    unknown,
    space,
    enter,
    escape,
    backspace,
    tab,
    lshift,
    rshift,
    lctrl,
    rctrl,
    lalt,
    ralt,
    left,
    right,
    up,
    down,
    f11,
    a,
    b,
    c,
    d,
    e,
    f,
    g,
    h,
    i,
    j,
    k,
    l,
    m,
    n,
    o,
    p,
    q,
    r,
    s,
    t,
    u,
    v,
    w,
    x,
    y,
    z,
    n0,
    n1,
    n2,
    n3,
    n4,
    n5,
    n6,
    n7,
    n8,
    n9,
    other,
    count
};

// SDL's key names in lower case ("space", "return", "left shift", "a").
Key key_from_name(std::string_view name);
bool button_from_name(std::string_view name, Button& out);
bool axis_from_name(std::string_view name, Axis& out);
// The names those read, for writing scripts ("" for a button no script names).
std::string_view key_name(Key k);
std::string_view button_name(Button b);
std::string_view axis_name(Axis a);
// Pad buttons by the names settings use: the script names, and "lt" and "rt"
// for the triggers, which count as buttons there.
std::string_view button_setting_name(Button b);
bool button_from_setting_name(std::string_view name, Button& out);

inline constexpr int kPadSlots = 8;

// The maker's layout of a gamepad's face buttons, for the prompts the game
// draws. SDL's buttons are named by position (A south, B east, ...).
enum class PadFamily : std::uint8_t { xbox, playstation, nintendo };

// A guess from the pad's name, for pads the system cannot type.
PadFamily pad_family_from_name(std::string_view description);

struct PadState {
    bool connected = false;
    std::string description;
    PadFamily family = PadFamily::xbox;
    std::array<bool, static_cast<int>(Button::count)> raw{};   // digital buttons as the device reports them
    std::array<double, static_cast<int>(Axis::count)> axes{};  // raw axis values
};

struct PadSettings {
    double deadzone = 0.15;  // platform defaults, until the game sets its own
    double threshold = 0.5;  // an analogue trigger counts as pressed above it
};

class Input {
public:
    // Device side: the state that the next latch() will see.
    PadState& pad_device(int slot) { return device_[slot]; }
    void set_key(Key k, bool down);
    // A key or button event from a device. A press is kept until the next
    // latch(), which sees it as pressed and held for that frame even when it
    // was released since; a press while already down (a key repeat) is none.
    void key_event(Key k, bool down);
    void pad_button_event(int slot, Button b, bool down);
    // A trigger moving past the slot's threshold counts as a press of its button.
    void pad_axis_event(int slot, Axis a, double value);
    void set_mouse(double wx, double wy) { mouse_x_ = wx, mouse_y_ = wy; }
    void release_all_keys();

    // Start of frame: current device state becomes this frame's state.
    void latch();

    // Game side. Slot -1 (or any slot without a gamepad) reads as nothing held, axes 0.
    bool held(int slot, Button b) const;
    bool pressed(int slot, Button b) const;
    double axis(int slot, Axis a) const;  // after the slot's dead zone
    bool connected(int slot) const;
    // The slot's state as this frame latched it (raw buttons and axes).
    const PadState& latched_pad(int slot) const { return now_[slot]; }
    std::string description(int slot) const;
    void set_deadzone(int slot, double dz);
    void set_threshold(int slot, double t);
    bool key_held(Key k) const;
    bool key_pressed(Key k) const;
    bool any_key_pressed() const;
    // The first key (in key order) pressed this frame; false if none.
    bool first_key_pressed(Key& out) const;
    // The first button of the slot pressed this frame; false if none.
    bool first_button_pressed(int slot, Button& out) const;
    // When the player last used the keyboard (pressed a key) or a pad
    // (pressed a button, or pushed a stick well past its centre), as a count
    // of frames; 0 for never. For prompts only: the game's play never asks.
    long long keyboard_used_at() const { return keyboard_used_at_; }
    long long pad_used_at(int slot) const { return valid(slot) ? pad_used_at_[slot] : 0; }
    PadFamily family(int slot) const { return valid(slot) ? now_[slot].family : PadFamily::xbox; }
    double mouse_window_x() const { return mouse_x_; }
    double mouse_window_y() const { return mouse_y_; }

private:
    using Buttons = std::array<bool, static_cast<int>(Button::count)>;
    bool button_now(const PadState& p, Button b) const;
    bool button_down(const PadState& p, int slot, Button b) const;
    void latch_pad_presses(int slot);
    bool pad_used_this_frame(int slot) const;
    static bool valid(int slot) { return slot >= 0 && slot < kPadSlots; }
    std::array<PadState, kPadSlots> device_{};
    std::array<PadState, kPadSlots> now_{};
    std::array<PadSettings, kPadSlots> settings_{};
    std::array<Buttons, kPadSlots> prev_buttons_{};
    // Presses reported as events since the last latch, and those of this frame.
    std::array<Buttons, kPadSlots> pad_presses_{}, pad_presses_now_{};
    std::bitset<static_cast<int>(Key::count)> keys_device_, keys_now_, keys_prev_;
    std::bitset<static_cast<int>(Key::count)> key_presses_, key_presses_now_;
    double mouse_x_ = 0, mouse_y_ = 0;
    long long frames_ = 0;
    long long keyboard_used_at_ = 0;
    std::array<long long, kPadSlots> pad_used_at_{};
};

}  // namespace rt
