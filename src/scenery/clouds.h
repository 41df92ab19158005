// Clouds drift left across the room at their own pace; one that has left the
// room comes back from the right at a somewhat different height.
#pragma once
#include "runtime/instance.h"

namespace game {

class cloud_base : public rt::Instance {
public:
    static constexpr double kHeightWander = 200;

    void on_create() override;
    void on_step() override;
    void on_draw() override;

protected:
    virtual double drift() const = 0;  // pixels per frame, leftward
    virtual const char* sprite_name() const = 0;
};

class cloud1 : public cloud_base {
protected:
    double drift() const override { return 2; }
    const char* sprite_name() const override { return "cloud1"; }
};

class cloud2 : public cloud_base {
protected:
    double drift() const override { return 3; }
    const char* sprite_name() const override { return "cloud2"; }
};

class cloud3 : public cloud_base {
protected:
    double drift() const override { return 1; }
    const char* sprite_name() const override { return "cloud3"; }
};

}  // namespace game
