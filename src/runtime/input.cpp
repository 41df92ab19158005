/*
 * Turns what devices report between frames into one stable picture per frame, and translates keys,
 * buttons and axes to and from text. Setters and event calls write keys_device_, device_ and the
 * pending press sets. latch() then copies these into the now-state, after saving the old one as
 * the previous state. Queries such as held() and pressed() read the latched copies, so their
 * answers change at a latch, not when an event arrives. Thresholds and dead zones are the
 * exception: they apply as soon as they are set.
 */
#include "runtime/input.h"

#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace rt {

namespace {

struct KeyName {
    std::string_view name;
    Key key;
};

// Order matters for key_name(), which returns the first match: Key::enter is written as "return",
// though "enter" reads back to the same key.
constexpr KeyName kKeyNames[] = {
    {"space", Key::space},
    {"return", Key::enter},
    {"enter", Key::enter},
    {"escape", Key::escape},
    {"backspace", Key::backspace},
    {"tab", Key::tab},
    {"left shift", Key::lshift},
    {"right shift", Key::rshift},
    {"left ctrl", Key::lctrl},
    {"right ctrl", Key::rctrl},
    {"left alt", Key::lalt},
    {"right alt", Key::ralt},
    {"left", Key::left},
    {"right", Key::right},
    {"up", Key::up},
    {"down", Key::down},
    {"f11", Key::f11},
    {"other", Key::other},
};

constexpr std::pair<std::string_view, Button> kButtonNames[] = {
    {"a", Button::a},         {"b", Button::b},           {"x", Button::x},           {"y", Button::y},
    {"start", Button::start}, {"back", Button::back},     {"lb", Button::lb},         {"rb", Button::rb},
    {"dpup", Button::dpup},   {"dpdown", Button::dpdown}, {"dpleft", Button::dpleft}, {"dpright", Button::dpright},
};

constexpr std::pair<std::string_view, Axis> kAxisNames[] = {
    {"leftx", Axis::leftx},   {"lefty", Axis::lefty}, {"rightx", Axis::rightx},
    {"righty", Axis::righty}, {"lt", Axis::lt},       {"rt", Axis::rt},
};

}  // namespace

// Matching is exact and case-sensitive. Letters and digits are computed, which needs a to z and n0
// to n9 to stay consecutive in Key: "c" gives Key::a + 2, which is Key::c.
Key key_from_name(std::string_view name) {
    for (const auto& k : kKeyNames)
        if (k.name == name) return k.key;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
        return static_cast<Key>(static_cast<int>(Key::a) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<Key>(static_cast<int>(Key::n0) + (name[0] - '0'));
    return Key::unknown;
}

// On an unknown name, out keeps its old value.
bool button_from_name(std::string_view name, Button& out) {
    for (const auto& [n, b] : kButtonNames)
        if (n == name) return out = b, true;
    return false;
}

bool axis_from_name(std::string_view name, Axis& out) {
    for (const auto& [n, a] : kAxisNames)
        if (n == name) return out = a, true;
    return false;
}

std::string_view key_name(Key k) {
    for (const auto& n : kKeyNames)
        if (n.key == k) return n.name;
    static constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz", kDigits = "0123456789";
    const int i = static_cast<int>(k);
    // The view points into a static constexpr string, so it stays valid after the return.
    if (k >= Key::a && k <= Key::z) return kLetters.substr(static_cast<std::size_t>(i - static_cast<int>(Key::a)), 1);
    if (k >= Key::n0 && k <= Key::n9) return kDigits.substr(static_cast<std::size_t>(i - static_cast<int>(Key::n0)), 1);
    return {};
}

std::string_view button_name(Button b) {
    for (const auto& [n, button] : kButtonNames)
        if (button == b) return n;
    return {};
}

std::string_view axis_name(Axis a) {
    for (const auto& [n, axis] : kAxisNames)
        if (axis == a) return n;
    return {};
}

namespace {
// Scripts name the triggers as axes; settings bind them as buttons.
constexpr std::pair<std::string_view, Button> kTriggerButtons[] = {{"lt", Button::lt}, {"rt", Button::rt}};
}  // namespace

std::string_view button_setting_name(Button b) {
    for (const auto& [n, button] : kTriggerButtons)
        if (button == b) return n;
    return button_name(b);
}

// The triggers are tried first because button_from_name() knows no "lt" or "rt".
bool button_from_setting_name(std::string_view name, Button& out) {
    for (const auto& [n, b] : kTriggerButtons)
        if (n == name) return out = b, true;
    return button_from_name(name, out);
}

// Sets the level without recording a press, so a key set down and up again before the next latch()
// leaves no trace. Unknown keys share the bit of Key::other.
void Input::set_key(Key k, bool down) {
    if (k == Key::unknown) k = Key::other;
    keys_device_.set(static_cast<std::size_t>(k), down);
}

// Presses already waiting in key_presses_ stay, and still show for one frame.
void Input::release_all_keys() { keys_device_.reset(); }

void Input::key_event(Key k, bool down) {
    if (k == Key::unknown) k = Key::other;
    const auto i = static_cast<std::size_t>(k);
    // Tested before the device bit is overwritten, or a repeat could not be told from a new press.
    if (down && !keys_device_.test(i)) key_presses_.set(i);
    keys_device_.set(i, down);
}

void Input::pad_button_event(int slot, Button b, bool down) {
    if (!valid(slot) || !device_[slot].connected) return;
    // For a trigger, button_down() also looks at the axis, so a digital event adds no second press
    // when the axis is already past the threshold.
    if (down && !button_down(device_[slot], slot, b)) pad_presses_[slot][static_cast<int>(b)] = true;
    device_[slot].raw[static_cast<int>(b)] = down;
}

void Input::pad_axis_event(int slot, Axis a, double value) {
    if (!valid(slot) || !device_[slot].connected) return;
    const Button as_button = a == Axis::lt ? Button::lt : a == Axis::rt ? Button::rt : Button::count;
    // Must be read before the new axis value is stored. With a threshold of 0.5, a move from 0.3
    // to 0.7 records a press, while 0.7 to 0.9 does not.
    const bool was_down = as_button != Button::count && button_down(device_[slot], slot, as_button);
    device_[slot].axes[static_cast<int>(a)] = value;
    if (as_button != Button::count && !was_down && button_down(device_[slot], slot, as_button))
        pad_presses_[slot][static_cast<int>(as_button)] = true;
}

// A press reported since the last frame holds its button down for this frame.
void Input::latch_pad_presses(int slot) {
    pad_presses_now_[slot] = pad_presses_[slot];
    pad_presses_[slot] = Buttons{};
    if (!now_[slot].connected) pad_presses_now_[slot] = Buttons{};
    // Writes into now_ and not device_, so a button that was already released reads as up again at
    // the next latch.
    for (int b = 0; b < static_cast<int>(Button::count); ++b)
        if (pad_presses_now_[slot][b]) now_[slot].raw[b] = true;
}

void Input::latch() {
    for (int s = 0; s < kPadSlots; ++s) {
        // Has to run before now_ is overwritten, and before the settings are reset, because
        // triggers are judged by the slot's threshold.
        for (int b = 0; b < static_cast<int>(Button::count); ++b)
            prev_buttons_[s][b] = button_now(now_[s], static_cast<Button>(b)) && now_[s].connected;
        // A newly connected pad starts from the default settings, so values set while the slot was
        // empty, or for the pad before it, are dropped here.
        if (device_[s].connected && !now_[s].connected) settings_[s] = PadSettings{};
        now_[s] = device_[s];
        latch_pad_presses(s);
    }
    // A pad that was not connected last frame has no previous presses.
    keys_prev_ = keys_now_;
    // A key tapped between two frames is up in keys_device_ but set in key_presses_, so it reads
    // as held for this one frame.
    keys_now_ = keys_device_ | key_presses_;
    key_presses_now_ = key_presses_;
    key_presses_.reset();
    // Counted before the stamps below, so the first frame is 1 and 0 can mean never used.
    ++frames_;
    if (any_key_pressed()) keyboard_used_at_ = frames_;
    for (int s = 0; s < kPadSlots; ++s)
        if (pad_used_this_frame(s)) pad_used_at_[s] = frames_;
}

// A resting stick drifts, so only a push well past the centre counts as use.
bool Input::pad_used_this_frame(int slot) const {
    constexpr double kDeliberatePush = 0.5;
    if (!now_[slot].connected) return false;
    for (int b = 0; b < static_cast<int>(Button::count); ++b)
        if (pressed(slot, static_cast<Button>(b))) return true;
    // The triggers are left out because the loop above already covers them as buttons.
    for (Axis a : {Axis::leftx, Axis::lefty, Axis::rightx, Axis::righty})
        if (std::fabs(now_[slot].axes[static_cast<int>(a)]) > kDeliberatePush) return true;
    return false;
}

PadFamily pad_family_from_name(std::string_view description) {
    std::string name(description);
    // The cast to unsigned char is needed: std::tolower is undefined for negative values other
    // than EOF, which bytes of a non-ASCII name can be.
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* word) { return name.find(word) != std::string::npos; };
    // These words are tested first, so a name with words from both groups counts as playstation. A
    // name with none falls through to xbox.
    if (has("playstation") || has("dualshock") || has("dualsense") || has("ps3") || has("ps4") || has("ps5") ||
        has("sony"))
        return PadFamily::playstation;
    if (has("nintendo") || has("switch") || has("joy-con") || has("joycon")) return PadFamily::nintendo;
    return PadFamily::xbox;
}

// The comparison is strict: a trigger resting exactly on the threshold is up.
bool Input::button_down(const PadState& p, int slot, Button b) const {
    const double threshold = valid(slot) ? settings_[slot].threshold : 0.5;
    if (b == Button::lt) return p.raw[static_cast<int>(b)] || p.axes[static_cast<int>(Axis::lt)] > threshold;
    if (b == Button::rt) return p.raw[static_cast<int>(b)] || p.axes[static_cast<int>(Axis::rt)] > threshold;
    return p.raw[static_cast<int>(b)];
}

// Finds the slot from the address of p, so p must be an element of now_ itself. A copy or an
// element of device_ would give a meaningless index.
bool Input::button_now(const PadState& p, Button b) const {
    return button_down(p, static_cast<int>(&p - now_.data()), b);
}

bool Input::held(int slot, Button b) const {
    if (!valid(slot) || !now_[slot].connected) return false;
    return button_now(now_[slot], b);
}

// Down now and up before, or pressed anew in between.
bool Input::pressed(int slot, Button b) const {
    const auto i = static_cast<std::size_t>(b);
    // held() comes first because it checks the slot before the arrays are indexed. The second test
    // catches a release and new press within one frame, where the button was down before and is
    // down now.
    return held(slot, b) && (!prev_buttons_[slot][i] || pad_presses_now_[slot][i]);
}

double Input::axis(int slot, Axis a) const {
    if (!valid(slot) || !now_[slot].connected) return 0;
    double v = now_[slot].axes[static_cast<int>(a)];
    if (!std::isfinite(v)) return 0;
    // Values outside the dead zone pass unscaled: with 0.15, an input of 0.14 gives 0 and 0.2
    // stays 0.2.
    return std::fabs(v) < settings_[slot].deadzone ? 0.0 : v;
}

bool Input::connected(int slot) const { return valid(slot) && now_[slot].connected; }

std::string Input::description(int slot) const {
    return valid(slot) && now_[slot].connected ? now_[slot].description : std::string();
}

void Input::set_deadzone(int slot, double dz) {
    if (valid(slot)) settings_[slot].deadzone = dz;
}

void Input::set_threshold(int slot, double t) {
    if (valid(slot)) settings_[slot].threshold = t;
}

// std::bitset::test throws std::out_of_range for Key::count, which is one past the last bit.
bool Input::key_held(Key k) const { return keys_now_.test(static_cast<std::size_t>(k)); }

bool Input::key_pressed(Key k) const {
    auto i = static_cast<std::size_t>(k);
    return keys_now_.test(i) && (!keys_prev_.test(i) || key_presses_now_.test(i));
}

// The rule of key_pressed() applied to all bits at once. key_presses_now_ needs no mask, since
// latch() merged it into keys_now_.
bool Input::any_key_pressed() const { return ((keys_now_ & ~keys_prev_) | key_presses_now_).any(); }

bool Input::first_key_pressed(Key& out) const {
    for (int k = 0; k < static_cast<int>(Key::count); ++k)
        if (key_pressed(static_cast<Key>(k))) return out = static_cast<Key>(k), true;
    return false;
}

// Goes in enum order, so a face button wins over a trigger pressed in the same frame.
bool Input::first_button_pressed(int slot, Button& out) const {
    for (int b = 0; b < static_cast<int>(Button::count); ++b)
        if (pressed(slot, static_cast<Button>(b))) return out = static_cast<Button>(b), true;
    return false;
}

}  // namespace rt
