/*
 * Measures a polyline and finds points along it by walking its segments from the first point.
 */
#include "runtime/path.h"

#include <algorithm>
#include <cmath>

namespace rt {

double Path::length() const {
    double total = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
    return total;
}

// With points (0,0), (3,4), (3,10), a distance of 7 uses up the first segment's 5; the remaining 2
// of 6 give t = 1/3 and the point (3,6).
std::pair<double, double> Path::at(double distance) const {
    if (points.empty()) return {0, 0};
    if (distance <= 0) return points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        double seg = std::hypot(points[i].first - points[i - 1].first, points[i].second - points[i - 1].second);
        // Repeated points make segments of length zero, which must not reach the division.
        if (distance <= seg && seg > 0) {
            double t = distance / seg;
            return {points[i - 1].first + (points[i].first - points[i - 1].first) * t,
                    points[i - 1].second + (points[i].second - points[i - 1].second) * t};
        }
        distance -= seg;
    }
    return points.back();
}

Path Path::reversed() const {
    Path p = *this;
    std::reverse(p.points.begin(), p.points.end());
    return p;
}

}  // namespace rt
