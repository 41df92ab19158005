// One view for several things at once: the controller frames every
// `oObjectToTrack`, and the followers trail the hero or the past self.
#pragma once
#include <string>

#include "runtime/world.h"

namespace game {

// Centres view 0 on the mean origin of the kind's instances and sizes it to
// the box around them, at least `min_size` tall; no instance, no change.
void track_object_type(rt::World& w, const rt::KindInfo& kind, double min_size);

// The smallest view height of a room.
double minimum_view_height(const std::string& room_name);

class oControl : public rt::Instance {
public:
    double mini = 400;
    void on_create() override { mini = minimum_view_height(world().room_name()); }
    void on_step() override;
    void on_draw() override {}
    void vars(rt::VarVisitor& v) override;
};

// Marks what the controller frames.
class oObjectToTrack : public rt::Instance {
public:
    rt::Handle tracking;
    void on_create() override { image_speed = 0; }
    void vars(rt::VarVisitor& v) override;
};

// Rides 150 pixels above the past self; gone with it.
class clonetracker : public oObjectToTrack {
public:
    void on_begin_step() override;
};

// Takes the x of what it tracks and rides 100 pixels above the past self.
class trackinglevel2a : public oObjectToTrack {
public:
    void on_begin_step() override;
};

// Heads for a figure at 3 pixels per frame whenever it is over 20 pixels
// away, so once there it swings to and fro through the figure's origin.
class tracker_base : public rt::Instance {
public:
    static constexpr double kReach = 20;
    static constexpr double kSpeed = 3;
    void on_create() override { image_speed = 0; }

protected:
    void head_for(const rt::Instance& target);
};

class tracker_player : public tracker_base {
public:
    void on_step() override;
};

class tracker_clone : public tracker_base {
public:
    void on_step() override;
};

}  // namespace game
