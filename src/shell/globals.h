// The game's globals: the long-lived state that crosses rooms (never saved).
#pragma once
#include <string>

#include "runtime/vars.h"
#include "runtime/world.h"
#include "shell/event_sounds.h"
#include "shell/settings.h"
#include "shell/times.h"

namespace game {

struct Globals {
    double pad = -1;  // slot of the gamepad in use, -1 for none
    std::string gamepaddesc = "NO CONTROLLER";
    double W1L1 = 1, W1L2 = 0, W1L3 = 0, W1L4 = 0, W1L5 = 0, W1L6 = 0, W1L7 = 0, W1L8 = 0, W1L9 = 0;
    double path = 0;
    double pathreversed = 0;
    rt::RoomRef next;
    double starting = 0;
    double originww = 1280;  // no start camera yet: the usual view width
    double bouncespeed = 60;
    double VMinX = 0, VMaxX = 0, VMinY = 0, VMaxY = 0;

    void visit(rt::VarVisitor& v);
    int pad_slot() const { return static_cast<int>(pad); }
};

class Game : public rt::GameHooks {
public:
    Globals globals;
    std::string community_url;
    CueSounds cue_sounds;
    // The player's settings; the options screen changes and saves them.
    Settings settings;
    RunClock clock;  // not a global of the rules: the simulation never reads it
    void room_creation(rt::World& w) override;
    void draw_overlay(rt::World& w) override;
    void visit_globals(rt::VarVisitor& v) override { globals.visit(v); }
    void prepare(rt::World& w) override;
    void rooms_ahead(const rt::World& w, std::vector<int>& out) const override;
};

// What a room's start does beyond the shell's own settings for it: the folders
// built on the shell register it for the rooms they own (the world map's
// walker, the unlocked levels read on the controller screen), and it runs
// after those settings, in the order of registration.
using RoomStart = void (*)(rt::World&);
struct RoomStartRule {
    RoomStartRule(int room, RoomStart start);
};

inline Game& game_of(rt::World& w) { return static_cast<Game&>(w.hooks()); }
inline Globals& globals(rt::World& w) { return game_of(w).globals; }
inline const Settings& settings(rt::World& w) { return game_of(w).settings; }

}  // namespace game
