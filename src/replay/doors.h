// The ways out of a room: the locked exit door with its colour sign, the
// keys that open it, and the always-open doors of the menus and world 2.
#pragma once
#include "player/carried.h"
#include "runtime/instance.h"
#include "runtime/types.h"
#include "shell/prompts.h"

namespace game {

class player;

// The colour of a sign with a key near it; false for a pair that does not
// mix (a white key, a sign already of a mixed colour).
bool mix_door_colors(rt::Color sign, rt::Color key, rt::Color& out);

// What every door shares: its image at its frame in the world tint, and the
// B prompt over the hero while it stands in an open door.
class door_base : public rt::Instance {
public:
    double unlocked = 0;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

protected:
    void init_door(const char* image);
    void open_from_start(const char* image);
    // The hero when it touches this door, else null.
    player* hero_inside();

private:
    ActionPrompt prompt_;
};

// The locked exit door: three frames of contact with a hero who carries a
// key open it; the hero leaves through it itself (its frame handler).
class door : public door_base {
public:
    rt::Color color = rt::colors::white;        // the sign's colour
    rt::Color final_color = rt::colors::black;  // routing colour once open
    rt::Handle sign;
    double firstframe = 1;

    void on_create() override;
    void on_step() override;
    void vars(rt::VarVisitor& v) override;
};

// The colour sign over a door: its own colour mixed with a key's near it.
class doorcolor : public rt::Instance {
public:
    static constexpr double kKeyReach = 800;
    static constexpr double kCentreAbove = 70;
    rt::Handle parent;
    rt::Color color = rt::colors::white;
    rt::Color final_color = rt::colors::white;

    void on_create() override;
    void on_step() override;
    void on_draw() override;
    void vars(rt::VarVisitor& v) override;

private:
    const rt::Sprite* mark_ = nullptr;
};

class key : public carried_item {
public:
    rt::Color color = rt::colors::white;
    double used = 0;  // picked up once: never again

    void on_create() override;
    void on_collision(rt::Instance& other) override;
    void on_end_step() override;
    void on_draw() override;
    void follow(const hero_base& carrier) override;
    void vars(rt::VarVisitor& v) override;

private:
    const rt::Sprite* mark_ = nullptr;
};

// Records the run and goes to `dest` (by default its own room) on B.
class doordirect : public door_base {
public:
    rt::RoomRef dest;
    void on_create() override;
    void on_collision(rt::Instance& other) override;
    void vars(rt::VarVisitor& v) override;
};

// Records the run and ends the game on B.
class doorexit : public door_base {
public:
    void on_create() override { open_from_start("doordirect"); }
    void on_collision(rt::Instance& other) override;
};

// Sends the hero to the world map by its own colour on B; records nothing.
class door_to_level_1 : public door_base {
public:
    rt::Color color = rt::colors::white;
    void on_create() override { open_from_start("doordirect"); }
    void on_collision(rt::Instance& other) override;
    void vars(rt::VarVisitor& v) override;
};

// The "Options." door of the main screen: B opens the options.
class dooroptions : public door_base {
public:
    void on_create() override { open_from_start("doordirect"); }
    void on_collision(rt::Instance& other) override;
};

// Where a door sends the hero by a door colour: the world map's path and the
// next level are the progress folder's, which is built on this one and
// registers its routing here.
struct DoorRoutes {
    void (*to_map)(rt::World& w, rt::Color door_color) = nullptr;
};
DoorRoutes& door_routes();

// Scenery: a door that never opens.
class doorfake : public rt::Instance {
public:
    void on_create() override;
    void on_draw() override;
};

}  // namespace game
