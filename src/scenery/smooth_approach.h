// Easing a value toward a target by a fraction of what is left.
#pragma once
#include <cmath>

namespace game {

// Close enough counts as there, so an eased value settles instead of creeping forever.
inline double smooth_approach(double value, double target, double fraction) {
    double d = target - value;
    if (std::fabs(d) < 0.0005) return target;
    return value + d * fraction;
}

}  // namespace game
