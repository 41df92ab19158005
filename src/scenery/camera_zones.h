// Areas of a level that shape the view: the start camera's opening shot and
// its ease back, zoom zones, tilt zones and a fixed 16:9 screen size. All are
// invisible masks that the level designer scales to size.
#pragma once
#include "runtime/instance.h"
#include "runtime/room.h"

namespace game {

// An instance whose creation work depends on its scale, which a room gives it
// only after creation: that work runs at room start (or, for one made later
// in the room, before its first frame).
class sized_by_room : public rt::Instance {
public:
    void on_room_start() override { settle(); }
    void on_begin_step() override { settle(); }
    void on_draw() override {}

protected:
    virtual void on_settle() = 0;

private:
    void settle();
    bool settled_ = false;
};

class camera_zone : public sized_by_room {
public:
    double col = 0;  // the zone's mask overlaps the hero this frame
    void on_begin_step() override;
    void vars(rt::VarVisitor& v) override;
};

class camera_start : public camera_zone {
public:
    double ww = 1280, hh = 720;
    double sp = 10;
    double done = 0;
    double cancel = 0;
    void on_create() override;
    void on_step() override;
    void vars(rt::VarVisitor& v) override;

protected:
    void on_settle() override;
};

class dynamic_camera : public camera_zone {
public:
    double ww = 1280;
    double sp = 10;
    void on_create() override;
    void on_step() override;
    void vars(rt::VarVisitor& v) override;

protected:
    void on_settle() override;
};

class camera_tilt : public camera_zone {
public:
    double targety = 0;
    void on_create() override;
    void on_step() override;
    void vars(rt::VarVisitor& v) override;

protected:
    void on_settle() override {}
};

class screensize : public sized_by_room {
public:
    void on_create() override;

protected:
    void on_settle() override;
};

// One easing step of the view's width toward `target`, `sp` at a time, with a
// step of `last_grow` or `last_shrink` when a full one would pass the target.
// The height always moves 9/16 as far, so a 16:9 view stays 16:9.
void step_view_width(rt::View& view, double target, double sp, double last_grow, double last_shrink);

}  // namespace game
