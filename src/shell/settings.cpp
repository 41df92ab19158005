/*
 * Moves the player's settings between three forms: text in the settings file, a Settings value,
 * and the state of the running world. Loading starts from the defaults and lets Reader replace
 * only what it can use, collecting a message for each value it refuses; saving writes the same
 * sections and keys back through the guarded file update. Keys and pad buttons share one set of
 * templates, with a small device struct supplying what differs. The rebinding methods keep the
 * rule the loader also checks: one control never serves two actions.
 */
#include "shell/settings.h"

#include <cctype>
#include <cmath>
#include <sstream>

#include "runtime/save_dir.h"
#include "runtime/world.h"
#include "shell/save_io.h"

namespace game {

namespace {

using rt::Button;
using rt::Key;

// Fills the empty slots of a binding list. Code that walks a list has to skip it, or two empty
// slots would look like a shared control.
constexpr Key kNoKey = Key::unknown;
constexpr Button kNoButton = Button::count;

// Indexed by Action, so the rows must stay in the order of that enum. The first column is the key
// in the settings file: renaming one makes the binding a player saved under the old name go
// unread.
constexpr std::array<ActionInfo, kActionCount> kActions = {{
    {"left", "Walk left", true},
    {"right", "Walk right", true},
    {"up", "Climb up", true},
    {"down", "Climb down", true},
    {"jump", "Jump", true},
    {"action", "Action (doors, levers)", true},
    {"bone", "Use a bone", true},
    {"sword", "Sword", true},
    {"restart", "Restart (hold)", true},
    {"view_left", "Move view left", false},
    {"view_right", "Move view right", false},
    {"view_up", "Move view up", false},
    {"view_down", "Move view down", false},
}};

constexpr const char* kAudio = "audio";
constexpr const char* kDisplay = "display";
constexpr const char* kText = "text";
constexpr const char* kAccess = "accessibility";
constexpr const char* kKeyboard = "keyboard";
constexpr const char* kGamepad = "gamepad";

// Indexed by TextSpeed for writing and searched for reading, so the order must match the enum.
constexpr std::array<const char*, 3> kTextSpeedNames = {"as_written", "faster", "at_once"};

std::string where(const std::string& file, const char* section, const std::string& key) {
    return (file.empty() ? std::string(kSettingsFile) : file) + ": [" + section + "] " + key + ": ";
}

// What the templates below need to know of the keyboard; ButtonDevice offers the same members for
// the pad, so both go through the same parsing and clash check.
struct KeyDevice {
    using Control = Key;
    using List = Bindings::Keys;
    static constexpr Key none = kNoKey;
    static const List& get(const Bindings& b, Action a) { return b.keys(a); }
    static void set(Bindings& b, Action a, const List& l) { b.set_keys(a, l); }
    // Writes out even when it returns false, so the caller must not use the key then. A known name
    // is still refused when bindable_key rejects it, as it does escape.
    static bool parse(const std::string& name, Key& out) {
        out = rt::key_from_name(name);
        return bindable_key(out);
    }
};

struct ButtonDevice {
    using Control = Button;
    using List = Bindings::Buttons;
    static constexpr Button none = kNoButton;
    static const List& get(const Bindings& b, Action a) { return b.buttons(a); }
    static void set(Bindings& b, Action a, const List& l) { b.set_buttons(a, l); }
    static bool parse(const std::string& name, Button& out) {
        return rt::button_from_setting_name(name, out) && bindable_button(out);
    }
};

// Each method leaves its out value alone when the setting is absent or refused, so the caller must
// put the default there first. The reader keeps references to the file and the problem list, which
// must both outlive it.
class Reader {
public:
    Reader(const rt::IniFile& ini, std::vector<std::string>& problems) : ini_(ini), problems_(problems) {}

    void percent(const char* section, const char* key, int& out) {
        auto text = ini_.find(section, key);
        if (!text) return;
        double v = 0;
        // The range is checked before the cast to int, and the comparison with floor turns away
        // fractions: 70 passes, 70.5 does not. NaN fails that comparison too, as it equals
        // nothing.
        if (!rt::parse_real(*text, v) || v < 0 || v > 100 || v != std::floor(v))
            return complain(section, key, "'" + std::string(*text) + "' is not a whole number from 0 to 100");
        out = static_cast<int>(v);
    }

    void flag(const char* section, const char* key, bool& out) {
        auto text = ini_.find(section, key);
        if (!text) return;
        if (*text == "1") out = true;
        else if (*text == "0") out = false;
        else complain(section, key, "'" + std::string(*text) + "' is neither 0 nor 1");
    }

    void game_speed(int& out) {
        auto text = ini_.find(kAccess, "game_speed");
        if (!text) return;
        double v = 0;
        if (rt::parse_real(*text, v))
            for (int speed : kGameSpeeds)
                if (v == speed) return void(out = speed);
        complain(kAccess, "game_speed", "'" + std::string(*text) + "' is none of 50, 75, 100");
    }

    void text_speed(TextSpeed& out) {
        auto text = ini_.find(kText, "speed");
        if (!text) return;
        for (std::size_t i = 0; i < kTextSpeedNames.size(); ++i)
            if (*text == kTextSpeedNames[i]) return void(out = static_cast<TextSpeed>(i));
        complain(kText, "speed", "'" + std::string(*text) + "' is none of as_written, faster, at_once");
    }

    // Every action of the device, or the defaults for the whole device when
    // two actions would share a control (the player could not tell which
    // one a press means).
    template <class Device>
    void controls(const char* section, Bindings& out) {
        // Works on a copy so that a clash found at the end can drop the whole device. Actions the
        // file leaves out keep their defaults in the copy and count in the check: if the file
        // gives jump the enter key and does not mention action, action still holds enter, and the
        // section is refused.
        Bindings read = out;
        for (int i = 0; i < kActionCount; ++i) {
            const Action a = static_cast<Action>(i);
            auto text = ini_.find(section, action_info(a).setting);
            if (!text) continue;
            typename Device::List list;
            list.fill(Device::none);
            if (!parse_list<Device>(*text, list))
                complain(section, action_info(a).setting, "'" + std::string(*text) + "' names no control it can use");
            else Device::set(read, a, list);
        }
        if (std::string clash; shares_a_control<Device>(read, clash)) {
            complain(section, clash, "a control given to two actions; every action of this device keeps its default");
            return;
        }
        out = read;
    }

private:
    void complain(const char* section, const std::string& key, const std::string& why) {
        problems_.push_back(where(ini_.path(), section, key) + why + "; the default is used");
    }

    // Reads names parted by commas, trimming spaces around each. One bad name refuses the whole
    // list, as does a third name, since a list has two slots. The list may be partly filled by
    // then, so the caller drops it on false.
    template <class Device>
    static bool parse_list(std::string_view text, typename Device::List& list) {
        std::size_t filled = 0;
        std::string item;
        std::stringstream in{std::string(text)};
        while (std::getline(in, item, ',')) {
            while (!item.empty() && item.front() == ' ') item.erase(item.begin());
            while (!item.empty() && item.back() == ' ') item.pop_back();
            typename Device::Control c{};
            if (filled == list.size() || !Device::parse(item, c)) return false;
            list[filled++] = c;
        }
        // Empty text yields no item at all, which counts as a failure and not as a wish to unbind
        // the action.
        return filled > 0;
    }

    // Compares each pair of actions once, and each action with itself, so a control named twice in
    // one list is a clash too. On a clash, the later action's setting name goes into `clash` for
    // the message.
    template <class Device>
    static bool shares_a_control(const Bindings& b, std::string& clash) {
        for (int i = 0; i < kActionCount; ++i)
            for (int j = i; j < kActionCount; ++j) {
                const auto& mine = Device::get(b, static_cast<Action>(i));
                const auto& theirs = Device::get(b, static_cast<Action>(j));
                // Within one action the second slot starts past the first, or each control would
                // match itself.
                for (std::size_t m = 0; m < mine.size(); ++m)
                    for (std::size_t t = (i == j ? m + 1 : 0); t < theirs.size(); ++t)
                        if (mine[m] != Device::none && mine[m] == theirs[t]) {
                            clash = action_info(static_cast<Action>(j)).setting;
                            return true;
                        }
            }
        return false;
    }

    const rt::IniFile& ini_;
    std::vector<std::string>& problems_;
};

// The reverse of parse_list: names joined by commas, empty slots left out. A list with only its
// second slot filled gives just that name, with no leading comma.
template <class Control, class Name>
std::string list_text(const std::array<Control, 2>& list, Control none, Name name) {
    std::string out;
    for (Control c : list) {
        if (c == none) continue;
        if (!out.empty()) out += ",";
        out += name(c);
    }
    return out;
}

// Raises the first letter and each letter after a space, so "page up" becomes "Page Up". The cast
// to unsigned char is needed because toupper is undefined for negative values.
std::string title_case(std::string_view name) {
    std::string out(name);
    bool start = true;
    for (char& c : out) {
        if (start) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        start = c == ' ';
    }
    return out;
}

std::string button_label(Button b) {
    switch (b) {
        case Button::dpleft: return "D-pad left";
        case Button::dpright: return "D-pad right";
        case Button::dpup: return "D-pad up";
        case Button::dpdown: return "D-pad down";
        default: {
            std::string n(rt::button_setting_name(b));
            for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return n;
        }
    }
}

}  // namespace

// The index is not checked, so a result of key_owner or button_owner must be compared with
// Action::count before it comes here.
const ActionInfo& action_info(Action a) { return kActions[static_cast<std::size_t>(a)]; }

// No control may appear twice on one device here. The loader checks the defaults together with
// what it read, so a clash among them could make it refuse a player's whole section.
Bindings Bindings::defaults() {
    Bindings b;
    auto both = [&](Action a, Keys k, Buttons p) {
        b.set_keys(a, k);
        b.set_buttons(a, p);
    };
    both(Action::left, {Key::a, kNoKey}, {Button::dpleft, kNoButton});
    both(Action::right, {Key::d, kNoKey}, {Button::dpright, kNoButton});
    both(Action::up, {Key::w, kNoKey}, {Button::dpup, kNoButton});
    both(Action::down, {Key::s, kNoKey}, {Button::dpdown, kNoButton});
    both(Action::jump, {Key::space, kNoKey}, {Button::a, kNoButton});
    both(Action::action, {Key::enter, kNoKey}, {Button::b, kNoButton});
    both(Action::bone, {Key::lshift, Key::rshift}, {Button::x, kNoButton});
    both(Action::sword, {Key::lctrl, Key::rctrl}, {Button::rt, Button::rb});
    both(Action::restart, {Key::backspace, kNoKey}, {Button::y, kNoButton});
    both(Action::view_left, {Key::left, kNoKey}, {kNoButton, kNoButton});
    both(Action::view_right, {Key::right, kNoKey}, {kNoButton, kNoButton});
    both(Action::view_up, {Key::up, kNoKey}, {kNoButton, kNoButton});
    both(Action::view_down, {Key::down, kNoKey}, {kNoButton, kNoButton});
    return b;
}

// Either slot is enough. Empty slots are skipped before the input is asked, so an action with no
// key is never held.
bool Bindings::key_held(const rt::Input& in, Action a) const {
    for (Key k : keys(a))
        if (k != kNoKey && in.key_held(k)) return true;
    return false;
}

bool Bindings::key_pressed(const rt::Input& in, Action a) const {
    for (Key k : keys(a))
        if (k != kNoKey && in.key_pressed(k)) return true;
    return false;
}

bool Bindings::button_held(const rt::Input& in, int slot, Action a) const {
    for (Button b : buttons(a))
        if (b != kNoButton && in.held(slot, b)) return true;
    return false;
}

bool Bindings::button_pressed(const rt::Input& in, int slot, Action a) const {
    for (Button b : buttons(a))
        if (b != kNoButton && in.pressed(slot, b)) return true;
    return false;
}

// Must not be asked about kNoKey: it would match the first empty slot, which with the defaults
// belongs to Action::left. bind_key rules that out with bindable_key first.
Action Bindings::key_owner(Key k) const {
    for (int i = 0; i < kActionCount; ++i)
        for (Key mine : keys_[static_cast<std::size_t>(i)])
            if (mine == k) return static_cast<Action>(i);
    return Action::count;
}

Action Bindings::button_owner(Button b) const {
    for (int i = 0; i < kActionCount; ++i)
        for (Button mine : buttons_[static_cast<std::size_t>(i)])
            if (mine == b) return static_cast<Action>(i);
    return Action::count;
}

// On false, `conflict` tells the two refusals apart: Action::count means the key cannot be bound
// at all, another value names the action that holds it. With the defaults, giving jump the enter
// key fails with Action::action in `conflict`.
bool Bindings::bind_key(Action a, Key k, Action& conflict) {
    conflict = Action::count;
    if (!bindable_key(k)) return false;
    const Action owner = key_owner(k);
    if (owner != Action::count && owner != a) return conflict = owner, false;
    // Replaces both slots, so binding bone to the left shift alone also frees the right one. A key
    // the action already holds passes the owner test and ends up as its only key.
    set_keys(a, {k, kNoKey});
    return true;
}

// Follows bind_key, but also refuses actions whose on_pad is false, such as moving the view;
// `conflict` stays Action::count for those.
bool Bindings::bind_button(Action a, Button b, Action& conflict) {
    conflict = Action::count;
    if (!bindable_button(b) || !action_info(a).on_pad) return false;
    const Action owner = button_owner(b);
    if (owner != Action::count && owner != a) return conflict = owner, false;
    set_buttons(a, {b, kNoButton});
    return true;
}

// Escape opens the pause overlay, so it must stay out of the player's bindings. Refusing unknown
// also keeps the empty slot marker from being bound as a key.
bool bindable_key(Key k) {
    return k != Key::unknown && k != Key::other && k != Key::escape && k != Key::f11 && k != Key::count;
}

bool bindable_button(Button b) { return b != Button::start && b != Button::back && b != Button::count; }

// For the screen, not the file: names are capitalised and parted by " / ", and a list with no key
// gives "-". The settings file uses list_text instead, whose names can be read back.
std::string keys_label(const Bindings::Keys& keys) {
    std::string out;
    for (Key k : keys) {
        if (k == kNoKey) continue;
        if (!out.empty()) out += " / ";
        out += k == Key::enter ? std::string("Enter") : title_case(rt::key_name(k));
    }
    return out.empty() ? "-" : out;
}

std::string buttons_label(const Bindings::Buttons& buttons) {
    std::string out;
    for (Button b : buttons) {
        if (b == kNoButton) continue;
        if (!out.empty()) out += " / ";
        out += button_label(b);
    }
    return out.empty() ? "-" : out;
}

const char* text_speed_label(TextSpeed s) {
    switch (s) {
        case TextSpeed::as_written: return "As written";
        case TextSpeed::faster: return "Faster";
        case TextSpeed::at_once: return "At once";
    }
    return "";
}

// A new setting has to be added here as well, or two values that differ only in it compare as
// equal.
bool Settings::operator==(const Settings& o) const {
    return music_volume == o.music_volume && effects_volume == o.effects_volume && fullscreen == o.fullscreen &&
           vsync == o.vsync && text_speed == o.text_speed && reduced_flashing == o.reduced_flashing &&
           door_marks == o.door_marks && timer == o.timer && game_speed == o.game_speed && bindings == o.bindings;
}

Settings settings_from(const rt::IniFile& ini, std::vector<std::string>& problems) {
    Settings s;
    Reader r(ini, problems);
    r.percent(kAudio, "music", s.music_volume);
    r.percent(kAudio, "effects", s.effects_volume);
    r.flag(kDisplay, "fullscreen", s.fullscreen);
    r.flag(kDisplay, "vsync", s.vsync);
    r.text_speed(s.text_speed);
    r.flag(kAccess, "reduced_flashing", s.reduced_flashing);
    r.flag(kAccess, "door_marks", s.door_marks);
    r.flag(kAccess, "timer", s.timer);
    r.game_speed(s.game_speed);
    // Both calls fill the same bindings but stand apart: a clash on the keyboard leaves the pad's
    // choices in force, and the other way round.
    r.controls<KeyDevice>(kKeyboard, s.bindings);
    r.controls<ButtonDevice>(kGamepad, s.bindings);
    return s;
}

// Sections and keys must match those in settings_from, or a saved value is not found at the next
// load. Other entries already in the file are not touched.
void settings_to(const Settings& s, rt::IniFile& ini) {
    ini.write_real(kAudio, "music", s.music_volume);
    ini.write_real(kAudio, "effects", s.effects_volume);
    // Written as text because Reader::flag compares the exact strings "1" and "0".
    ini.write_string(kDisplay, "fullscreen", s.fullscreen ? "1" : "0");
    ini.write_string(kDisplay, "vsync", s.vsync ? "1" : "0");
    ini.write_string(kText, "speed", kTextSpeedNames[static_cast<std::size_t>(s.text_speed)]);
    ini.write_string(kAccess, "reduced_flashing", s.reduced_flashing ? "1" : "0");
    ini.write_string(kAccess, "door_marks", s.door_marks ? "1" : "0");
    ini.write_string(kAccess, "timer", s.timer ? "1" : "0");
    ini.write_real(kAccess, "game_speed", s.game_speed);
    for (int i = 0; i < kActionCount; ++i) {
        const Action a = static_cast<Action>(i);
        ini.write_string(kKeyboard, action_info(a).setting,
                         list_text(s.bindings.keys(a), kNoKey, [](Key k) { return std::string(rt::key_name(k)); }));
        // Actions kept off the pad have no button by default, and parse_list refuses an empty
        // list, so no entry is written for them.
        if (action_info(a).on_pad)
            ini.write_string(kGamepad, action_info(a).setting,
                             list_text(s.bindings.buttons(a), kNoButton,
                                       [](Button b) { return std::string(rt::button_setting_name(b)); }));
    }
}

// Two kinds of trouble are reported: open_save_file names lines it could not read, and the loop
// below names values that were read but refused. Neither stops the load.
Settings load_settings() {
    std::vector<std::string> problems;
    // Opened as the save files are, in the save folder.
    Settings s = settings_from(open_save_file(rt::save_path(kSettingsFile)), problems);
    for (const std::string& p : problems) report_save_problem(p);
    return s;
}

bool save_settings(const Settings& s) {
    return update_save_file(rt::save_path(kSettingsFile), [&](rt::IniFile& ini) { settings_to(s, ini); });
}

// Copies the values into the world, so a later change to the settings needs another call to take
// effect there. Text speed, door marks and bindings are not handed over here; the button prompts,
// for one, look up the bindings through settings(w).
void apply_settings(const Settings& s, rt::World& w) {
    // Percentages become fractions, 70 giving 0.7. The divisor has to be 100.0, as whole number
    // division would turn everything below 100 into 0.
    w.audio().set_volume(rt::SoundGroup::music, s.music_volume / 100.0);
    w.audio().set_volume(rt::SoundGroup::effects, s.effects_volume / 100.0);
    w.display_mode.fullscreen = s.fullscreen;
    w.display_mode.vsync = s.vsync;
    w.effects().set_reduced_flashing(s.reduced_flashing);
    w.presentation.show_timer = s.timer;
    w.presentation.game_speed = s.game_speed / 100.0;
}

}  // namespace game
