// The hero's controls: gamepad and keyboard turned into action flags once a
// frame, before any frame handler runs; and its own gamepad hot-plug handling.
#include "player/player.h"
#include "shell/globals.h"

namespace game {

namespace {
constexpr double kStickThreshold = 0.2;  // strict: exactly 0.2 gives no direction
}  // namespace

// The player's bindings pick which key and pad button feed each flag; the
// left stick always walks and climbs.
void player::read_controls() {
    rt::Input& in = world().input();
    const int pad = globals(world()).pad_slot();
    const Bindings& b = settings(world()).bindings;
    const double lx = in.axis(pad, rt::Axis::leftx), ly = in.axis(pad, rt::Axis::lefty);
    auto held = [&](Action a) { return b.button_held(in, pad, a) || b.key_held(in, a); };
    auto pressed = [&](Action a) { return b.button_pressed(in, pad, a) || b.key_pressed(in, a); };
    key_up = rt::as_flag(held(Action::up) || ly < -kStickThreshold);
    key_down = rt::as_flag(held(Action::down) || ly > kStickThreshold);
    key_right = rt::as_flag(held(Action::right) || lx > kStickThreshold);
    key_left = rt::as_flag(held(Action::left) || lx < -kStickThreshold);
    key_a = rt::as_flag(pressed(Action::jump));
    key_b = rt::as_flag(pressed(Action::action));
    key_x = rt::as_flag(pressed(Action::bone));
    key_righttrigger = rt::as_flag(pressed(Action::sword));
    key_jump = key_a;
    playeraction = key_b;
    key_attack = key_righttrigger;
}

void player::drop_presses() {
    key_a = key_b = key_x = key_righttrigger = 0;
    key_jump = playeraction = key_attack = 0;
}

void player::on_begin_step() {
    prevlifestate = lifestate;
    read_controls();
}

void player::on_async(const rt::AsyncEvent& e) {
    world().log().line("Event = " + e.type);
    world().log().line("Pad = " + std::to_string(e.pad_index));
    if (e.type == "gamepad discovered") globals(world()).pad = e.pad_index;
    else if (e.type == "gamepad lost") globals(world()).pad = -1;
}

}  // namespace game
