/*
 * Lets the hero take a star once, and lets a sign power its barrier by the saved count. A star
 * loads its state from the save file and writes it back when touched. The sign reads the file only
 * at room start, so a star taken after that counts from the next room start on.
 */
#include "progress/stars.h"

#include "level/switches.h"
#include "player/player.h"
#include "progress/save_files.h"

namespace game {

RT_KIND(star, "star", "", {"player"})
RT_KIND(starsign, "starsign", "")

namespace {

constexpr int kFireworks = 40;
constexpr double kFireworkMargin = 50;
// Must equal the number of keys that read_stars counts; the 7 in the sign's label is written out
// separately.
constexpr int kCountedStars = 7;

const rt::Color kFireworkColours[] = {rt::colors::white, rt::colors::aqua,  rt::colors::blue,   rt::colors::fuchsia,
                                      rt::colors::lime,  rt::colors::green, rt::colors::orange, rt::colors::red,
                                      rt::colors::teal,  rt::colors::yellow};

}  // namespace

// ---- star ----

void star::on_create() {
    set_sprite("star");
    image_speed = 0;
    image_index = read_star(world());
}

// Only the hero takes stars, and a taken star does nothing more.
void star::on_collision(rt::Instance&) {
    if (rt::frame_of(image_index, image_number()) != 0) return;
    celebrate();
    world().audio().play(world().sound("sound_star"));
    // The test at the top sees this image on later frames, so a hero still touching the star does
    // not set it off again.
    image_index = 1;
    write_stars(world());
}

void star::celebrate() {
    static constexpr rt::EffectSize kSizes[] = {rt::EffectSize::small, rt::EffectSize::medium, rt::EffectSize::large};
    rt::Random& random = world().random();
    const rt::Box b = box();
    for (int i = 0; i < kFireworks; ++i) {
        // The area is the star's box widened by 50 on each side: a box from 100 to 140 gives 50 to
        // 190.
        const double fx = random.range(b.left - kFireworkMargin, b.right + kFireworkMargin);
        const double fy = random.range(b.top - kFireworkMargin, b.bottom + kFireworkMargin);
        // The 3 and the 10 below must match the lengths of kSizes and kFireworkColours.
        const int size = random.below(3);
        const int colour = random.below(10);
        world().effects().create(rt::EffectType::firework, kSizes[size], fx, fy, kFireworkColours[colour]);
    }
}

void star::on_draw() { draw_self(); }

// ---- star sign ----

void starsign::on_create() {
    set_sprite("starsign");
    image_speed = 0;
    star_image_ = &world().sprite("star");
    font_ = &world().font("font1");
}

void starsign::on_room_start() {
    stars = read_stars(world());
    on = stars == kCountedStars ? 1 : 0;
    label_ = rt::format_real(stars) + "/7";
}

// Like a pressure plate, the sign writes its barrier's power on every frame.
void starsign::on_step() {
    if (world().count<barrier>() == 0) return;
    // A short count writes 0 here, so power set elsewhere does not last.
    if (barrier* b = linked_barrier(world(), identifier, device, linked_)) b->powered = on;
}

void starsign::on_draw() {
    draw_with_world_tint(*this);
    rt::Draw& d = world().draw();
    d.sprite(*star_image_, 0, x, y - 50, 0.3, 0.3);
    rt::DrawStyleScope keep(d);
    d.color = rt::colors::black;
    d.font = font_;
    d.halign = rt::HAlign::center;
    d.valign = rt::VAlign::middle;
    d.text(x, y + 20, label_);
}

void starsign::vars(rt::VarVisitor& v) {
    Instance::vars(v);
    RT_VARS(v, identifier, device, stars, on);
    v.var("linked", linked_);
}

}  // namespace game
