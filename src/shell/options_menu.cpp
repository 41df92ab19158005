/*
 * Runs the options screen as one instance with three pages. A step either captures a new control,
 * when an action waits for one, or reads the devices into moves, shifts the row and hands the
 * moves to the current page. A changed value is written straight into the Game's settings, then
 * changed() applies and saves them. Drawing works from label and value lists that are rebuilt only
 * after the dirty flag was set.
 */
#include "shell/options_menu.h"

#include <algorithm>

#include "runtime/world.h"
#include "shell/globals.h"
#include "shell/hero_hooks.h"

namespace game {

RT_KIND(options_menu, "options_menu", "")

namespace {

// In front of everything, the pause overlay's text too.
constexpr double kMenuDepth = -2000000;
constexpr int kVolumeStep = 10;

// Rows of the first page.
enum MainRow {
    // The order is shared with kMainLabels and with the value list in build_lines, which are
    // matched to rows by position. A new row needs its entry at the same place in all three, and a
    // case in change_main if it holds a value.
    music,
    effects,
    display,
    vsync,
    text_speed,
    flashing,
    marks,
    keyboard,
    gamepad,
    timer,
    game_speed,
    back,
    main_rows
};

constexpr const char* kMainLabels[main_rows] = {"Music volume",
                                                "Effects volume",
                                                "Display",
                                                "Vsync",
                                                "Text speed",
                                                "Reduced flashing",
                                                "Colour-blind door marks",
                                                "Keyboard controls",
                                                "Gamepad controls",
                                                "Timer",
                                                "Game speed (assist)",
                                                "Back"};

constexpr const char* kHelp = "Up/Down: choose    Left/Right: change    Enter/A: select    Esc/B: back";

const char* on_off(bool on) { return on ? "On" : "Off"; }

// The next assist speed, round and round.
int next_game_speed(int speed, int by) {
    constexpr int n = static_cast<int>(std::size(kGameSpeeds));
    // A speed that is not in the list counts as the last one, so a step forward from it gives the
    // first entry.
    int at = n - 1;
    for (int i = 0; i < n; ++i)
        if (kGameSpeeds[i] == speed) at = i;
    // Adding n keeps the index from going negative: from entry 0 a step of -1 gives n - 1, the
    // last entry.
    return kGameSpeeds[(at + by + n) % n];
}

// Wraps within the values 0 to 2: from 0 a step of -1 gives (0 - 1 + 3) % 3 = 2. Another text
// speed would need both 3s raised.
TextSpeed next_speed(TextSpeed s, int by) {
    const int n = (static_cast<int>(s) + by + 3) % 3;
    return static_cast<TextSpeed>(n);
}

}  // namespace

// The early return keeps a second menu from being created over the first. The over_pause flag must
// be stored because close() decides by it whether to wake the room.
void open_options(rt::World& w, bool over_pause) {
    if (options_open(w)) return;
    auto& menu = w.create<options_menu>(0, 0);
    menu.over_pause = over_pause ? 1 : 0;
    if (!over_pause) w.deactivate_all_except(menu);
}

bool options_open(rt::World& w) { return w.count<options_menu>() > 0; }

void options_menu::on_create() {
    depth = kMenuDepth;
    // The window may have been toggled outside the options (F11, Alt+Enter).
    settings_().fullscreen = world().display_mode.fullscreen;
    // A font that is not found stays null; on_draw_gui then draws nothing, while the menu still
    // takes input.
    title_font_ = world().assets().fonts.find("font1");
    row_font_ = world().assets().fonts.find("font0");
}

// There is no working copy: edits go into the live settings, so leaving the menu cannot undo them.
Settings& options_menu::settings_() { return game_of(world()).settings; }

// Merges keyboard and pad into one set of moves, so the pages need not know which device was used.
options_menu::Moves options_menu::read_moves() const {
    const rt::Input& in = world().input();
    const int pad = globals(world()).pad_slot();
    using rt::Button;
    using rt::Key;
    Moves m;
    m.up = in.key_pressed(Key::up) || in.key_pressed(Key::w) || in.pressed(pad, Button::dpup);
    m.down = in.key_pressed(Key::down) || in.key_pressed(Key::s) || in.pressed(pad, Button::dpdown);
    m.left = in.key_pressed(Key::left) || in.key_pressed(Key::a) || in.pressed(pad, Button::dpleft);
    m.right = in.key_pressed(Key::right) || in.key_pressed(Key::d) || in.pressed(pad, Button::dpright);
    m.choose = in.key_pressed(Key::enter) || in.key_pressed(Key::space) || in.pressed(pad, Button::a);
    m.back = in.key_pressed(Key::escape) || in.key_pressed(Key::backspace) || in.pressed(pad, Button::b);
    return m;
}

int options_menu::row_count() const {
    if (page == main_page) return main_rows;
    int n = 0;
    for (int i = 0; i < kActionCount; ++i)
        if (page == keyboard_page || action_info(static_cast<Action>(i)).on_pad) ++n;
    return n + 2;  // reset, back
}

// Skipped actions do not raise the count, so rows stay without gaps: if action 1 is not on the
// pad, row 1 of the gamepad page is action 2. The filter must agree with the one in row_count, or
// the last rows would stand for the wrong thing.
Action options_menu::action_at(int r) const {
    for (int i = 0, seen = 0; i < kActionCount; ++i) {
        if (page == gamepad_page && !action_info(static_cast<Action>(i)).on_pad) continue;
        if (seen++ == r) return static_cast<Action>(i);
    }
    return Action::count;
}

void options_menu::on_step() {
    // The menu's own moves are not read during a capture, so an arrow key can be taken as a
    // control without also moving the cursor.
    if (rt::truthy(waiting)) return capture();
    const Moves m = read_moves();
    const int rows = row_count();
    // Rows wrap at both ends: from row 0 of 12, Up gives (0 + 12 - 1) % 12 = 11. The row moves
    // before the page handles the other moves, so a choice on the same frame acts on the new row.
    if (m.up) row = (static_cast<int>(row) + rows - 1) % rows, dirty_ = true;
    if (m.down) row = (static_cast<int>(row) + 1) % rows, dirty_ = true;
    if (page == main_page) step_main(m);
    else step_controls(m);
}

void options_menu::step_main(const Moves& m) {
    const int r = static_cast<int>(row);
    if (m.back || (m.choose && r == back)) return close();
    if (m.choose && (r == keyboard || r == gamepad)) {
        page = r == keyboard ? keyboard_page : gamepad_page;
        row = 0;
        notice.clear();
        dirty_ = true;
        return;
    }
    // Choosing a row counts as a step to the right, so Enter raises a volume and flips a switch.
    // Right wins when left is pressed too.
    const int by = m.right || m.choose ? 1 : m.left ? -1 : 0;
    if (by != 0) change_main(r, by);
}

void options_menu::change_main(int r, int by) {
    Settings& s = settings_();
    switch (r) {
        // Clamping stops the volumes at their ends, where the lists of speeds wrap: 100 plus a
        // step stays 100.
        case music: s.music_volume = std::clamp(s.music_volume + by * kVolumeStep, 0, 100); break;
        case effects: s.effects_volume = std::clamp(s.effects_volume + by * kVolumeStep, 0, 100); break;
        case display: s.fullscreen = !s.fullscreen; break;
        case vsync: s.vsync = !s.vsync; break;
        case text_speed: s.text_speed = next_speed(s.text_speed, by); break;
        case flashing: s.reduced_flashing = !s.reduced_flashing; break;
        case marks: s.door_marks = !s.door_marks; break;
        case timer: s.timer = !s.timer; break;
        case game_speed: s.game_speed = next_game_speed(s.game_speed, by); break;
        // Rows without a value, such as the links to the controls pages, leave before anything is
        // applied or saved.
        default: return;
    }
    changed();
}

void options_menu::step_controls(const Moves& m) {
    const int r = static_cast<int>(row);
    const int rows = row_count();
    if (m.back || (m.choose && r == rows - 1)) {
        // The cursor returns to the row that opened this page. This must come before page is
        // overwritten, since the choice depends on it.
        row = page == keyboard_page ? keyboard : gamepad;
        page = main_page;
        notice.clear();
        dirty_ = true;
        return;
    }
    if (!m.choose) return;
    if (r == rows - 2) {
        if (page == keyboard_page) settings_().bindings.reset_keys();
        else settings_().bindings.reset_buttons();
        // Set before changed(), so that a failed save can replace it with its own message.
        notice = "Controls reset to their defaults.";
        return changed();
    }
    // Capturing begins with the next step, so the press that chose this row is not itself taken as
    // the new control.
    waiting = 1;
    notice = std::string(page == keyboard_page ? "Press a key for \"" : "Press a button for \"") +
             action_info(action_at(r)).label +
             (page == keyboard_page ? "\" (Escape keeps the old one)." : "\" (Back or Escape keeps the old one).");
    dirty_ = true;
}

// The next key or button pressed becomes the action's, unless another action has it.
void options_menu::capture() {
    rt::Input& in = world().input();
    const Action a = action_at(static_cast<int>(row));
    Bindings& b = settings_().bindings;
    // Action::count means no owner. If a refused binding leaves it so, the message below says that
    // the game keeps the control; otherwise it names the action that has it.
    Action owner = Action::count;
    bool bound = false;
    if (page == keyboard_page) {
        rt::Key k;
        if (!in.first_key_pressed(k)) return;
        // Escape ends the wait before bind_key is reached, so this page never gives it to an
        // action. The chain ends in a void expression because the function returns nothing.
        if (k == rt::Key::escape) return waiting = 0, notice.clear(), void(dirty_ = true);
        bound = b.bind_key(a, k, owner);
    } else {
        rt::Button pressed;
        // Tested before the pad is read, so the keyboard can end the wait even if no pad button
        // ever comes.
        if (in.key_pressed(rt::Key::escape)) return waiting = 0, notice.clear(), void(dirty_ = true);
        if (!in.first_button_pressed(globals(world()).pad_slot(), pressed)) return;
        // The pad's own way out: Start and Back are never given to an action.
        if (pressed == rt::Button::start || pressed == rt::Button::back)
            return waiting = 0, notice.clear(), void(dirty_ = true);
        bound = b.bind_button(a, pressed, owner);
    }
    // A refusal ends the wait as well; the player has to choose the row again to try another
    // control.
    waiting = 0;
    if (bound) {
        notice.clear();
        return changed();
    }
    notice = owner != Action::count
                 ? std::string("Refused: that control already does \"") + action_info(owner).label + "\"."
                 : std::string("Refused: the game keeps that control for itself.");
    dirty_ = true;
}

// Applies before saving, so a change works for this run even when the file cannot be written.
// Callers set or clear the notice first, as a failure message written here must outlast theirs.
void options_menu::changed() {
    const Settings& s = settings_();
    apply_settings(s, world());
    if (!save_settings(s)) notice = std::string("Could not save ") + kSettingsFile + " (see the log).";
    dirty_ = true;
}

// Over the pause overlay the room stays suspended, and ending the pause wakes it. Otherwise
// everything is activated here and drop_presses is called without a null test, so the hook must
// have been filled in by then.
void options_menu::close() {
    if (!rt::truthy(over_pause)) {
        world().activate_all();
        // The room goes on in this frame, before the hero reads its controls again.
        hero_hooks().drop_presses(world());
    }
    destroy();
}

// Both lists must come out equally long, since on_draw_gui indexes values_ by the position in
// labels_. The cursor, the notice and the dots of a waiting row are not part of them and are read
// at each draw.
void options_menu::build_lines() {
    labels_.clear();
    values_.clear();
    const Settings& s = settings_();
    if (page == main_page) {
        labels_.assign(std::begin(kMainLabels), std::end(kMainLabels));
        values_ = {std::to_string(s.music_volume) + "%",
                   std::to_string(s.effects_volume) + "%",
                   s.fullscreen ? "Fullscreen" : "Window",
                   on_off(s.vsync),
                   text_speed_label(s.text_speed),
                   on_off(s.reduced_flashing),
                   on_off(s.door_marks),
                   ">",
                   ">",
                   on_off(s.timer),
                   std::to_string(s.game_speed) + "%",
                   ""};
    } else {
        // The last two rows are left out because action_at has no action for them; they are added
        // by hand below, in the order step_controls expects.
        for (int r = 0; r < row_count() - 2; ++r) {
            const Action a = action_at(r);
            labels_.push_back(action_info(a).label);
            values_.push_back(page == keyboard_page ? keys_label(s.bindings.keys(a))
                                                    : buttons_label(s.bindings.buttons(a)));
        }
        labels_.push_back("Reset to defaults");
        values_.push_back("");
        labels_.push_back("Back");
        values_.push_back("");
    }
    dirty_ = false;
}

void options_menu::on_draw_gui() {
    if (dirty_) build_lines();
    rt::Draw& d = world().draw();
    if (!title_font_ || !row_font_) return;
    const double w = d.screen_width(), h = d.screen_height();
    rt::DrawStyleScope keep(d);
    d.alpha = 0.92;
    d.color = rt::Color::rgb(0x1D1426);
    d.rect(0, 0, w, h, false);
    d.alpha = 1;
    const char* title = page == main_page       ? "Options"
                        : page == keyboard_page ? "Keyboard controls"
                                                : "Gamepad controls";
    d.font = title_font_;
    d.color = rt::colors::white;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::top;
    d.text(w / 2, 24, title);
    d.font = row_font_;
    // Rows stand 40 apart and close up on a low screen: 12 rows at a height of 540 get 350 / 12,
    // about 29. The 190 is 92 above the first row and 98 below the last, which keeps the rows
    // clear of the notice at h - 92. The floor of 1 avoids a division by zero.
    const double step = std::min(40.0, (h - 190) / std::max<std::size_t>(1, labels_.size()));
    const double left = w * 0.16, right = w * 0.84;
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const bool current = static_cast<int>(row) == static_cast<int>(i);
        const double line_y = 92 + step * static_cast<double>(i);
        d.color = current ? rt::Color::rgb(0xFFD75E) : rt::Color::rgb(0xE8E2D6);
        d.halign = rt::HAlign::left;
        if (current) d.text(left - 32, line_y, ">");
        d.text(left, line_y, labels_[i]);
        d.halign = rt::HAlign::right;
        const bool asking = current && rt::truthy(waiting);
        d.text(right, line_y, asking ? "..." : values_[i]);
    }
    d.halign = rt::HAlign::center;
    d.color = rt::Color::rgb(0xFFB86B);
    if (!notice.empty()) d.text(w / 2, h - 92, notice);
    d.color = rt::Color::rgb(0xB9B2A5);
    d.text(w / 2, h - 48, kHelp);
}

void options_menu::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, page, row, waiting, over_pause, notice);
}

}  // namespace game
