// The hero as a small rig: a pose of joint angles and hand targets is solved
// into joint positions and drawn as tapered limbs, a cloak, a hood and a
// scarf. Local units are pixels of the 256 px tall hero with its feet at
// (0, 0), facing +x (the runtime mirrors it for left).
#pragma once

#include <optional>

#include "svg.h"

namespace art {

enum class Face { Calm, Determined, Effort };

struct HeroPose {
    double pelvis_y = -86;  // pelvis height before grounding
    double pelvis_x = 0;
    double lean = 4;       // torso lean in degrees, positive leans forward
    double head_tilt = 0;  // degrees, positive nods forward
    double breathe = 0;    // 0..1, lifts the shoulders and head a little
    // Legs, index 0 is the near leg (drawn in front), 1 the far one.
    double thigh[2] = {4, -4};  // degrees from straight down, positive forward
    double knee[2] = {6, 6};    // bend in degrees
    double foot[2] = {0, 0};    // toe lift in degrees
    // Arms: hands reach for these local points as far as the arm allows.
    V2 hand[2] = {{10, -80}, {-14, -82}};
    double reach = 0.97;      // share of the full arm length a hand may use
    bool ground = true;       // drop the figure so that the lowest sole is at y = 0
    double scarf_wind = 0.3;  // 0 hangs straight down, 1 streams behind
    double scarf_rise = 0;    // positive lifts the tails (falling), negative drops them
    double scarf_phase = 0;   // flutter phase in radians
    double cloak_wind = 0;    // pushes the hem back
    double blink = 0;         // 0 open, 1 shut
    Face face = Face::Calm;
};

// Side view climbing from behind: hands up on the rungs, knees alternating.
struct ClimbPose {
    V2 hand[2] = {{-24, -200}, {24, -220}};  // 0 screen-left, 1 screen-right
    double knee_lift[2] = {0, 0};            // 0..1, how high each knee is drawn up
    double body_y = 0;                       // vertical bob
    double sway = 0;                         // degrees
    double scarf_phase = 0;
};

// How to paint the figure: full colour, or a flat silhouette colour.
struct HeroLook {
    std::optional<Color> flat;
    double outline = 4.5;
};

void draw_hero(Svg& s, const HeroPose& pose, const HeroLook& look = {});
void draw_hero_climbing(Svg& s, const ClimbPose& pose, const HeroLook& look = {});

// Where a shoulder ends up (0 near, 1 far), to aim hands around it.
V2 hero_shoulder(const HeroPose& pose, int index);

}  // namespace art
