#include "shell/gamepad.h"

#include <cstdio>

#include "shell/globals.h"
#include "shell/rooms.h"

namespace game {

RT_KIND(gamepad, "gamepad", "")

namespace {
// Left of the controller picture, under the five lines.
constexpr double kKeyboardHintX = 300, kKeyboardHintY = 450;
}  // namespace

void gamepad::on_create() {
    Globals& g = globals(world());
    g.pad = -1;
    g.gamepaddesc = "NO CONTROLLER";
    timer = 5 * world().room_speed();
    keyboard_hint_ = &world().sprite("keyboard_hint");
}

bool gamepad::on_controller_screen() const { return world().room_index() == Controller_Message; }

// Enter and Space stand in for A, so that a player without a gamepad can
// start; `pad` stays as it is and play goes on with the keyboard.
bool gamepad::start_pressed() const {
    const rt::Input& in = world().input();
    return in.pressed(globals(world()).pad_slot(), rt::Button::a) || in.key_pressed(rt::Key::enter) ||
           in.key_pressed(rt::Key::space);
}

void gamepad::on_step() {
    if (!on_controller_screen()) return;
    if (start_pressed()) world().next_room();
    timer -= 1;
    if (timer < 0) {
        // Without this line a player who never saw the screen would only see the game vanish.
        std::fprintf(stderr,
                     "secondself: nothing pressed on the controller screen within five seconds "
                     "(A on a gamepad, or Enter or Space), so the game ends\n");
        world().end_game();  // wins over the room change asked for this frame
    }
}

void gamepad::on_async(const rt::AsyncEvent& e) {
    rt::World& w = world();
    Globals& g = globals(w);
    w.log().line("Event = " + e.type);
    w.log().line("Pad = " + std::to_string(e.pad_index));
    if (e.type == "gamepad discovered") {
        g.pad = e.pad_index;
        g.gamepaddesc = w.input().description(e.pad_index);
        w.log().line("Game Pad Description: " + g.gamepaddesc.substr(0, 6));
        w.input().set_deadzone(e.pad_index, kDeadZone);
        w.input().set_threshold(e.pad_index, kThreshold);
    } else if (e.type == "gamepad lost") {
        g.pad = -1;
    }
}

void gamepad::on_draw_gui() {
    if (!on_controller_screen()) return;
    rt::World& w = world();
    const Globals& g = globals(w);
    rt::Draw& d = w.draw();
    std::string text = "A gamepad is required to play this game. #" + g.gamepaddesc +
                       "#Slot:" + std::to_string(g.pad_slot()) +
                       "#PRESS THE A BUTTON!!#Timer: " + std::to_string(static_cast<long long>(timer));
    rt::DrawStyleScope keep(d);
    d.font = &w.font("font4");
    d.color = rt::colors::black;
    d.halign = rt::HAlign::left;
    d.valign = rt::VAlign::top;
    d.text(5, 5, text);
    d.sprite(*keyboard_hint_, 0, kKeyboardHintX, kKeyboardHintY);
}

void gamepad::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, timer);
}

}  // namespace game
