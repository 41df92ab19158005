// Parallax: background layers placed between a fixed anchor and the view by
// similar triangles. The camera creates the navigator, which follows it and
// creates the handler that moves the layers.
#pragma once
#include <vector>

#include "runtime/instance.h"

namespace game {

// The x at height y2 on the line through (x1, y1) and (x3, y3); a level line
// (y1 == y3) divides by a tiny number instead of zero.
double similar_triangle_x(double x1, double y1, double y2, double x3, double y3);

// A point that copies the camera's position every frame.
class navigator : public rt::Instance {
public:
    void on_create() override;
    void on_end_step() override;
};

class parallax_handler : public rt::Instance {
public:
    double anchorX = 0, anchorY = 0;
    double focusY = -1000;               // the screen plane
    std::vector<double> backPos{-1000};  // height of layer i behind the screen plane

    void on_draw_begin() override;
    void vars(rt::VarVisitor& v) override;
};

// Draws the construction: a fixed horizon end, a far end that follows the
// navigator, and the point of a middle layer on the line between them.
class parallax_test : public rt::Instance {
public:
    double horizonX = 0, horizonY = 0;
    double farX = 0, farY = 0;
    double tweenX = 0, tweenY = 0;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    double navigator_x() const;
};

}  // namespace game
