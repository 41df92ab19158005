// The player's settings: volumes, display, text speed, effects, door marks
// and which key and pad button does each of the hero's actions. They live in
// "settings.ini" in the save folder and change how the game looks, sounds
// and is controlled, never how it plays: a run gives the same trace under any
// of them.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "runtime/ini.h"
#include "runtime/input.h"

namespace rt {
class World;
}

namespace game {

inline constexpr const char* kSettingsFile = "settings.ini";

// The hero's actions that the player can give other controls.
enum class Action : int {
    left,
    right,
    up,
    down,
    jump,
    action,
    bone,
    sword,
    restart,
    view_left,
    view_right,
    view_up,
    view_down,
    count
};
inline constexpr int kActionCount = static_cast<int>(Action::count);

struct ActionInfo {
    const char* setting;  // key in settings.ini
    const char* label;    // as the options screen names it
    bool on_pad;          // the view moves by the right stick, so those have no pad button
};
const ActionInfo& action_info(Action a);

// Up to two controls per action and device (the shift and ctrl keys, and RT
// with RB, come in pairs); unused places hold Key::unknown / Button::count.
class Bindings {
public:
    static constexpr int kPerAction = 2;
    using Keys = std::array<rt::Key, kPerAction>;
    using Buttons = std::array<rt::Button, kPerAction>;

    Bindings() {
        for (Buttons& b : buttons_) b.fill(rt::Button::count);
    }
    static Bindings defaults();

    const Keys& keys(Action a) const { return keys_[index(a)]; }
    const Buttons& buttons(Action a) const { return buttons_[index(a)]; }

    bool key_held(const rt::Input& in, Action a) const;
    bool key_pressed(const rt::Input& in, Action a) const;
    bool button_held(const rt::Input& in, int slot, Action a) const;
    bool button_pressed(const rt::Input& in, int slot, Action a) const;

    // The action a control already does, or Action::count.
    Action key_owner(rt::Key k) const;
    Action button_owner(rt::Button b) const;
    // Gives the action this one control. Refused (false) when another action
    // has it, which `conflict` then names, or when the game keeps the control
    // for itself (Escape pauses, Start and Back open menus).
    bool bind_key(Action a, rt::Key k, Action& conflict);
    bool bind_button(Action a, rt::Button b, Action& conflict);
    void set_keys(Action a, const Keys& k) { keys_[index(a)] = k; }
    void set_buttons(Action a, const Buttons& b) { buttons_[index(a)] = b; }
    void reset_keys() { keys_ = defaults().keys_; }
    void reset_buttons() { buttons_ = defaults().buttons_; }

    bool operator==(const Bindings& o) const { return keys_ == o.keys_ && buttons_ == o.buttons_; }

private:
    static std::size_t index(Action a) { return static_cast<std::size_t>(a); }
    std::array<Keys, kActionCount> keys_{};
    std::array<Buttons, kActionCount> buttons_{};
};

bool bindable_key(rt::Key k);
bool bindable_button(rt::Button b);
// "Space", "Left Shift / Right Shift", "A", "D-pad left" for the options screen.
std::string keys_label(const Bindings::Keys& keys);
std::string buttons_label(const Bindings::Buttons& buttons);

enum class TextSpeed { as_written, faster, at_once };
const char* text_speed_label(TextSpeed s);

struct Settings {
    int music_volume = 100;    // percent
    int effects_volume = 100;  // percent
    bool fullscreen = false;
    bool vsync = true;
    TextSpeed text_speed = TextSpeed::as_written;
    bool reduced_flashing = false;
    bool door_marks = false;  // shapes beside door colours named in texts
    bool timer = false;       // the level and run times on the HUD
    int game_speed = 100;     // assist: percent of the game's speed at which frames are shown
    Bindings bindings = Bindings::defaults();

    bool operator==(const Settings& o) const;
    bool operator!=(const Settings& o) const { return !(*this == o); }
};

// What is missing keeps its default silently; what could not be read (a value
// out of range, an unknown control, a control given to two actions) keeps its
// default and is listed in `problems` as "settings.ini: [section] key: reason".
// Damaged lines are the file's own problems(), not repeated here.
Settings settings_from(const rt::IniFile& ini, std::vector<std::string>& problems);
void settings_to(const Settings& s, rt::IniFile& ini);

// From the save folder; what could not be read is reported on standard error,
// naming the file.
Settings load_settings();
// Atomically, like the save files; false (and reported) when it failed.
bool save_settings(const Settings& s);

// The assist speeds the options offer, slowest first.
inline constexpr int kGameSpeeds[] = {50, 75, 100};

// Puts the volumes, the display mode, reduced flashing, the timer and the
// assist speed into the world.
void apply_settings(const Settings& s, rt::World& w);

}  // namespace game
