#include "shell/rooms.h"

#include "shell/globals.h"
#include "shell/save_io.h"
#include "shell/settings.h"
#include "shell/times.h"

namespace game {

const std::vector<std::string>& room_names() {
    static const std::vector<std::string> names = {
        "Controller_Message", "Initialize_Variables", "Main_Screen",   "More_Levels",    "world1_map",
        "world1_level1",      "world1_level2",        "world1_level3", "world1_level4",  "world1_level5",
        "world1_level5a",     "world1_level6",        "world1_level7", "world1_level7a", "world1_level8",
        "world1_level9",      "About_Game",           "end_screen",    "world2_level1",  "world2_level2",
        "world2_level3",      "world2_level3a",       "world2_level4", "world2_level5",  "world2_level5a",
        "world1_secret1",     "level_bonus",          "level_bonusa",
    };
    return names;
}

rt::GameDefinition definition() {
    rt::GameDefinition d;
    d.title = "Second Self";
    d.room_names = room_names();
    // The settings too: a replay must map the recorded keys and buttons to the same actions.
    d.save_files = {kUnlockedFile, kStarsFile, kTimesFile, kSettingsFile};
    d.make_hooks = [] { return std::make_unique<Game>(); };
    // Every hero brings its camera, followers and recording: a room with
    // thousands would take minutes to start, and no level needs more than one.
    d.kind_limits = {{"player", kMaxHeroesPerRoom}, {"clone1", kMaxHeroesPerRoom}};
    d.traced_figures = {"player", "clone1"};
    d.room_rules.hero = "player";
    d.room_rules.exits = {"door", "doordirect", "doorexit", "door_to_level_1", "dooroptions", "gate"};
    d.room_rules.ground = {"ground_wall_alive", "ground_wall_solid", "par_alive", "par_solid", "barrier"};
    d.room_rules.menu_rooms = {"Controller_Message", "Initialize_Variables", "Main_Screen", "More_Levels",
                               "world1_map",         "About_Game",           "end_screen"};
    return d;
}

}  // namespace game
