#include "level/cannon.h"

#include <cmath>
#include <utility>

#include "level/enemy_runner.h"
#include "level/props.h"
#include "player/player.h"
#include "replay/past_self.h"
#include "shell/event_sounds.h"
#include "shell/globals.h"
#include "shell/prompts.h"

namespace game {

RT_KIND(cannon, "cannon", "")
RT_KIND(cannonrotate, "cannonrotate", "")
RT_KIND(cannonball, "cannonball", "",
        {"bounceplatform", "player", "enemy_new", "enemy2_new", "par_alive", "par_solid", "barrier"})

namespace {

constexpr double kMuzzle = 330;        // from the cannon's position along the barrel
constexpr double kSeatHalfWidth = 50;  // the segment on which a figure mans the cannon
constexpr double kPromptAboveCannonHero = 80;
constexpr double kStickTurn = 15;  // degrees per frame at full stick
constexpr double kKeyTurn = 10;
constexpr int kDeadImage = 2;

double normalized_degrees(double a) {
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

// The runner creatures whose life state a ball sets.
bool is_runner(const rt::Instance& other) { return other.is<enemy_new>() || other.is<enemy2_new>(); }

void set_lifestate(rt::Instance& target, double value) {
    if (target.is<player>()) static_cast<player&>(target).lifestate = value;
    else static_cast<runner&>(target).lifestate = value;
}

}  // namespace

// ---- shared by cannons and turrets ----

void gun_base::shoot(double mx, double my) {
    cannonball& ball = world().create<cannonball>(mx, my);
    ball.image_angle = double(image_angle);
    ball.direction = image_angle;
    ball.speed = ballspeed;
    ball.cannon = handle();
    if (step == skull) {
        ball.lifestate = 1;
        step = 1;
    } else {
        ball.lifestate = 0;
    }
    ball.show_state();
    play_cue_near_view(world(), Cue::cannon, mx, my);
    timer = interval;
    step += 1;
}

void gun_base::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, interval, timer, ballspeed, skull, step);
}

// ---- cannon ----

void cannon::on_create() {
    set_sprite("cannon_barrel");
    image_speed = 0;
    wheel_back_ = &world().sprite("cannon_wheel_back");
    base_back_ = &world().sprite("cannon_base_back");
    base_front_ = &world().sprite("cannon_base_front");
    wheel_front_ = &world().sprite("cannon_wheel_front");
    prompt_.find_images(world());
    take_placement();
}

// The placed rotation arrives with the room's settings, after creation.
void cannon::on_room_start() {
    if (placed_) return;
    placed_ = true;
    take_placement();
}

// A barrel placed pointing leftward would show its underside: it starts mirrored.
void cannon::take_placement() {
    placedangle = double(image_angle);
    const double a = normalized_degrees(placedangle);
    image_yscale = (a > 90 && a < 270) ? -1.0 : 1.0;
}

void cannon::squash() {
    struct Squash {
        double timer, xscale, yscale;
    };
    static constexpr Squash kSquash[] = {{4, 0.7, 1.3}, {3, 0.8, 1.2}, {2, 0.9, 1.1}, {1, 1.1, 0.9}, {-1, 1, 1}};
    for (const Squash& s : kSquash)
        if (timer == s.timer) {
            image_xscale = s.xscale;
            image_yscale = s.yscale;
        }
}

bool cannon::is_on(const hero_base& figure) const {
    return rt::box_meets_segment(figure.box(), x - kSeatHalfWidth, y, x + kSeatHalfWidth, y);
}

void cannon::turn(double degrees) {
    if (!rt::truthy(locked)) image_angle += degrees;
}

void cannon::let_go(double& manning, double& movingcannon) {
    movingcannon = 0;
    manning = 0;
    if (rt::truthy(locked)) image_angle = placedangle;
}

void cannon::on_step() {
    if (rt::truthy(locked)) image_index = 1;
    if (!rt::truthy(playermoving) && !rt::truthy(clone1moving)) timer -= 1;
    squash();
    if (timer < 0) shoot(x + kMuzzle * rt::dcos(image_angle), y - kMuzzle * rt::dsin(image_angle));
    if (!handle_hero()) return;
    handle_past_self();
}

bool cannon::handle_hero() {
    player* hero = world().first<player>();
    if (!hero) return true;
    const bool on = is_on(*hero);
    if (!on) playermoving = 0;
    const bool pressed = rt::truthy(hero->key_b);
    if (on && pressed && !rt::truthy(playermoving)) {
        playermoving = 1;
        hero->movingcannon = 1;
        return false;
    }
    if (!rt::truthy(playermoving)) return true;
    rt::Input& in = world().input();
    double degrees = turn_from_pad(world());
    // The keys that move the view aim the cannon while the hero mans it.
    const Bindings& keys = settings(world()).bindings;
    if (keys.key_held(in, Action::view_left)) degrees += kKeyTurn;
    if (keys.key_held(in, Action::view_right)) degrees -= kKeyTurn;
    turn(degrees);
    if (!pressed) return true;
    let_go(playermoving, hero->movingcannon);
    return false;
}

// The past self cannot take a cannon the hero mans; once it mans one, a
// further B press only lets go while the hero mans it too.
void cannon::handle_past_self() {
    clone1* past = world().first<clone1>();
    if (!past) return;
    const bool on = is_on(*past);
    if (!on) clone1moving = 0;
    const bool pressed = rt::truthy(past->key_b);
    if (on && pressed && !rt::truthy(playermoving)) {
        clone1moving = 1;
        past->movingcannon = 1;
        return;
    }
    if (!rt::truthy(clone1moving)) return;
    turn(-kStickTurn * past->key_leftstick);
    if (pressed && rt::truthy(past->movingcannon)) let_go(clone1moving, past->movingcannon);
}

// Wheels and base are drawn plain around the barrel; cannons show no world tint.
void cannon::on_draw() {
    rt::Draw& d = world().draw();
    d.sprite(*wheel_back_, 0, x, y);
    d.sprite(*base_back_, 0, x, y);
    d.sprite(*sprite(), image_index, x, y, image_xscale, image_yscale, image_angle);
    d.sprite(*base_front_, 0, x, y);
    d.sprite(*wheel_front_, 0, x, y);
    player* hero = world().first<player>();
    if (hero && is_on(*hero)) prompt_.draw(world(), hero->x, hero->bbox_top() - kPromptAboveCannonHero);
}

void cannon::vars(rt::VarVisitor& v) {
    gun_base::vars(v);
    RT_VARS(v, locked, playermoving, clone1moving, placedangle);
}

// ---- turret ----

void cannonrotate::on_create() {
    set_sprite("cannonrotate");
    image_speed = 0;
    stand_ = &world().sprite("cannonrotate_stand");
}

// It holds still for the first half of each cycle and spins in the second.
void cannonrotate::on_step() {
    timer -= 1;
    if (timer < 0) shoot(x, y);
    if (timer < interval / 2) image_angle += spinspeed;
}

void cannonrotate::on_draw() {
    draw_self();
    world().draw().sprite(*stand_, 0, x, y);
}

void cannonrotate::vars(rt::VarVisitor& v) {
    gun_base::vars(v);
    RT_VARS(v, spinspeed);
}

// ---- cannonball ----

double reflect_direction(double direction, double surface_angle) {
    return normalized_degrees(2 * surface_angle - direction);
}

void cannonball::on_create() { set_sprite("cannonball"); }

void cannonball::show_state() {
    if (rt::truthy(lifestate)) {
        image_speed = 1;
        if (rt::frame_of(image_index, image_number()) == kDeadImage) image_index = 0;
    } else {
        image_speed = 0;
        image_index = kDeadImage;
    }
}

void cannonball::on_step() {
    show_state();
    const double hspeed = speed * rt::dcos(direction);
    if (hspeed > 0) dir = 1;
    else if (hspeed < 0) dir = -1;
    if (dir != 0) image_yscale = dir;
    reflect_off_solids();
}

// Bounce plates are the solids balls glance off. The runtime's boxes of a
// tilted plate are far larger than the plate, so the ball is turned only when
// its next position reaches the plate's own rotated shape, and only while it
// heads into the plate's face, so that it cannot be caught turning inside one.
void cannonball::reflect_off_solids() {
    const double vx = speed * rt::dcos(direction), vy = -speed * rt::dsin(direction);
    auto* plate = static_cast<bounceplatform*>(world().instance_place(*this, vx, vy, rt::kind_of<bounceplatform>()));
    if (!plate || !reaches_plate(x + vx, y + vy, *plate)) return;
    const double a = plate->image_angle;
    const double nx = rt::dsin(a), ny = rt::dcos(a);  // the face's normal, y down
    const double side = (x - plate->x) * nx + (y - plate->y) * ny;
    const double into = vx * nx + vy * ny;
    if (into == 0 || (side != 0 && into * side > 0)) return;
    direction = reflect_direction(direction, a);
    image_angle = direction;
    plate->bounce = 10;
}

// The ball's box, as a round body, against the plate's mask turned with it.
bool cannonball::reaches_plate(double bx, double by, const rt::Instance& plate) const {
    const rt::Sprite* m = plate.mask();
    if (!m) return false;
    const double radius = box().width() / 2;
    const double a = plate.image_angle;
    const double dx = bx - plate.x, dy = by - plate.y;
    // Into the plate's own frame: along its face and across it.
    const double along = dx * rt::dcos(a) - dy * rt::dsin(a);
    const double across = dx * rt::dsin(a) + dy * rt::dcos(a);
    double l = (m->bbox.left - m->xorigin) * plate.image_xscale, r = (m->bbox.right - m->xorigin) * plate.image_xscale;
    double t = (m->bbox.top - m->yorigin) * plate.image_yscale, b = (m->bbox.bottom - m->yorigin) * plate.image_yscale;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return along > l - radius && along < r + radius && across > t - radius && across < b + radius;
}

bool cannonball::inside_own_cannon() const {
    rt::Instance* own = world().find(cannon);
    return own && own->has_box() && own->box().overlaps(box());
}

void cannonball::burst(rt::Color colour) {
    world().effects().create(rt::EffectType::explosion, rt::EffectSize::large, x, y, colour);
    play_cue_near_view(world(), Cue::explosion, x, y);
    destroy();
}

void cannonball::on_collision(rt::Instance& other) {
    if (other.is<bounceplatform>()) {
        static_cast<bounceplatform&>(other).bounce = 10;
        return;
    }
    if (inside_own_cannon()) return;
    const bool live = rt::truthy(lifestate);
    if (other.is<player>() || is_runner(other)) {
        set_lifestate(other, lifestate);
        if (!live) burst(rt::colors::black);
        return;
    }
    burst(live ? rt::colors::white : rt::colors::black);
}

// A live ball never shows the dead image, even on the frame its animation reaches it.
void cannonball::on_draw() {
    show_state();
    draw_self();
}

void cannonball::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, lifestate, cannon, dir);
}

}  // namespace game
