// The hero's controls: gamepad and keyboard turned into action flags once a
// frame, before any frame handler runs; and its own gamepad hot-plug handling.
#include "player/player.h"
#include "shell/globals.h"

namespace game {

namespace {
constexpr double kStickThreshold = 0.2;  // strict: exactly 0.2 gives no direction
double flag(bool b) { return b ? 1 : 0; }
}  // namespace

void player::read_controls() {
    rt::Input& in = world().input();
    const int pad = globals(world()).pad_slot();
    using rt::Button;
    using rt::Key;
    const double lx = in.axis(pad, rt::Axis::leftx), ly = in.axis(pad, rt::Axis::lefty);
    key_up = flag(in.held(pad, Button::dpup) || ly < -kStickThreshold || in.key_held(Key::w));
    key_down = flag(in.held(pad, Button::dpdown) || ly > kStickThreshold || in.key_held(Key::s));
    key_right = flag(in.held(pad, Button::dpright) || lx > kStickThreshold || in.key_held(Key::d));
    key_left = flag(in.held(pad, Button::dpleft) || lx < -kStickThreshold || in.key_held(Key::a));
    key_a = flag(in.pressed(pad, Button::a) || in.key_pressed(Key::space));
    key_b = flag(in.pressed(pad, Button::b) || in.key_pressed(Key::enter));
    key_x = flag(in.pressed(pad, Button::x) || in.key_pressed(Key::lshift) || in.key_pressed(Key::rshift));
    key_righttrigger = flag(in.pressed(pad, Button::rt) || in.pressed(pad, Button::rb) ||
                            in.key_pressed(Key::lctrl) || in.key_pressed(Key::rctrl));
    key_jump = key_a;
    playeraction = key_b;
    key_attack = key_righttrigger;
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
