// Shared look of the game's art: palette, light direction, outline weight,
// and small drawing recipes that every family reuses so that the sprites
// read as one cohesive set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "svg.h"

namespace art {

// Light falls from the top-left; shading runs toward the bottom-right.
namespace palette {
inline const Color outline = hex(0x2a1e33);  // warm deep violet ink
inline const Color shadow = hex(0x22183a);
inline const Color highlight = hex(0xfffbea);
inline const Color skin = hex(0xf6d2b0);
inline const Color blush = hex(0xf08f83);
inline const Color cloak = hex(0x3f8f96);  // the hero's teal hood
inline const Color scarf = hex(0xe4583e);  // the hero's red scarf
inline const Color trousers = hex(0x45405e);
inline const Color boots = hex(0x8a5634);
inline const Color leather = hex(0xb8824d);
inline const Color earth = hex(0xbfa688);
inline const Color stone = hex(0xd9d3c9);
inline const Color grass = hex(0x86c24a);
inline const Color wood = hex(0xb9804a);
inline const Color iron = hex(0x8d94a6);
inline const Color bone = hex(0xf4ecd6);
inline const Color gold = hex(0xf7c744);
inline const Color magic = hex(0x7fe6ff);
}  // namespace palette

// Outline width for a drawing of the given size: ~2.2% of a 256 px figure.
inline double ink(double scale = 1) { return 5.5 * scale; }

// Deterministic random numbers (the runtime's splitmix64); never seeded from the clock.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    static Rng from(const std::string& key, std::uint64_t salt = 0);
    std::uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi);  // [lo, hi)
    int below(int n);                    // [0, n)
    bool chance(double p) { return uniform() < p; }

private:
    std::uint64_t state_;
};

// A closed tapered capsule from a (radius ra) to b (radius rb): the building
// block of limbs, scarf ends, ladder rails and spikes.
Path capsule(V2 a, V2 b, double ra, double rb);

// Gradient across a shape's box from lit (top-left) to shaded (bottom-right).
Paint lit_gradient(Svg& s, V2 top_left, V2 bottom_right, Color base, double light = 0.28, double dark = 0.32);
// Vertical version, for things whose top faces the light.
Paint top_lit_gradient(Svg& s, double top, double bottom, Color base, double light = 0.25, double dark = 0.3);

// Fills a path with a lit gradient over its box and outlines it.
void shaded(Svg& s, const Path& p, V2 top_left, V2 bottom_right, Color base, double outline_w);

// A soft round glow made of a radial gradient fading to nothing.
void glow(Svg& s, V2 c, double r, Color colour, double strength = 1);
// Contact shadow under an object standing on the ground.
void ground_shadow(Svg& s, V2 c, double rx, double ry, double strength = 0.35);
// Four-pointed sparkle.
void sparkle(Svg& s, V2 c, double r, Color colour, double opacity = 1);
// A glossy highlight streak along the top-left of a round shape.
void gloss(Svg& s, V2 c, double rx, double ry, double degrees = -30, double opacity = 0.7);
// One outlined grass blade standing on `base`, its tip `lean` pixels aside.
void grass_blade(Svg& s, V2 base, double height, double lean, double width, Color colour);
// Outline of a five-pointed star, its first point straight up turned by `turn` degrees.
Path star_path(V2 c, double r_out, double r_in, double turn = 0);

// Smooth periodic value in [-1, 1] with the given period, seeded.
double periodic_wave(double x, double period, int seed, int harmonics = 3);

}  // namespace art
