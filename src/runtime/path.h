// Paths: polylines that an instance follows at a speed; duplicated and reversed.
#pragma once
#include <string>
#include <vector>

namespace rt {

struct Path {
    std::string name;
    std::vector<std::pair<double, double>> points;
    double length() const;
    // Point at a distance along the path, clamped to its ends.
    std::pair<double, double> at(double distance) const;
    Path reversed() const;
};

}  // namespace rt
