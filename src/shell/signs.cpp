/*
 * Runs the signs, which compare the hero's nearness with that of the frame before and open a text
 * box when it begins, removing other boxed texts first. The box and the sign's own face take their
 * words from one choice between the room's text and a marked copy built at room start. The end
 * message instead spawns an unboxed text at creation and draws a prompt below it.
 */
#include "shell/signs.h"

#include "runtime/world.h"
#include "shell/door_marks.h"
#include "shell/globals.h"
#include "shell/hero_hooks.h"
#include "shell/prompts.h"
#include "shell/textbox.h"

namespace game {

RT_KIND(sign1, "sign1", "")
RT_KIND(sign2, "sign2", "")
RT_KIND(sign3, "sign3", "")
RT_KIND(tourguide, "tourguide", "")
RT_KIND(message, "message", "")

namespace {
// The text painted on the sign itself: dark ink that reads on the wooden board.
constexpr rt::Color kSignInk = rt::Color::rgb(0x2A1E33);
}  // namespace

void sign_base::on_create() {
    set_sprite(sprite_name());
    image_speed = kAnimationSpeed;
    font_ = &world().font("font2");
}

void sign_base::on_room_start() { marked_text_ = with_door_marks(text); }

const std::string& sign_base::shown_text() const {
    // An empty marked copy falls back to the plain text, as for a sign whose room start has not
    // run yet.
    return settings(world()).door_marks && !marked_text_.empty() ? marked_text_ : text;
}

bool sign_base::hero_in_range() { return world().collision_circle(x, y, kRange, hero_hooks().kind()) != nullptr; }

void sign_base::on_step() {
    touching = hero_in_range() ? 1 : 0;
    // Only the change from out of range to in range opens a box, so staying near does not restart
    // the typing.
    if (rt::truthy(touching) && !rt::truthy(prevtouching)) {
        // One boxed text at a time: the sign just reached takes over.
        for (rt::Instance* box : world().all<textbox>()) box->destroy();
        create_textbox(*this, shown_text(), 1, box_x(), box_y());
    }
    // Has to come last: set before the test above, it would equal touching and no box would ever
    // open.
    prevtouching = touching;
}

void sign_base::on_draw() {
    hero_hooks().draw_in_world_tint(*this);
    if (shows_own_text()) draw_own_text();
}

void sign_base::draw_own_text() {
    rt::Draw& d = world().draw();
    rt::DrawStyleScope keep(d);
    d.font = font_;
    d.color = kSignInk;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::middle;
    d.text(x, y, shown_text(), -1, -1, image_angle);
}

void sign_base::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, text, touching, prevtouching);
}

void shifted_sign::vars(rt::VarVisitor& v) {
    sign_base::vars(v);
    RT_VARS(v, xx, yy);
}

void message::on_create() {
    text =
        "This is as far as we can go#without your help. Please#help Greenlight this game. Press any key to do it "
        "now!";
    create_textbox2(*this, text, 1, x, y);
    prompt_ = &world().sprite("prompt_buttons");
}

// Any key or button answers; the prompt shows the usual one of the device in hand.
void message::on_draw_gui() {
    constexpr double kBelowText = 220, kIndent = 40;
    world().draw().sprite(*prompt_, prompt_frame(world(), PromptControl::confirm), x + kIndent, y + kBelowText);
}

void message::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, text);
}

}  // namespace game
