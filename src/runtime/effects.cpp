/*
 * Turns each requested effect into a burst of short-lived particles, which update moves, ages and
 * removes and draw paints as circles that fade with their remaining life. Requests are recorded
 * apart from the particles, so the record is complete even when reduced flashing or the particle
 * cap keeps a burst from being shown. The type sets speeds, lives and count, and the size scales
 * speeds and radii by one factor.
 */
#include "runtime/effects.h"

#include <algorithm>

#include "runtime/draw.h"

namespace rt {

const char* effect_type_name(EffectType t) {
    switch (t) {
        case EffectType::spark: return "spark";
        case EffectType::firework: return "firework";
        case EffectType::explosion: return "explosion";
    }
    return "?";
}

const char* effect_size_name(EffectSize s) {
    switch (s) {
        case EffectSize::small: return "small";
        case EffectSize::medium: return "medium";
        case EffectSize::large: return "large";
    }
    return "?";
}

namespace {
double size_factor(EffectSize s) {
    switch (s) {
        case EffectSize::small: return 0.5;
        case EffectSize::medium: return 1.0;
        case EffectSize::large: return 2.0;
    }
    return 1;
}
constexpr std::size_t kMaxParticles = 20000;  // a hard cap keeps a flood of effects bounded
// Reduced flashing: one burst in this many is drawn, at this share of its light.
constexpr unsigned kReducedEvery = 5;
constexpr double kReducedLight = 0.35;
}  // namespace

void Effects::create(EffectType type, EffectSize size, double x, double y, Color color) {
    EffectRecord e{type, size, x, y, color};
    created_.push_back(e);
    burst(e, drawn_when_reduced(type));
}

bool Effects::drawn_when_reduced(EffectType type) {
    if (!reduced_flashing_ || type == EffectType::explosion) return true;
    // Sparks and fireworks share this counter: at 0 the burst is drawn, at 1 to 4 it is left out,
    // at 5 it is drawn again.
    return flashes_skipped_++ % kReducedEvery == 0;
}

// A burst that reduced flashing leaves out still draws its random numbers,
// so the effects' stream runs the same with the option on or off.
void Effects::burst(const EffectRecord& e, bool shown) {
    double f = size_factor(e.size);
    const bool dim = reduced_flashing_ && e.type != EffectType::explosion;
    auto add = [&](Particle p) {
        // Fixed at birth, so switching the option leaves particles already in flight as they were.
        p.dim = dim;
        // The caller has drawn the random numbers by the time this test runs, so a particle
        // dropped here still advances the stream.
        if (shown && particles_.size() < kMaxParticles) particles_.push_back(p);
    };
    switch (e.type) {
        case EffectType::spark: {
            double life = random_.range(10, 18);
            // Losing 0.6 of 14 per update, a spark would take 24 updates to vanish, so its life of
            // 10 to 18 ends first.
            add({e.x, e.y, 0, -random_.range(0, 1.5) * f, 14 * f, -0.6 * f, life, life, 0, e.color, false});
            break;
        }
        case EffectType::firework: {
            // Gives 11 particles for small, 16 for medium and 26 for large, spread evenly around
            // the circle.
            int n = static_cast<int>(10 * f) + 6;
            for (int i = 0; i < n; ++i) {
                double a = 360.0 * i / n;
                double sp = random_.range(6, 10) * f;
                double life = random_.range(20, 30);
                add({e.x, e.y, dcos(a) * sp, -dsin(a) * sp, 8 * f, -0.2 * f, life, life, 0.4, e.color, false});
            }
            break;
        }
        case EffectType::explosion: {
            double life = 14;
            // The ring grows while it fades: at medium size it goes from 20 to 202 in 13 updates,
            // and the 14th removes it.
            add({e.x, e.y, 0, 0, 20 * f, 14 * f, life, life, 0, e.color, true});
            for (int i = 0; i < 10; ++i) {
                double a = random_.range(0, 360);
                double sp = random_.range(3, 9) * f;
                double pl = random_.range(12, 22);
                add({e.x, e.y, dcos(a) * sp, -dsin(a) * sp, 18 * f, -0.6 * f, pl, pl, 0.2, e.color, false});
            }
            break;
        }
    }
}

void Effects::update() {
    for (auto& p : particles_) {
        // The position moves by the old velocity; gravity and drag count from the next update on.
        p.x += p.vx;
        p.y += p.vy;
        p.vy += p.gravity;
        p.vx *= 0.94;
        p.size = std::max(0.0, p.size + p.grow);
        p.life -= 1;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.life <= 0 || p.size <= 0; }),
                     particles_.end());
}

void Effects::draw(Draw& d) const {
    DrawStyleScope keep(d);
    const auto circle = [&d](const Particle& p, double size, Color c, double alpha, bool outline) {
        d.color = c, d.alpha = alpha;
        d.circle(p.x, p.y, size, outline);
    };
    for (const auto& p : particles_) {
        // Opacity falls in a straight line from 1 at birth towards 0.
        double a = std::clamp(p.life / p.max_life, 0.0, 1.0);
        if (p.dim) {
            // Dim and without the white core that makes a spark flash.
            circle(p, p.size, p.color, a * kReducedLight, false);
            continue;
        }
        if (p.ring) {
            circle(p, p.size, p.color, a, true);
            circle(p, p.size * 0.7, p.color, a * 0.5, false);
        } else {
            circle(p, p.size, p.color, a, false);
            circle(p, p.size * 0.45, colors::white, a * 0.8, false);
        }
    }
}

// Leaves the frame's record, the random stream and the count of skipped flashes as they are.
void Effects::clear() { particles_.clear(); }

}  // namespace rt
